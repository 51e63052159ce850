/*
 * Shows a selector node's current state on a text widget, taking text, colour and, for rich
 * labels, font from the record that matches the state string. Setup reads the widget's own look as
 * defaults, then InitialiseState builds value objects over each record's node fields and passes
 * them those defaults. Refresh looks up the record and hands it, or null when none is usable, to
 * the plain or rich level, which writes the widget. Register moves records to matching nodes of
 * another selector and, once set-up has run, rebuilds their values. The concrete classes at the
 * end add the text value, localised or raw.
 */
#include "ui/populators/selector_text_populators.hpp"

#include <optional>

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/populators/text_populator_common.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators {

// The authored part of a record, shared by the four ConcreteState types below. The value objects
// are left out because InitialiseState rebuilds them from textData and the defaults.
#define TV_SELECTOR_TEXT_STATE_FIELDS_ \
  TV_FIELD(state)                      \
  TV_FIELD(textData)

TV_TYPE(UiSelectorPopulatorText::ConcreteState, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorText))
  TV_SELECTOR_TEXT_STATE_FIELDS_
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorText, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(text)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRawText::ConcreteState, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorRawText))
  TV_SELECTOR_TEXT_STATE_FIELDS_
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRawText, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(text)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRichText::ConcreteState, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorRichText))
  TV_SELECTOR_TEXT_STATE_FIELDS_
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRichText, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(mode)
  TV_FIELD(text)
  TV_FIELD(editorStateIndex)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRawRichText::ConcreteState, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorRawRichText))
  TV_SELECTOR_TEXT_STATE_FIELDS_
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorRawRichText, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(mode)
  TV_FIELD(text)
  TV_FIELD(editorStateIndex)
  TV_FIELD(stateList)
TV_TYPE_END

#undef TV_SELECTOR_TEXT_STATE_FIELDS_

namespace {
// Has static storage so that SourceOf can return a reference to it after the call has ended.
const std::string kNoText;
}  // namespace

// ---- the common level ---------------------------------------------------------------

template <class N, class D, class F>
typename UiSelectorPopulatorTextCommon<N, D, F>::State* UiSelectorPopulatorTextCommon<N, D, F>::FindState(
    const std::string& stateString) {
  // The result is null in two cases, no record of that name or an unusable first one, and callers
  // treat both as the default look. With records "On" (no node) and "On" (with a node), the state
  // "On" therefore shows the defaults and the second record is not tried.
  StateListView list = StateList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    State& record = list[i];
    if (record.state != stateString) continue;
    // The first record of the state decides, even when it cannot show anything
    // (no node, or added after set-up and so without values).
    return record.textData && record.colourValue ? &record : nullptr;
  }
  return nullptr;
}

template <class N, class D, class F>
void UiSelectorPopulatorTextCommon<N, D, F>::Register(UiDataStorageNode* node) {
  // The base call comes first because the selector is read from selectorData afterwards. Without a
  // selector there is no reference list to search, and the records keep the nodes they have.
  UiSelectorPopulator::Register(node);
  UiDataStorageNodeSelector* selector = this->selectorData.get();
  if (selector == nullptr) return;
  StateListView list = StateList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    State& record = list[i];
    if (!record.textData) continue;
    N* found = nullptr;
    // The search does not stop at a hit, so the last node of type N with the same identifier wins:
    // if entries 0 and 3 both match, the record gets entry 3. Null entries and nodes of other
    // types fail the cast and are passed over.
    for (const platform::Ref<UiDataStorageNode>& reference : selector->referenceList) {
      auto* candidate = dynamic_cast<N*>(reference.get());
      if (candidate != nullptr && candidate->identifier == record.textData->identifier) found = candidate;
    }
    // A record with no counterpart in the new selector stays on its old node, and one already
    // bound to the node found keeps its values.
    if (found == nullptr || found == record.textData.get()) continue;
    // Before set-up just the node is swapped, since the defaults that the values need have not
    // been read yet; Initialise builds the values later.
    record.textData = BindNode<N>(found);
    // The old node may go now: no value of the record may point into it.
    if (this->WasSetup()) InitialiseState(record);
  }
}

template <class N, class D, class F>
void UiSelectorPopulatorTextCommon<N, D, F>::Dereference(const SceneObjectSet&, const ComponentSet&) {
  throw NotImplementedException("The method or operation is not implemented.");
}

template <class N, class D, class F>
bool UiSelectorPopulatorTextCommon<N, D, F>::Setup() {
  // ReadDefaults dereferences the widget, so HasWidget must hold before Initialise runs. On false
  // no defaults are read and no values are built.
  if (!UiSelectorPopulator::Setup() || StateList().empty() || !HasWidget()) return false;
  Initialise();
  return true;
}

template <class N, class D, class F>
void UiSelectorPopulatorTextCommon<N, D, F>::Initialise() {
  // Must precede the loop: the values are constructed with the defaults, so reading them
  // afterwards would leave the values holding stale ones.
  ReadDefaults();
  StateListView list = StateList();
  for (std::size_t i = 0; i < list.size(); ++i) InitialiseState(list[i]);
}

template <class N, class D, class F>
void UiSelectorPopulatorTextCommon<N, D, F>::InitialiseState(State& record) {
  // A record without a node still gets a colour value, built over null and the default colour. The
  // derived levels call this first and then add their own values; Register runs it again for a
  // record whose node changed.
  N* node = record.textData.get();
  record.colourValue = std::make_shared<UiPopulator::ColourValue>(node ? &node->colour : nullptr, defaultColour);
}

template <class N, class D, class F>
void UiSelectorPopulatorTextCommon<N, D, F>::Refresh() {
  UiDataStorageNodeSelector* selector = this->selectorData.get();
  // Unbound since set-up: nothing to follow.
  if (selector == nullptr || !HasWidget()) return;
  // No previous state is remembered: each refresh looks up the record again, so a changed node
  // value shows even when the state string stays the same.
  Refresh(FindState(selector->CurrentStateString()));
}

template <class N, class D, class F>
const std::string& UiSelectorPopulatorTextCommon<N, D, F>::FormattedText(State& record) {
  // Dereferences textData unchecked, so the record must come from FindState, which returns just
  // those with a node. The buffer formatted_ is shared by all records of this populator, so use
  // the result before formatting another.
  return FormatNodeText(*record.textData, record.TextValue(), formatted_);
}

// ---- the plain level ----------------------------------------------------------------

template <class N, class D>
const platform::AssetRef<platform::Font>& UiPlainSelectorPopulatorTextCommon<N, D>::CommonState::FontValue() const {
  throw NotImplementedException("The method or operation is not implemented.");
}

template <class N, class D>
void UiPlainSelectorPopulatorTextCommon<N, D>::ReadDefaults() {
  // Dereferences without a check; Setup has already made sure that there is a widget.
  platform::Text& widget = *text;
  this->defaultText = widget.text();
  this->defaultColour = widget.color();
}

template <class N, class D>
void UiPlainSelectorPopulatorTextCommon<N, D>::Refresh(State* record) {
  platform::Text* widget = text.get();
  if (widget == nullptr) return;
  // Null means no usable record, and the look read at set-up is written back. This also undoes
  // what the previous state wrote.
  if (record == nullptr) {
    widget->set_color(this->defaultColour);
    SetText(*widget, this->defaultText);
    return;
  }
  widget->set_color(record->colourValue->Value());
  SetText(*widget, this->FormattedText(*record));
}

template <class N, class D>
void UiPlainSelectorPopulatorTextCommon<N, D>::SetText(platform::Text& widget, const std::string& value) {
  // The widget ignores an equal text; comparing first spares the copy.
  if (value != widget.text()) widget.set_text(value);
}

// ---- the rich level -----------------------------------------------------------------

template <class N, class D>
const platform::AssetRef<platform::RichTextFont>& UiSelectorPopulatorRichTextCommon<N, D>::CommonState::FontValue()
    const {
  // Static because the function returns a reference. It serves records whose fontValue has not
  // been built by InitialiseState.
  static const platform::AssetRef<platform::RichTextFont> none;
  return fontValue ? fontValue->ValueReference() : none;
}

template <class N, class D>
const std::string& UiSelectorPopulatorRichTextCommon<N, D>::ModeFormat(const std::string& value) {
  // Returns the argument itself here and caseOutput_ otherwise, so the result lasts no longer than
  // the argument or the next conversion.
  if (mode == DisplayMode::AsIs) return value;
  if (mode != DisplayMode::UpperCase && mode != DisplayMode::LowerCase) {
    throw InvalidOperationException("Unsupported display mode: " + platform::EnumToString(mode));
  }
  const platform::Culture& culture = platform::Culture::Current();
  // Keeps the last conversion, since refreshes mostly repeat the same text. With UpperCase, "Play"
  // is converted to "PLAY" once and returned from caseOutput_ until the text, the mode or the
  // culture changes. The culture is compared by address, not by content.
  if (caseCulture_ == &culture && caseMode_ == mode && caseInput_ == value) return caseOutput_;
  caseOutput_ = mode == DisplayMode::UpperCase ? platform::ToUpper(value, culture) : platform::ToLower(value, culture);
  caseInput_ = value;
  caseMode_ = mode;
  caseCulture_ = &culture;
  return caseOutput_;
}

template <class N, class D>
void UiSelectorPopulatorRichTextCommon<N, D>::ReadDefaults() {
  // The text is kept as found, before any case conversion, so a later change of mode still starts
  // from the original letters.
  platform::RichTextLabel& widget = *text;
  this->defaultText = widget.text();
  this->defaultColour = widget.color();
  this->defaultFont = widget.fontRef();
}

template <class N, class D>
void UiSelectorPopulatorRichTextCommon<N, D>::InitialiseState(State& record) {
  // The base builds the colour value and this adds the font value, with the widget's font at
  // set-up as the default. The cast relies on each record of this level deriving from CommonState.
  Base::InitialiseState(record);
  N* node = record.textData.get();
  static_cast<CommonState&>(record).fontValue =
      std::make_shared<UiPopulator::RichTextFontValue>(node ? &node->proFont() : nullptr, this->defaultFont);
}

template <class N, class D>
void UiSelectorPopulatorRichTextCommon<N, D>::Refresh(State* record) {
  platform::RichTextLabel* widget = text.get();
  if (widget == nullptr) return;
  if (record == nullptr) {
    widget->set_color(this->defaultColour);
    // The display mode applies to the default text too: with UpperCase, a label that read "Play"
    // at set-up shows "PLAY" in a state without a record.
    SetText(*widget, ModeFormat(this->defaultText));
    widget->set_font(this->defaultFont);
    return;
  }
  widget->set_color(record->colourValue->Value());
  SetText(*widget, ModeFormat(this->FormattedText(*record)));
  widget->set_font(record->FontValue());
}

template <class N, class D>
void UiSelectorPopulatorRichTextCommon<N, D>::SetText(platform::RichTextLabel& widget, const std::string& value) {
  // Compares with the text after case conversion, which is what the widget holds, so an unchanged
  // label is not written again.
  if (value != widget.text()) widget.set_text(value);
}

template <class N, class D>
void UiSelectorPopulatorRichTextCommon<N, D>::OnEditorRefresh() {
  // The override members belong to TarvolinRichText; for another label type, or no label, there is
  // no preview.
  auto* widget = dynamic_cast<TarvolinRichText*>(text.get());
  if (widget == nullptr) return;
  N* node = nullptr;
  typename Base::StateListView list = this->StateList();
  // An index outside the list leaves node null, which clears the overrides below. With two
  // records, 0 and 1 preview a record while -1 and 2 clear the preview.
  if (editorStateIndex >= 0 && static_cast<std::size_t>(editorStateIndex) < list.size()) {
    node = list[static_cast<std::size_t>(editorStateIndex)].textData.get();
  }
  // Each override is written on every call, and a field the node leaves unassigned clears its
  // override. Otherwise moving from one record to another would leave parts of the earlier preview
  // behind.
  widget->set_overrideText(node != nullptr && node->text.Assigned() ? std::optional<std::string>(EditorGetString(*node))
                                                                    : std::nullopt);
  widget->set_overrideFontColour(node != nullptr && node->colour.Assigned()
                                     ? std::optional<platform::Color>(node->colour.Value())
                                     : std::nullopt);
  widget->set_overrideFontAsset(node != nullptr && node->proFont().Assigned()
                                    ? node->proFont().Value()
                                    : platform::AssetRef<platform::RichTextFont>());
}

// The template bodies above are visible in this source file alone, so the levels are instantiated
// here for other sources to link against. The common level is needed once per font type, plain and
// rich. A new pair of node and data types needs its own line below.
#define TV_SELECTOR_TEXT_LEVELS_(Node, Data)                                                    \
  template class UiSelectorPopulatorTextCommon<Node, Data, platform::AssetRef<platform::Font>>; \
  template class UiSelectorPopulatorTextCommon<Node, Data, platform::AssetRef<platform::RichTextFont>>; \
  template class UiPlainSelectorPopulatorTextCommon<Node, Data>;                                \
  template class UiSelectorPopulatorRichTextCommon<Node, Data>;
TV_SELECTOR_TEXT_LEVELS_(UiDataStorageNodeText, UiDataStorageNode::LocalisationValue)
TV_SELECTOR_TEXT_LEVELS_(UiDataStorageNodeRawText, UiDataStorageNode::StringValue)
#undef TV_SELECTOR_TEXT_LEVELS_

// ---- the members ----------------------------------------------------------------------

namespace {
// A record has no text value until InitialiseState has run; it then yields kNoText instead of
// dereferencing null.
template <class TValue>
const std::string& SourceOf(const std::shared_ptr<TValue>& value) {
  return value ? SourceText(*value) : kNoText;
}

// Keeps list order and duplicates, so position i in the result is the record that editorStateIndex
// i previews.
template <class TState>
std::vector<std::string> NamesOf(const std::vector<TState>& list) {
  std::vector<std::string> names;
  names.reserve(list.size());
  for (const TState& record : list) names.push_back(record.state);
  return names;
}
}  // namespace

UiSelectorPopulatorText::~UiSelectorPopulatorText() = default;

const std::string& UiSelectorPopulatorText::ConcreteState::TextValue() const { return SourceOf(text); }

void UiSelectorPopulatorText::InitialiseState(State& record) {
  // The qualified call builds the colour value first. The text value then reads the node's
  // localised text, or gets null and the widget's set-up text when the record has no node.
  UiPlainSelectorPopulatorTextCommon::InitialiseState(record);
  UiDataStorageNodeText* node = record.textData.get();
  static_cast<ConcreteState&>(record).text =
      std::make_shared<UiPopulator::LocalisationValue>(node ? &node->text : nullptr, defaultText);
}

UiSelectorPopulatorRawText::~UiSelectorPopulatorRawText() = default;

const std::string& UiSelectorPopulatorRawText::ConcreteState::TextValue() const { return SourceOf(text); }

void UiSelectorPopulatorRawText::InitialiseState(State& record) {
  UiPlainSelectorPopulatorTextCommon::InitialiseState(record);
  UiDataStorageNodeRawText* node = record.textData.get();
  static_cast<ConcreteState&>(record).text =
      std::make_shared<UiPopulator::StringValue>(node ? &node->text : nullptr, defaultText);
}

UiSelectorPopulatorRichText::~UiSelectorPopulatorRichText() = default;

const std::string& UiSelectorPopulatorRichText::ConcreteState::TextValue() const { return SourceOf(text); }

std::vector<std::string> UiSelectorPopulatorRichText::StateNameList() const { return NamesOf(stateList); }

std::string UiSelectorPopulatorRichText::EditorGetString(UiDataStorageNodeText& node) {
  // The preview shows the localisation key, not the translated text. An assigned field holding
  // null gives an empty string, which still counts as an override and blanks the label.
  const LocalisationStringPtr value = node.text.Value();
  return value ? value->Key() : std::string();
}

void UiSelectorPopulatorRichText::InitialiseState(State& record) {
  // Builds the colour and font values before the text value is added here.
  UiSelectorPopulatorRichTextCommon::InitialiseState(record);
  UiDataStorageNodeText* node = record.textData.get();
  static_cast<ConcreteState&>(record).text =
      std::make_shared<UiPopulator::LocalisationValue>(node ? &node->text : nullptr, defaultText);
}

UiSelectorPopulatorRawRichText::~UiSelectorPopulatorRawRichText() = default;

const std::string& UiSelectorPopulatorRawRichText::ConcreteState::TextValue() const { return SourceOf(text); }

std::vector<std::string> UiSelectorPopulatorRawRichText::StateNameList() const { return NamesOf(stateList); }

std::string UiSelectorPopulatorRawRichText::EditorGetString(UiDataStorageNodeRawText& node) {
  // An assigned field without a string previews as empty text, not as a cleared override.
  return node.text.Value().value_or(std::string());
}

void UiSelectorPopulatorRawRichText::InitialiseState(State& record) {
  UiSelectorPopulatorRichTextCommon::InitialiseState(record);
  UiDataStorageNodeRawText* node = record.textData.get();
  // Unlike the localised member, this wraps a plain string value, so no key lookup is involved;
  // the set-up text is again passed as the default.
  static_cast<ConcreteState&>(record).text =
      std::make_shared<UiPopulator::StringValue>(node ? &node->text : nullptr, defaultText);
}

}  // namespace tv::ui::populators
