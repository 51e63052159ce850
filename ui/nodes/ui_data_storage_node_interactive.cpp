/*
 * Turns what widgets report into stored values, shown text and calls to attached handlers. A
 * report enters through a press, change or ready method, which updates the node's own state where
 * it has any and then invokes those events that have handlers, so a handler already reads the new
 * value. The text-entry and link buttons also resolve translations, falling back to a placeholder
 * or to the address. Overrides that extend a base method call it first, and the reference walks
 * pass each linked node together with its field name.
 */
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

#include <exception>

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/url_policy.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

namespace {
// Log category for links that were refused by the scheme check.
const char* const kUrlCategory = "Tarvolin.UI.UiDataStorageNodeUrlButton";
}  // namespace

// The registered fields are the authored values and references; the events are left out, so
// handlers have to be attached in code.
TV_TYPE(UiDataStorageNodeSwitch, UiDataStorageNodeInteractable, "Tarvolin.UI")
  TV_FIELD(state)
  TV_FIELD(defaultState)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeTextEntryButton, UiDataStorageNodeInteractable, "Tarvolin.UI")
  TV_FIELD(unsetText)
  TV_FIELD(displayText)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeUrlButton, UiDataStorageNodeInteractable, "Tarvolin.UI")
  TV_FIELD(displayText)
  TV_FIELD(titleText)
  TV_FIELD(openUrl)
  TV_FIELD(url)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeToggle, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(ticked)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeToggleGroup, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(allowSwitchOff)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeSlider, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(pressEnabled)
  TV_FIELD(maximumValue)
  TV_FIELD(minimumValue)
  TV_FIELD(value)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeVideoPlayer, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(url)
  TV_FIELD(cacheUrl)
  TV_FIELD(videoClip)
TV_TYPE_END

// ---- switch ---------------------------------------------------------------------------

void UiDataStorageNodeSwitch::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNodeInteractable::OnInitialise(original);
  // Replaces whatever state held before, so initialising a node again returns the switch to its
  // default.
  state.SetValue(defaultState);
}

void UiDataStorageNodeSwitch::OnPressed(platform::PointerEventData* data) {
  // Flips what the switch shows: an unset state (never initialised, or unset
  // by panel code) shows the default state.
  state.SetValue(!(state.Assigned() ? state.Value() : defaultState));
  // The three events are independent, not alternatives: each one with handlers runs, in this
  // order, after state has flipped. With defaultState true and state unassigned, the first press
  // stores false before the first handler runs.
  if (!toggledAction.IsEmpty()) toggledAction.Invoke();
  if (!toggledActionShared.IsEmpty()) toggledActionShared.Invoke(this);
  if (!toggledActionWithData.IsEmpty()) toggledActionWithData.Invoke(data);
}

// Empties all three toggled events, not just one list.
void UiDataStorageNodeSwitch::ClearPressedActionList() { ClearAllActions(); }

// Drops handlers only; state and defaultState keep their values, so the switch still flips when
// pressed.
void UiDataStorageNodeSwitch::ClearAllActions() {
  toggledAction.Clear();
  toggledActionShared.Clear();
  toggledActionWithData.Clear();
}

void UiDataStorageNodeSwitch::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeInteractable::ForEachNodeReference(visit);
  // Passes the node that state refers to, not the value itself, under the same name the field is
  // registered with.
  visit(state.ReferenceNode(), "state");
}

// ---- text entry -----------------------------------------------------------------------

void UiDataStorageNodeTextEntryButton::ShowPlaceholder() {
  UiDataStorageNodeRawText* display = displayText.get();
  UiDataStorageNodeLocalisationValue* placeholder = unsetText.get();
  // With either node missing the display keeps the text it had.
  if (!display || !placeholder) return;
  // The tree initialises its nodes in filing order: a placeholder filed after
  // this button has no converter yet, so it gets the one it is about to get.
  if (const LocalisationStringPtr& key = placeholder->AssignedValue(); key && !key->Converter() && Manager()) {
    // Only a key without a converter is initialised here, and only while there is a manager; one
    // that already has a converter keeps it. This must come before AssignedText below, which needs
    // the converter to translate.
    key->Initialise(LocalisationConverter());
  }
  // Writes the text as resolved at this moment; the display is not bound to the placeholder node.
  display->text.SetValue(placeholder->AssignedText());
}

void UiDataStorageNodeTextEntryButton::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNodeInteractable::OnInitialise(original);
  ShowPlaceholder();
}

void UiDataStorageNodeTextEntryButton::OnPressed(platform::PointerEventData* data) { (void)data; }

// Updates the display first, then runs the handlers, even when there is no display node or the
// text was cleared.
void UiDataStorageNodeTextEntryButton::OnChanged(const std::optional<std::string>& text) {
  if (text && !text->empty()) {
    if (UiDataStorageNodeRawText* display = displayText.get()) display->text.SetValue(*text);
  } else {
    ShowPlaceholder();
  }
  if (!changedAction.IsEmpty()) changedAction.Invoke();
  if (!changedActionShared.IsEmpty()) changedActionShared.Invoke(this);
  // An absent text reaches handlers as "", not as the placeholder now on display. The string may
  // be a temporary that ends with this statement, so a handler that wants to keep it must copy it.
  if (!changedActionWithValue.IsEmpty()) changedActionWithValue.Invoke(text.value_or(std::string()));
}

void UiDataStorageNodeTextEntryButton::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeInteractable::RemapReferences(referenceMap);
  // Points a clone at its own copies of both nodes; otherwise confirming a text in the clone would
  // write into the template's display.
  unsetText = referenceMap.Remap(unsetText);
  displayText = referenceMap.Remap(displayText);
}

void UiDataStorageNodeTextEntryButton::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeInteractable::ForEachNodeReference(visit);
  // Both pointers go out unchecked, so visit has to accept null for a reference that was not set.
  visit(unsetText.get(), "unsetText");
  visit(displayText.get(), "displayText");
}

// ---- link -----------------------------------------------------------------------------

std::string UiDataStorageNodeUrlButton::Title() const {
  UiDataStorageNodeLocalisationValue* title = titleText.get();
  // Being assigned is what counts: an assigned title whose translation is empty gives "", not the
  // address.
  if (title && title->Assigned()) return title->AssignedText();
  return url;
}

namespace {

// Searching resumes behind the inserted text, so a replacement containing the searched text cannot
// loop: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty, since an empty
// one matches at every position.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The names between braces, left to right: from a "{" the shortest run up to
// the next "}" (which may hold another "{"), never across a line break.
template <class F>
void ForEachPlaceholder(const std::string& text, F&& visit) {
  std::size_t at = 0;
  while ((at = text.find('{', at)) != std::string::npos) {
    const std::size_t end = text.find_first_of("}\r\n", at + 1);
    // Neither a closing brace nor a line break follows, so no later "{" can be closed either and
    // the scan ends.
    if (end == std::string::npos) return;
    if (text[end] != '}') {
      // A line break came first, so only this brace is skipped. In "{a\n{url}" the brace at 0
      // meets the break at 2; the search goes on from 1, finds the brace at 3 and yields "url".
      ++at;
      continue;
    }
    visit(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
}

}  // namespace

std::string UiDataStorageNodeUrlButton::FormattedText() const {
  UiDataStorageNodeLocalisationValue* display = displayText.get();
  // An unassigned display text and, below, an empty translation both show the address, so the
  // button does not end up blank for lack of a translation.
  if (!display || !display->Assigned()) return url;
  try {
    const std::string source = display->AssignedText();
    if (source.empty()) return url;
    // The scan walks source while the edits go to this copy, so replacements of another length do
    // not shift the scan's positions.
    std::string text = source;
    // Names come from the translation as written, so an inserted address or
    // title is never read as a placeholder of its own.
    ForEachPlaceholder(source, [&](const std::string& name) {
      // The first visit of a name replaces every occurrence, so a repeated one finds nothing left
      // to do. Other names stay in the text, braces included.
      if (name == "url") ReplaceAll(text, "{url}", url);
      else if (name == "title") ReplaceAll(text, "{title}", Title());
    });
    return text;
  } catch (const std::exception&) {
    return url;
  }
}

void UiDataStorageNodeUrlButton::OnPressed(platform::PointerEventData* data) {
  (void)data;
  // Handlers run before openUrl and url are read below, so a handler can still switch the opening
  // off or change the address for this press.
  if (!pressedAction.IsEmpty()) pressedAction.Invoke();
  if (!pressedActionShared.IsEmpty()) pressedActionShared.Invoke(this);
  if (!pressedActionWithData.IsEmpty()) pressedActionWithData.Invoke(url);
  if (!openUrl) return;
  // Authored data decides the address, so only the schemes links may use are
  // handed to the system: a "file:" or "javascript:" link is refused.
  try {
    platform::RequireAcceptedScheme(platform::UrlUse::OpenedLink, url);
  } catch (const std::exception& e) {
    // The refusal ends here as a warning instead of an exception to the caller; the handlers above
    // have already run.
    platform::Logger::Get().Log(platform::LogType::Warning, kUrlCategory,
                                "The link '" + url + "' was not opened: " + e.what());
    return;
  }
  platform::Engine::Current().Device().Application().OpenUrl(url);
}

void UiDataStorageNodeUrlButton::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeInteractable::RemapReferences(referenceMap);
  displayText = referenceMap.Remap(displayText);
}

void UiDataStorageNodeUrlButton::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeInteractable::ForEachNodeReference(visit);
  visit(displayText.get(), "displayText");
  visit(titleText.get(), "titleText");
}

// ---- toggle, group, slider, video -----------------------------------------------------

void UiDataStorageNodeToggle::OnTickedChanged(bool newValue) {
  ticked.SetValue(newValue);
  // A handler takes the place of the manager's notification, so attaching one silences it. With
  // neither handler nor manager the new value is just stored.
  if (!tickedAction.IsEmpty()) {
    tickedAction.Invoke(newValue);
    return;
  }
  if (UiManager* manager = Manager()) manager->Trigger(UiToggleNotification(this, newValue));
}

void UiDataStorageNodeToggle::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(ticked.ReferenceNode(), "ticked");
}

void UiDataStorageNodeToggleGroup::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(allowSwitchOff.ReferenceNode(), "allowSwitchOff");
}

void UiDataStorageNodeSlider::OnSliderChanged(float newValue) {
  // Stored as reported, without consulting minimumValue or maximumValue; the caller decides the
  // range.
  value.SetValue(newValue);
  if (!valueChangedAction.IsEmpty()) valueChangedAction.Invoke(newValue);
}

void UiDataStorageNodeSlider::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(pressEnabled.ReferenceNode(), "pressEnabled");
  visit(maximumValue.ReferenceNode(), "maximumValue");
  visit(minimumValue.ReferenceNode(), "minimumValue");
  visit(value.ReferenceNode(), "value");
}

// Relays the player's report to the handlers; nothing is stored, so a handler attached later does
// not learn of an earlier report.
void UiDataStorageNodeVideoPlayer::OnVideoClipReady() {
  if (!VideoClipIsReady.IsEmpty()) VideoClipIsReady.Invoke();
}

void UiDataStorageNodeVideoPlayer::OnVideoEndReached() {
  if (!VideoClipHasReachedEnd.IsEmpty()) VideoClipHasReachedEnd.Invoke();
}

void UiDataStorageNodeVideoPlayer::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(url.ReferenceNode(), "url");
  visit(cacheUrl.ReferenceNode(), "cacheUrl");
  visit(videoClip.ReferenceNode(), "videoClip");
}

}  // namespace tv::ui
