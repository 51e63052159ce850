/*
 * Turns stored text into display text. Format either returns its input untouched or passes it to
 * the virtual FormatText, which fills placeholders and then adds prefix and suffix. A source's own
 * text is formatted before it is inserted, so nodes can expand each other recursively, and a
 * per-thread counter bounds how deep that goes. Placeholders are looked up in substitutionList
 * alone, so OnAfterDeserialize has to run before sources from the older lists are found. The
 * localised node also listens to the UI manager's language event from OnInitialise until
 * OnShutdown.
 */
#include "ui/nodes/ui_data_storage_node_text.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

// The text field is registered by each concrete type below, because the template that declares it
// has no registration and both types name this one as their base.
TV_TYPE(UiDataStorageNodeTextCommon, UiDataStorageNode, "Tarvolin.UI", TV_ABSTRACT,
        TV_INTERFACES(IUiDataStorageTextSubstitution, platform::ISerialisationCallbacks))
  TV_FIELD(prefix)
  TV_FIELD(suffix)
  TV_FIELD(colour)
  TV_FIELD(font)
  TV_FIELD(richTextFont, TV_STORED_NAMES("proFont"))
  TV_FIELD(fontStyle)
  TV_FIELD(richTextFontStyle)
  TV_FIELD(fontSize)
  TV_FIELD(fontScale)
  TV_FIELD(substitutionList)
  TV_FIELD(substitutionTextList)
  TV_FIELD(substitutionStringList)
  TV_FIELD(substitutionLocalisationList)
  TV_FIELD(bypassFormatting)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeRawText, UiDataStorageNodeTextCommon, "Tarvolin.UI")
  TV_FIELD(text)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeText, UiDataStorageNodeTextCommon, "Tarvolin.UI")
  TV_FIELD(text)
TV_TYPE_END

namespace {
// How many source expansions enclose the current one (the main thread's).
thread_local int substitutionDepth = 0;

// The destructor counts down even when a source throws; a counter left raised would shorten the
// expansion depth for all later texts on this thread.
struct DepthScope {
  DepthScope() { ++substitutionDepth; }
  ~DepthScope() { --substitutionDepth; }
  // A copy would count down a second time without having counted up.
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};
}  // namespace

UiDataStorageNodeTextCommon::~UiDataStorageNodeTextCommon() = default;

std::string UiDataStorageNodeTextCommon::Format(const std::string& originalText) {
  if (bypassFormatting) return originalText;
  // The virtual call lets computing kinds such as the timer put their own text in place of
  // originalText; with bypassFormatting that step is skipped too.
  return FormatText(originalText);
}

std::string UiDataStorageNodeTextCommon::FormatText(const std::string& originalText) {
  std::string t = ProcessSubstitutions(originalText);
  // Value() throws while nothing is assigned, so Assigned() is asked first. An assigned value can
  // still hold no string, hence the second test.
  if (prefix.Assigned()) {
    std::optional<std::string> before = prefix.Value();
    if (before) t.insert(0, *before);
  }
  if (suffix.Assigned()) {
    std::optional<std::string> after = suffix.Value();
    if (after) t += *after;
  }
  return t;
}

IUiDataStorageTextSubstitution* UiDataStorageNodeTextCommon::FindSource(std::string_view id) const {
  for (const auto& entry : substitutionList) {
    // The cast gives null for an empty entry as well as for a node without the interface, so one
    // test covers both.
    auto* source = dynamic_cast<IUiDataStorageTextSubstitution*>(entry.get());
    if (source != nullptr && source->SubstitutionIdentifier() == id) return source;
  }
  return nullptr;
}

// Copies the stretches between placeholders and the replacements in turn. For "Hi {p}!" a is 3 and
// b is 5: "Hi " is copied, "p" is looked up, and start becomes 6, so the "!" follows after the
// loop.
std::string UiDataStorageNodeTextCommon::ProcessSubstitutions(const std::string& original) {
  std::size_t a = original.find('{');
  if (a == std::string::npos) return original;
  std::string out;
  out.reserve(original.size() + 16);
  std::size_t start = 0;
  while (a != std::string::npos) {
    const std::size_t b = original.find('}', a + 1);
    if (b == std::string::npos) break;  // the rest stays as written
    out.append(original, start, a - start);
    // The id reaches from the first "{" to the next "}", so "{a{b}" looks for "a{b".
    const std::string_view id(original.data() + a + 1, b - a - 1);
    IUiDataStorageTextSubstitution* source = FindSource(id);
    if (source != nullptr && substitutionDepth < kMaxSubstitutionDepth && source->Assigned()) {
      // Opened before AssignedText() because computing kinds already run FormatText, and with it
      // further substitutions, in there.
      DepthScope scope;
      out += source->Format(source->AssignedText());
    } else {
      // An unknown or unassigned source, or one too deep, leaves the placeholder with its braces.
      out.append(original, a, b - a + 1);
    }
    start = b + 1;
    a = original.find('{', start);
  }
  out.append(original, start, std::string::npos);
  return out;
}

void UiDataStorageNodeTextCommon::OnAfterDeserialize() {
  if (substitutionTextList.empty() && substitutionStringList.empty() && substitutionLocalisationList.empty()) return;
  std::vector<platform::Ref<UiDataStorageNode>> merged;
  merged.reserve(substitutionList.size() + substitutionTextList.size() + substitutionStringList.size() +
                 substitutionLocalisationList.size());
  // Current entries go first, so they win over the older lists when an identifier occurs twice.
  merged.insert(merged.end(), substitutionList.begin(), substitutionList.end());
  for (const auto& entry : substitutionTextList) merged.emplace_back(entry.get());
  for (const auto& entry : substitutionStringList) merged.emplace_back(entry.get());
  for (const auto& entry : substitutionLocalisationList) merged.emplace_back(entry.get());
  substitutionList = std::move(merged);
  // With the older lists emptied, a second call returns early instead of adding the same sources
  // again.
  substitutionTextList.clear();
  substitutionStringList.clear();
  substitutionLocalisationList.clear();
}

void UiDataStorageNodeTextCommon::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  for (auto& entry : substitutionList) {
    if (entry) entry = referenceMap.Remap(entry);
  }
}

void UiDataStorageNodeTextCommon::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(prefix.ReferenceNode(), "prefix");
  visit(suffix.ReferenceNode(), "suffix");
  visit(colour.ReferenceNode(), "colour");
  visit(font.ReferenceNode(), "font");
  visit(richTextFont.ReferenceNode(), "richTextFont");
  visit(fontStyle.ReferenceNode(), "fontStyle");
  visit(richTextFontStyle.ReferenceNode(), "richTextFontStyle");
  visit(fontSize.ReferenceNode(), "fontSize");
  visit(fontScale.ReferenceNode(), "fontScale");
  // Empty entries are reported as well, so the visitor has to accept null.
  for (const auto& entry : substitutionList) visit(entry.get(), "substitutionList");
  for (const auto& entry : substitutionTextList) visit(entry.get(), "substitutionTextList");
  for (const auto& entry : substitutionStringList) visit(entry.get(), "substitutionStringList");
  for (const auto& entry : substitutionLocalisationList) visit(entry.get(), "substitutionLocalisationList");
}

// ---- localised text -------------------------------------------------------------------

UiDataStorageNodeText::~UiDataStorageNodeText() = default;

std::string UiDataStorageNodeText::AssignedText() {
  const LocalisationStringPtr value = text.Value();
  // A null string object reads as empty text.
  return value ? value->Value() : std::string();
}

void UiDataStorageNodeText::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNodeTextCommonOf::OnInitialise(original);
  text.Initialise(LocalisationConverter());
  UiManager* manager = Manager();
  // OnShutdown removes this by building an equal delegate, so object and method must match in both
  // places.
  manager->LanguageHasChanged += platform::Delegate<void()>(this, &UiDataStorageNodeText::OnLanguageChanged);
  subscribedTo_ = platform::Ref<UiManager>(manager);
}

void UiDataStorageNodeText::OnShutdown() {
  // From the manager subscribed to, which the asset may have let go of by now.
  if (UiManager* manager = subscribedTo_.get()) {
    manager->LanguageHasChanged -= platform::Delegate<void()>(this, &UiDataStorageNodeText::OnLanguageChanged);
  }
  // Letting go of the manager makes a repeated shutdown skip the removal.
  subscribedTo_ = platform::Ref<UiManager>();
  UiDataStorageNodeTextCommonOf::OnShutdown();
}

void UiDataStorageNodeText::OnLanguageChanged() { text.Refresh(); }

}  // namespace tv::ui
