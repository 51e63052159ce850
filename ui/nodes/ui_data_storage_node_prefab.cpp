/*
 * Fills the texts a spawned template shows, passes on what the instance reports, loads templates
 * by name and switches a particle template on for a short time. Format localises a text, then
 * ProcessSubstitutions replaces its placeholders from substitutionList and remembers the output
 * together with the source texts it rests on. Reference starts a load whose reports come back
 * through a Load object, and a report counts only while that object is still current_. Format,
 * Reference and Trigger throw when the node lacks the manager or converter they work through.
 */
#include "ui/nodes/ui_data_storage_node_prefab.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/step_routine.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

// Registers the entry structs that a matching macro in the header declares. A new kind needs a
// line in both, and its list needs a field, a remap and a visit below.
#define TV_UI_PREFAB_ENTRY_TYPE_(Name)                                                                \
  TV_TYPE(UiDataStorageNodePrefab::Name, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiDataStorageNodePrefab)) \
    TV_FIELD(id)                                                                                      \
    TV_FIELD(data)                                                                                    \
  TV_TYPE_END
TV_UI_PREFAB_ENTRY_TYPE_(Progress)
TV_UI_PREFAB_ENTRY_TYPE_(Index)
TV_UI_PREFAB_ENTRY_TYPE_(Count)
TV_UI_PREFAB_ENTRY_TYPE_(Button)
TV_UI_PREFAB_ENTRY_TYPE_(Enable)
TV_UI_PREFAB_ENTRY_TYPE_(Text)
#undef TV_UI_PREFAB_ENTRY_TYPE_

TV_TYPE(UiDataStorageNodePrefab, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(prefab)
  TV_FIELD(parent)
  TV_FIELD(substitutionList)
  TV_FIELD(progressList)
  TV_FIELD(indexList)
  TV_FIELD(countList)
  TV_FIELD(buttonList)
  TV_FIELD(enableList)
  TV_FIELD(textList)
TV_TYPE_END

TV_TYPE(UiDataStorageNodePrefabReference, UiDataStorageNodePrefab, "Tarvolin.UI")
  TV_FIELD(prefabReference)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeParticlePrefab, UiDataStorageNodePrefab, "Tarvolin.UI")
  TV_FIELD(active)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeParticles, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(colour)
TV_TYPE_END

namespace {

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Every occurrence, left to right; inserted text is not searched again.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The searched text must not be empty, or the search would match at every position and might not
  // end. The caller passes at least the two braces.
  std::size_t at = text.find(what);
  while (at != std::string::npos) {
    text.replace(at, what.size(), with);
    at = text.find(what, at + with.size());
  }
}

template <class TEntry>
void RemapEntries(std::vector<TEntry>& entries, UiDataStorageNode::ReferenceMap& referenceMap) {
  // Entries are taken by reference so that a remapped node lands in the list and not in a copy.
  for (auto& entry : entries) referenceMap.TryRemap(entry.data);
}

// Each entry is reported under its list's name, so a visitor sees the same field several times,
// and null for an entry without data.
template <class TEntry>
void VisitEntries(const std::vector<TEntry>& entries, std::string_view field, const Visit& visit) {
  for (const auto& entry : entries) visit(entry.data.get(), field);
}

}  // namespace

// ---- template node ------------------------------------------------------------

UiDataStorageNodePrefab::~UiDataStorageNodePrefab() = default;

std::string UiDataStorageNodePrefab::Format(const std::string& originalText) {
  framework::ILocalisationConverter* converter = LocalisationConverter();
  if (!converter) throw NullReferenceException("Object reference not set to an instance of an object.");
  return ProcessSubstitutions(converter->ConvertLocalisationText(originalText));
}

IUiDataStorageTextSubstitution* UiDataStorageNodePrefab::FindSubstitution(std::string_view sourceIdentifier) const {
  for (const auto& entry : substitutionList) {
    // The cast gives null both for an empty entry and for a node that is no substitution source,
    // so either is passed over.
    auto* source = dynamic_cast<IUiDataStorageTextSubstitution*>(entry.get());
    if (source && source->SubstitutionIdentifier() == sourceIdentifier) return source;
  }
  return nullptr;
}

// A record without sources counts as current, so a text that named no known source is answered
// from the map until OnInitialise clears it.
bool UiDataStorageNodePrefab::StillCurrent(const Substitution& record) {
  for (const Source& source : record.sources) {
    // The node is tested first because substitution is a plain pointer into that same object and
    // may be followed only while the node lives.
    if (!source.node || !source.substitution->Assigned()) return false;
    if (source.substitution->AssignedText() != source.text) return false;
  }
  return true;
}

std::string UiDataStorageNodePrefab::ProcessSubstitutions(const std::string& text) {
  if (text.empty()) return text;
  // The key is the text before substitution, so each localised wording has its own record.
  if (auto found = substitutionHashMap.find(text); found != substitutionHashMap.end()) {
    try {
      if (StillCurrent(found->second)) return found->second.output;
    } catch (...) {
      // A source that cannot answer now: work the text out again.
    }
  }

  std::vector<Source> sources;
  std::string result = text;
  try {
    // The placeholders of the input, left to right, not overlapping: a brace,
    // the shortest run without a line break, a closing brace.
    std::size_t i = 0;
    // The scan reads the input while replacements go into result, so the positions stay valid
    // however long the inserted texts are.
    while (i < text.size()) {
      if (text[i] != '{') {
        ++i;
        continue;
      }
      std::size_t close = i + 1;
      while (close < text.size() && text[close] != '}' && !IsLineBreak(text[close])) ++close;
      // A brace that finds no partner on its line advances the scan by one character only, so a
      // later brace can still open a placeholder: in "{x", a line break, then "{name}", the second
      // brace is found.
      if (close >= text.size() || text[close] != '}') {
        ++i;
        continue;
      }
      // In "Hello {name}" the brace is at 6 and close at 11, which gives four characters from 7
      // on, and the scan resumes at 12. The view points into text, which stays unchanged
      // throughout.
      const std::string_view placeholder(text.data() + i + 1, close - i - 1);
      i = close + 1;
      IUiDataStorageTextSubstitution* source = FindSubstitution(placeholder);
      // An unknown placeholder keeps its braces in the output and is not recorded as a source.
      if (!source) continue;
      // An unassigned source also leaves its placeholder standing, but it is still recorded below,
      // which keeps the output from being memoised.
      if (source->Assigned()) {
        const std::string replacement = source->Format(source->AssignedText());
        ReplaceAll(result, "{" + std::string(placeholder) + "}", replacement);
      }
      // A placeholder may occur several times, and its source is still listed once.
      const bool known = std::any_of(sources.begin(), sources.end(),
                                     [&](const Source& s) { return s.substitution == source; });
      if (!known) {
        // The reference tells later whether the node still lives; the interface pointer beside it
        // saves a second cast. The text is filled in once the scan is over.
        sources.push_back(Source{platform::Ref<UiDataStorageNode>(dynamic_cast<UiDataStorageNode*>(source)), source,
                                 std::string()});
      }
    }
  } catch (...) {
    // Substitution never fails: the text stays as far as it got.
  }

  // Memoised only while every source has a text to compare with later.
  try {
    bool complete = true;
    for (Source& source : sources) {
      if (!source.substitution->Assigned()) {
        complete = false;
        break;
      }
      source.text = source.substitution->AssignedText();
    }
    // Replaces an outdated record of the same input. The result is copied because it is still
    // returned below.
    if (complete) substitutionHashMap.insert_or_assign(text, Substitution{std::move(sources), result});
  } catch (...) {
  }
  return result;
}

// With no listener the report is dropped, not kept for a later one; the two methods below do the
// same.
void UiDataStorageNodePrefab::OnAnimationEvent(const platform::AnimationEvent& animationEvent) {
  if (!AnimationEventHasTriggered.IsEmpty()) AnimationEventHasTriggered.Invoke(animationEvent);
}

void UiDataStorageNodePrefab::OnEvent(UiPrefabEvent value) {
  if (!EventHasTriggered.IsEmpty()) EventHasTriggered.Invoke(value);
}

void UiDataStorageNodePrefab::OnPrefabChanged(const std::string& id) {
  if (!PrefabHasChanged.IsEmpty()) PrefabHasChanged.Invoke(id);
}

void UiDataStorageNodePrefab::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNode::OnInitialise(original);
  // Records refer to the sources they were made from, so they are dropped here and cannot answer
  // for the newly initialised node.
  substitutionHashMap.clear();
}

void UiDataStorageNodePrefab::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  for (auto& entry : substitutionList) {
    // Empty entries stay in place as they are, so the list keeps its length and order.
    if (entry) entry = referenceMap.Remap(entry);
  }
  RemapEntries(progressList, referenceMap);
  RemapEntries(indexList, referenceMap);
  RemapEntries(countList, referenceMap);
  RemapEntries(buttonList, referenceMap);
  RemapEntries(enableList, referenceMap);
  RemapEntries(textList, referenceMap);
}

// The names passed to the visitor are those registered with TV_FIELD above, and the two have to
// stay in step.
void UiDataStorageNodePrefab::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(prefab.ReferenceNode(), "prefab");
  visit(parent.ReferenceNode(), "parent");
  for (const auto& entry : substitutionList) visit(entry.get(), "substitutionList");
  VisitEntries(progressList, "progressList", visit);
  VisitEntries(indexList, "indexList", visit);
  VisitEntries(countList, "countList", visit);
  VisitEntries(buttonList, "buttonList", visit);
  VisitEntries(enableList, "enableList", visit);
  VisitEntries(textList, "textList", visit);
}

// ---- template reference -------------------------------------------------------

// Forwards one load's reports while it is the node's current load and the node lives.
class UiDataStorageNodePrefabReference::Load final
    : public framework::IAsynchronousOperation<platform::AssetRef<platform::SceneObject>> {
 public:
  explicit Load(UiDataStorageNodePrefabReference& node) : node_(&node) {}

  // The node's handler resets current_, which may release this object, so nothing here may use its
  // members after the forwarded call. The same holds for the other reports.
  void OnComplete(const platform::AssetRef<platform::SceneObject>& asset) override {
    if (auto* node = Current()) node->OnComplete(asset);
  }
  void OnFailed(const std::shared_ptr<framework::IError>& error) override {
    if (auto* node = Current()) node->OnFailed(error);
  }
  void OnException(std::exception_ptr exception) override {
    if (auto* node = Current()) node->OnException(std::move(exception));
  }
  void OnCancel() override {
    if (auto* node = Current()) node->OnCancel();
  }

 private:
  // Identity decides: after Reference("a") and then Reference("b"), the load of "a" is no longer
  // current_, so its late completion cannot overwrite the template of "b".
  UiDataStorageNodePrefabReference* Current() const {
    UiDataStorageNodePrefabReference* node = node_.get();
    return node && node->current_.get() == this ? node : nullptr;
  }
  platform::Ref<UiDataStorageNodePrefabReference> node_;
};

bool UiDataStorageNodePrefabReference::IsPlainResourcePath(std::string_view assetName) {
  if (assetName.empty() || assetName.front() == '/' || assetName.front() == '\\') return false;
  if (assetName.size() >= 2 && assetName[1] == ':') return false;  // a drive
  std::size_t start = 0;
  // The bound includes the size so that the part after a trailing slash is looked at as well, as
  // an empty one. Only whole parts are compared: "a/.." is refused, "a..b" passes.
  while (start <= assetName.size()) {
    std::size_t end = assetName.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = assetName.size();
    if (assetName.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void UiDataStorageNodePrefabReference::Reference(const std::string& assetName) {
  if (prefabReference.Assigned() && prefabReference.Value() == assetName) return;
  UiManager* manager = Manager();
  framework::AssetManager* assets = manager ? manager->AssetManager() : nullptr;
  // Checked before anything changes, so the exception leaves the name, the template and a pending
  // load as they were.
  if (!assets) {
    throw InvalidOperationException("A template reference loads through the asset manager of its UI manager, and "
                                    "this node has none.");
  }
  // Stored even when the path is refused below, so repeating the same bad name returns at the top
  // and logs nothing more.
  prefabReference.SetValue(assetName);
  CancelLoad();
  if (!IsPlainResourcePath(assetName)) {
    platform::Logger::Get().Log(platform::LogType::Error, LogCategory,
                                "Not a plain resource path, so not loaded: '" + assetName + "'");
    // A refused name clears the template at once, whereas a name that is loaded leaves the
    // previous template in place until the load reports.
    prefab.Unset();
    return;
  }
  auto load = std::make_shared<Load>(*this);
  // Set before the load starts, so that a report arriving during LoadAsset is already accepted.
  current_ = load;
  handle = assets->LoadAsset<platform::SceneObject>(assetName, load, nullptr, nullptr, false);
}

void UiDataStorageNodePrefabReference::CancelLoad() {
  // Forgotten first: the cancellation's report belongs to no one.
  current_.reset();
  // The handle is emptied before Cancel runs, so code reached from the cancellation finds no
  // pending load and cannot cancel it twice.
  if (auto pending = std::exchange(handle, nullptr)) pending->Cancel();
}

void UiDataStorageNodePrefabReference::OnComplete(const platform::AssetRef<platform::SceneObject>& prefabTemplate) {
  current_.reset();
  prefab.SetValue(prefabTemplate);
  handle.reset();
  // Comes last so that a listener sees the new template and may call Reference itself: the load it
  // starts sets current_ and handle, and nothing after this line clears them.
  if (!onLoaded.IsEmpty()) onLoaded.Invoke(prefabTemplate);
}

// Listeners of onLoaded are not told of a failure; they can only find the template unset.
void UiDataStorageNodePrefabReference::OnFailed(const std::shared_ptr<framework::IError>& error) {
  current_.reset();
  if (error) error->Log();
  prefab.Unset();
  handle.reset();
}

void UiDataStorageNodePrefabReference::OnException(std::exception_ptr) {
  current_.reset();
  prefab.Unset();
  handle.reset();
}

// Unlike a failure, a cancellation keeps the template that was there. One started by CancelLoad
// does not come through Load to this method, since current_ is already empty by then.
void UiDataStorageNodePrefabReference::OnCancel() {
  current_.reset();
  handle.reset();
}

void UiDataStorageNodePrefabReference::OnShutdown() {
  // Listeners go first, then the load, and the base shuts down last, when no report of that load
  // can reach the node any more.
  onLoaded.Clear();
  CancelLoad();
  UiDataStorageNodePrefab::OnShutdown();
}

void UiDataStorageNodePrefabReference::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodePrefab::ForEachNodeReference(visit);
  visit(prefabReference.ReferenceNode(), "prefabReference");
}

// ---- particle template --------------------------------------------------------

namespace {

// The routine outlives the call that starts it, so it takes the node as a counted or checked
// reference by value and asks again whether it lives after the waits.
platform::StepRoutine EndParticleTrigger(platform::Ref<UiDataStorageNodeParticlePrefab> node) {
  co_yield platform::NextFrame{};
  co_yield platform::WaitEndOfFrame{};
  // Unset, not set to false, so the value returns to being unassigned between triggers.
  if (UiDataStorageNodeParticlePrefab* live = node.get()) live->active.Unset();
}

}  // namespace

void UiDataStorageNodeParticlePrefab::Trigger() {
  UiManager* manager = Manager();
  // Tested before active is set, since without a manager no routine would run to unset it again.
  if (!manager) {
    throw InvalidOperationException("A particle template runs its trigger on its UI manager, and this node has none.");
  }
  active.SetValue(true);
  manager->StartRoutine(EndParticleTrigger(platform::Ref<UiDataStorageNodeParticlePrefab>(this)));
}

void UiDataStorageNodeParticlePrefab::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodePrefab::ForEachNodeReference(visit);
  visit(active.ReferenceNode(), "active");
}

// ---- particles ----------------------------------------------------------------

void UiDataStorageNodeParticles::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(colour.ReferenceNode(), "colour");
}

}  // namespace tv::ui
