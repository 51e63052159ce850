/*
 * Shows a selector node's state on widgets: alpha, active objects, sprites and colours,
 * instantiated templates, a scroll position, sliding pages and particle systems. Setup reads the
 * widget's own look as the default and builds the per-record values, and Refresh then polls the
 * state string. Populators whose values can change within a state compare the widget with the
 * wanted value on each refresh; those that act once per change remember the last string in
 * previousState. The slide alone runs over several frames, and it reports its start and completion
 * to the node.
 */
#include "ui/populators/selector_populators.hpp"

#include <algorithm>
#include <utility>

#include "framework/device/time_helper.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators {

// Authored fields only: values built in Setup, such as alphaValue, spriteValue and prefab, are not
// listed.
TV_TYPE(UiSelectorPopulatorAlpha::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorAlpha))
  TV_FIELD(state)
  TV_FIELD(alphaData)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorAlpha, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(canvasGroup)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorEnable::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorEnable))
  TV_FIELD(state)
  TV_FIELD(enableList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorEnable, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorImage::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorImage))
  TV_FIELD(state)
  TV_FIELD(imageData)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorImage, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(tarvolinImage)
  TV_FIELD(editorStateIndex)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorImageColour::State, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiSelectorPopulatorImageColour))
  TV_FIELD(state)
  TV_FIELD(colourData)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorImageColour, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(tarvolinImage)
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorPrefab::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorPrefab))
  TV_FIELD(state)
  TV_FIELD(prefabData)
  TV_FIELD(progress)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorPrefab, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(stateList)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorScrollView, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(scrollViewSelector)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorSlide::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiSelectorPopulatorSlide))
  TV_FIELD(state)
  TV_FIELD(transform)
TV_TYPE_END

TV_TYPE(UiSelectorPopulatorSlide, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(stateList)
  TV_FIELD(offset)
  TV_FIELD(duration)
  TV_FIELD(reverse)
TV_TYPE_END

TV_TYPE(UiParticleSelectorActivatePopulator::State, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiParticleSelectorActivatePopulator))
  TV_FIELD(state)
  TV_FIELD(activateParticleSystemList)
TV_TYPE_END

TV_TYPE(UiParticleSelectorActivatePopulator, UiSelectorPopulator, "Tarvolin.UI")
  TV_FIELD(stateList)
TV_TYPE_END

void UiSelectorPopulatorNoDereference::Dereference(const SceneObjectSet&, const ComponentSet&) {
  // Throws whatever the sets hold, even when both are empty, so a populator that has to drop
  // references must override this, as an inherited call cannot succeed.
  throw NotImplementedException("The method or operation is not implemented.");
}

// ---- alpha ---------------------------------------------------------------------------

UiSelectorPopulatorAlpha::~UiSelectorPopulatorAlpha() = default;

// Without a group the answer is 1, that is fully opaque.
float UiSelectorPopulatorAlpha::Alpha() const {
  const platform::CanvasGroup* group = canvasGroup.get();
  return group != nullptr ? group->alpha() : 1.0f;
}

// Writes straight to the group and leaves defaultAlpha alone, so after set-up the next Refresh
// puts the state's alpha back.
void UiSelectorPopulatorAlpha::Alpha(float value) {
  if (platform::CanvasGroup* group = canvasGroup.get()) group->set_alpha(value);
}

// The group is checked before Initialise, which dereferences it.
bool UiSelectorPopulatorAlpha::Setup() {
  if (!UiSelectorPopulator::Setup() || !canvasGroup) return false;
  Initialise();
  return true;
}

void UiSelectorPopulatorAlpha::Initialise() {
  // Must be read before the first Refresh writes to the group; read later, the default would be
  // some state's alpha.
  defaultAlpha = canvasGroup->alpha();
  for (State& record : stateList) {
    // A record without data gets no value object, which is how Refresh knows to use the default
    // for it.
    record.alphaValue = record.alphaData ? std::make_shared<FloatValue>(&*record.alphaData, defaultAlpha) : nullptr;
  }
}

// There is no early return for an unchanged state, because the record's value may change while the
// state stays the same.
void UiSelectorPopulatorAlpha::Refresh() {
  platform::CanvasGroup* group = canvasGroup.get();
  if (group == nullptr) return;
  const State* record = FindState(stateList, CurrentStateString());
  const float alpha = record != nullptr && record->alphaValue ? record->alphaValue->Value() : defaultAlpha;
  // Written only on a difference, so a steady state costs no writes, and a change made to the
  // group from elsewhere is undone on the next refresh.
  if (!value_equality::Same(group->alpha(), alpha)) group->set_alpha(alpha);
}

// ---- enable --------------------------------------------------------------------------

UiSelectorPopulatorEnable::~UiSelectorPopulatorEnable() = default;

// Collects the objects of every record the state string names, switches those on, then switches
// off the listed objects that are not among them. If A lists X and Y, and B lists Y and Z, going
// from A to B turns Z on and X off and leaves Y alone.
void UiSelectorPopulatorEnable::Refresh() {
  if (!selectorData) return;
  const std::string& s = CurrentStateString();
  if (previousState && *previousState == s) return;
  // shown_ is a member reused between calls, so it has to be emptied first.
  shown_.clear();
  for (const State& record : stateList) {
    if (!StateStringNames(s, record.state)) continue;
    for (const platform::Ref<platform::SceneObject>& entry : record.enableList) {
      if (platform::SceneObject* object = entry.get()) shown_.push_back(object);
    }
  }
  // Switching on comes before switching off, and the second pass skips what is in shown_. An
  // object shared by two records is therefore never turned off and on again, which would restart
  // whatever depends on its activation.
  for (const platform::SceneObject* object : shown_) {
    auto* target = const_cast<platform::SceneObject*>(object);
    // Objects already active are left alone, so SetActive is called only for a real change.
    if (!target->IsActiveSelf()) target->SetActive(true);
  }
  for (const State& record : stateList) {
    for (const platform::Ref<platform::SceneObject>& entry : record.enableList) {
      platform::SceneObject* object = entry.get();
      if (object == nullptr || std::find(shown_.begin(), shown_.end(), object) != shown_.end()) continue;
      if (object->IsActiveSelf()) object->SetActive(false);
    }
  }
  previousState = s;
}

// Removes the given objects from the lists and keeps the order of the rest. Nothing is switched on
// or off here, and components are ignored because the lists hold scene objects only.
void UiSelectorPopulatorEnable::Dereference(const SceneObjectSet& sceneObjects, const ComponentSet&) {
  for (State& record : stateList) {
    std::vector<platform::Ref<platform::SceneObject>>& list = record.enableList;
    // A list that holds none of the objects is skipped, so it is neither copied nor reassigned.
    const bool doomed = std::any_of(list.begin(), list.end(), [&](const platform::Ref<platform::SceneObject>& entry) {
      return sceneObjects.contains(entry.get());
    });
    if (!doomed) continue;
    std::vector<platform::Ref<platform::SceneObject>> kept;
    kept.reserve(list.size());
    for (const platform::Ref<platform::SceneObject>& entry : list) {
      if (!sceneObjects.contains(entry.get())) kept.push_back(entry);
    }
    list = std::move(kept);
  }
}

// Swaps references only. The replacement's active flag stays as it is until the state string next
// changes and Refresh goes through the lists. A null toReplace would match the empty entries.
void UiSelectorPopulatorEnable::ReplaceAllInstancesOfSceneObjectWith(
    const platform::SceneObject* toReplace, const platform::Ref<platform::SceneObject>& replacement) {
  for (State& record : stateList) {
    for (platform::Ref<platform::SceneObject>& entry : record.enableList) {
      if (entry.get() == toReplace) entry = replacement;
    }
  }
}

// ---- image ---------------------------------------------------------------------------

UiSelectorPopulatorImage::~UiSelectorPopulatorImage() = default;

// Names come in the order of stateList, duplicates and empty ones included, so a position here is
// also a valid editorStateIndex.
std::vector<std::string> UiSelectorPopulatorImage::StateNameList() const {
  std::vector<std::string> names;
  names.reserve(stateList.size());
  for (const State& record : stateList) names.push_back(record.state);
  return names;
}

bool UiSelectorPopulatorImage::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  // The widget is wrapped once, and Refresh works through the wrapper without asking which of the
  // two image kinds is behind it.
  widget_ = ImageWidget(image, tarvolinImage);
  if (!widget_) return false;
  Initialise();
  return true;
}

void UiSelectorPopulatorImage::Initialise() {
  // Sprite and colour are taken before any state is shown; they serve both as the fallback inside
  // each record's values and as the look for a state without a record.
  defaultSprite = widget_.Sprite();
  defaultColour = widget_.Colour();
  for (State& record : stateList) {
    if (UiDataStorageNodeImage* node = record.imageData.get()) {
      record.spriteValue = std::make_shared<SpriteValue>(node->sprite, defaultSprite);
      record.colourValue = std::make_shared<ColourValue>(node->colour, defaultColour);
    } else {
      record.spriteValue = nullptr;
      record.colourValue = nullptr;
    }
  }
}

void UiSelectorPopulatorImage::Refresh() {
  if (!widget_) return;
  const State* record = FindState(stateList, CurrentStateString());
  // spriteValue and colourValue are created and cleared together in Initialise, so testing one
  // covers both. The imageData test covers a node that went away after set-up.
  const bool shown = record != nullptr && record->imageData && record->spriteValue;
  const platform::AssetRef<platform::Sprite>& sprite = shown ? record->spriteValue->ValueReference() : defaultSprite;
  const platform::Color colour = shown ? record->colourValue->Value() : defaultColour;
  // Sprites are compared by identity, colours by value.
  if (widget_.Sprite().get() != sprite.get()) widget_.SetSprite(sprite);
  if (!value_equality::Same(widget_.Colour(), colour)) widget_.SetColour(colour);
}

// Previews the record chosen by editorStateIndex through the image's override properties, leaving
// the sprite and colour that Refresh uses untouched. An index outside the list gives no node, and
// every override is then cleared.
void UiSelectorPopulatorImage::OnEditorRefresh() {
  const State* record = editorStateIndex >= 0 && static_cast<std::size_t>(editorStateIndex) < stateList.size()
                            ? &stateList[static_cast<std::size_t>(editorStateIndex)]
                            : nullptr;
  const UiDataStorageNodeImage* node = record != nullptr ? record->imageData.get() : nullptr;
  const bool spriteAssigned = node != nullptr && node->sprite.Assigned();
  const platform::AssetRef<platform::Sprite> sprite =
      spriteAssigned ? node->sprite.Value() : platform::AssetRef<platform::Sprite>();
  if (platform::Image* plain = image.get()) {
    plain->set_overrideSprite(sprite);
  } else if (TarvolinImage* framework = tarvolinImage.get()) {
    framework->set_overrideSprite(sprite);
    // An empty override sprite alone could mean two things. The flag tells them apart: true when
    // the node assigns an empty sprite, false when it assigns none at all.
    framework->set_overrideEmptySprite(spriteAssigned && !sprite);
    framework->set_overrideColour(node != nullptr && node->colour.Assigned()
                                      ? std::optional<platform::Color>(node->colour.Value())
                                      : std::nullopt);
    framework->set_overrideMaterial(node != nullptr && node->material.Assigned()
                                        ? node->material.Value()
                                        : platform::AssetRef<platform::Material>());
  }
}

// ---- image colour --------------------------------------------------------------------

UiSelectorPopulatorImageColour::~UiSelectorPopulatorImageColour() = default;

bool UiSelectorPopulatorImageColour::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  // Only one of the two references is handed over, so image decides whenever it is set and
  // tarvolinImage counts only without it.
  widget_ = image ? ImageWidget(image, platform::Ref<TarvolinImage>())
                  : ImageWidget(platform::Ref<platform::Image>(), tarvolinImage);
  if (!widget_) return false;
  Initialise();
  return true;
}

void UiSelectorPopulatorImageColour::Initialise() {
  // Read before the records' values are built, since each of them receives it as its fallback.
  defaultColour = widget_.Colour();
  for (State& record : stateList) {
    record.colourValue =
        record.colourData ? std::make_shared<ColourValue>(&*record.colourData, defaultColour) : nullptr;
  }
}

void UiSelectorPopulatorImageColour::Refresh() {
  if (!widget_) return;
  const State* record = FindState(stateList, CurrentStateString());
  // An unknown state and a record without colour data both end at the default colour.
  const platform::Color colour = record != nullptr && record->colourValue ? record->colourValue->Value() : defaultColour;
  if (!value_equality::Same(widget_.Colour(), colour)) widget_.SetColour(colour);
}

// ---- template ------------------------------------------------------------------------

UiSelectorPopulatorPrefab::~UiSelectorPopulatorPrefab() = default;

std::vector<std::string> UiSelectorPopulatorPrefab::StateNameList() const {
  std::vector<std::string> names;
  names.reserve(stateList.size());
  for (const State& record : stateList) names.push_back(record.state);
  return names;
}

bool UiSelectorPopulatorPrefab::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  Initialise();
  return true;
}

// Pairs each record's template with a parent that falls back to this object's own rect transform.
// The controller is created last, and Refresh does nothing until it exists.
void UiSelectorPopulatorPrefab::Initialise() {
  const platform::Ref<platform::RectTransform> own(sceneObject().GetComponent<platform::RectTransform>());
  for (State& record : stateList) {
    if (UiDataStorageNodePrefab* node = record.prefabData.get()) {
      record.prefab = std::make_shared<PrefabValue>(node->prefab, platform::AssetRef<platform::SceneObject>());
      record.parent = std::make_shared<RectTransformChildValue>(node->parent, own);
    } else {
      record.prefab = nullptr;
      record.parent = nullptr;
    }
  }
  prefabController = std::make_unique<UiPrefabController>();
}

// The controller lets go of the instance before the instance is destroyed, so it is not left bound
// to a dead object. prefabReference is left to the caller, which sets it to the new template or to
// none.
void UiSelectorPopulatorPrefab::DestroyInstance() {
  if (prefabController) prefabController->Clear();
  if (platform::SceneObject* old = prefabInstance.get()) platform::Destroy(old);
  prefabInstance = {};
}

void UiSelectorPopulatorPrefab::Refresh() {
  if (!prefabController) return;
  State* record = FindState(stateList, CurrentStateString());
  if (record != nullptr && record->prefabData && record->prefab) {
    // A copy: a state change reported by the instance may assign the node's values.
    platform::AssetRef<platform::SceneObject> value = record->prefab->Value();
    // Only a different template causes a rebuild, so an unchanged one keeps its instance from
    // frame to frame.
    if (value.get() != prefabReference.get()) {
      // Stored even when it is empty: the old instance is then destroyed once, and later refreshes
      // see no difference.
      prefabReference = std::move(value);
      DestroyInstance();
      if (platform::SceneObject* source = prefabReference.get()) {
        platform::Transform* parent = record->parent->ValueReference().RectTransform();
        // The parent value may yield no rect transform, and the instance then goes under this
        // object.
        if (parent == nullptr) parent = &transform();
        platform::SceneObject* instance = platform::Instantiate(*source, parent, false);
        prefabInstance = platform::Ref<platform::SceneObject>(instance);
        if (instance != nullptr) prefabController->SetupInstance(record->prefabData, *instance, &record->progress);
      }
    }
  } else if (prefabReference || prefabInstance) {
    prefabReference = {};
    DestroyInstance();
  }
  // Runs on every refresh, not just after a rebuild, so the controller can keep the current
  // instance up to date.
  prefabController->Refresh();
}

void UiSelectorPopulatorPrefab::Shutdown() {
  if (prefabController) prefabController->Clear();
}

// ---- scroll view ---------------------------------------------------------------------

UiSelectorPopulatorScrollView::~UiSelectorPopulatorScrollView() { StopListening(); }

bool UiSelectorPopulatorScrollView::Setup() {
  if (!UiSelectorPopulator::Setup() || !scrollViewSelector) return false;
  Listen();
  return true;
}

// The base call comes first so that selectorData is already the new node when Listen reads it.
// Before set-up nothing more is needed, as Setup starts the listening itself. previousState is
// dropped so that the new node's state is selected even when its string equals the old one.
void UiSelectorPopulatorScrollView::Register(UiDataStorageNode* node) {
  UiSelectorPopulator::Register(node);
  if (!WasSetup()) return;
  StopListening();
  previousState.reset();
  Listen();
}

// Remembers the node subscribed to, because selectorData may point elsewhere by the time the
// listener comes off. A node already held means no second subscription.
void UiSelectorPopulatorScrollView::Listen() {
  if (listening_ || !selectorData) return;
  listening_ = selectorData;
  listening_->stateSetAction += platform::Delegate<void()>(this, &UiSelectorPopulatorScrollView::OnStateSet);
}

// Does nothing when not listening, so Register, Shutdown and the destructor can each call it in
// any order.
void UiSelectorPopulatorScrollView::StopListening() {
  if (!listening_) return;
  listening_->stateSetAction -= platform::Delegate<void()>(this, &UiSelectorPopulatorScrollView::OnStateSet);
  listening_ = {};
}

// Assigning the same state again makes the next Refresh select it again, which brings a view the
// user has scrolled away back to it.
void UiSelectorPopulatorScrollView::OnStateSet() { previousState.reset(); }

void UiSelectorPopulatorScrollView::Refresh() {
  ScrollViewSelector* selector = scrollViewSelector.get();
  if (selector == nullptr || !selectorData) return;
  const std::string& s = CurrentStateString();
  if (previousState && *previousState == s) return;
  // Not ready yet: tried again next frame.
  if (selector->Select(s)) previousState = s;
}

void UiSelectorPopulatorScrollView::Shutdown() { StopListening(); }

// ---- slide ---------------------------------------------------------------------------

UiSelectorPopulatorSlide::~UiSelectorPopulatorSlide() = default;

// origin is the page's resting position, recorded on activation and restored on deactivation. The
// early return matters: Refresh calls Active(true) on each frame of a slide, and without it origin
// would be overwritten with a position halfway through.
void UiSelectorPopulatorSlide::State::Active(bool value) {
  if (active == value) return;
  active = value;
  platform::RectTransform* page = transform.get();
  if (page == nullptr) return;
  if (value) {
    origin = page->localPosition();
    page->sceneObject().SetActive(true);
  } else {
    page->set_localPosition(origin);
    page->sceneObject().SetActive(false);
  }
}

// Places the page relative to origin and not to where it is now, so repeated calls do not add up.
// With origin x 10, by x 100 and fraction 0.25 the page stands at x 35; fractions outside 0 to 1
// are clamped.
void UiSelectorPopulatorSlide::State::Move(const platform::Vector3& by, float fraction) const {
  platform::RectTransform* page = transform.get();
  if (page == nullptr) return;
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  page->set_localPosition(origin + by * f);
}

const UiSelectorPopulatorSlide::State* UiSelectorPopulatorSlide::Record(std::int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < stateList.size() ? &stateList[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

UiSelectorPopulatorSlide::State* UiSelectorPopulatorSlide::Record(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < stateList.size() ? &stateList[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

// Searches the map made in Setup, so a name whose record is empty or lacks a transform comes back
// as kNone, just like an unknown one.
std::int32_t UiSelectorPopulatorSlide::Lookup(std::string_view name) const {
  for (const auto& [key, index] : stateMap) {
    if (key == name) return index;
  }
  return kNone;
}

// Tells whether two indexes show the same page. Two states that share a transform count as the
// same, otherwise one page would be moved as incoming and outgoing at once. Two indexes without a
// record are equal; one with and one without are not.
bool UiSelectorPopulatorSlide::Same(std::int32_t a, std::int32_t b) const {
  const State* x = Record(a);
  const State* y = Record(b);
  if (x == nullptr || y == nullptr) return x == y;
  return x == y || x->state == y->state || (x->transform && x->transform.get() == y->transform.get());
}

float UiSelectorPopulatorSlide::DeltaTime() const {
  const UiDataStorageNodeSelector* node = selectorData.get();
  if (node != nullptr && node->Manager() != nullptr) return node->Manager()->DeltaTime();
  // A node outside any manager's tree runs in plain UI time.
  return framework::TimeHelper::CappedUnscaledDeltaTime();
}

// Maps names to records, a later record replacing an earlier one of the same name. Both indexes
// start at kNone, so the first state slides in with no page going out.
bool UiSelectorPopulatorSlide::Setup() {
  if (!UiSelectorPopulator::Setup()) return false;
  stateMap.clear();
  for (std::size_t i = 0; i < stateList.size(); ++i) {
    State& record = stateList[i];
    if (record.state.empty() || !record.transform) continue;
    const auto index = static_cast<std::int32_t>(i);
    auto it = std::find_if(stateMap.begin(), stateMap.end(), [&](const auto& entry) { return entry.first == record.state; });
    if (it != stateMap.end()) {
      it->second = index;
    } else {
      stateMap.emplace_back(record.state, index);
    }
    record.Active(false);
  }
  previous_ = current_ = kNone;
  timer = 0;
  return true;
}

void UiSelectorPopulatorSlide::Refresh() {
  if (!selectorData) return;
  // The state is read only while no slide is running. If C is set while A gives way to B, the
  // slide to B finishes first and a later refresh starts the one to C.
  if (Same(current_, previous_)) {
    const std::string& s = CurrentStateString();
    current_ = Lookup(s);
    timer = 0;
    if (!Same(current_, previous_)) selectorData->OnStateStarted(s);
  }
  if (Same(previous_, current_)) return;
  State* incoming = Record(current_);
  State* outgoing = Record(previous_);
  // Has to come before any Move of the incoming page, because activation records the origin Move
  // works from.
  if (incoming != nullptr) incoming->Active(true);
  timer += DeltaTime();
  // A duration of 0 ends here on the first pass, so the pages change without sliding.
  if (timer >= duration) {
    // Fraction 0 puts the page exactly on its origin, whatever the last step left over.
    if (incoming != nullptr) incoming->Move(offset, 0);
    if (outgoing != nullptr) outgoing->Active(false);
    // Makes the two indexes equal again, which lets the next refresh read a new state.
    previous_ = current_;
    if (selectorData) selectorData->OnStateComplete(CurrentStateString());
    return;
  }
  // With offset x 800, duration 0.5 and timer 0.125, t is 0.25: the outgoing page stands at -200
  // and the incoming one at +600 from their origins, 800 apart throughout if the origins match.
  // With reverse the signs swap: +200 and -600.
  const float t = duration > 0 ? timer / duration : 1.0f;
  const platform::Vector3 away = reverse ? offset : -offset;
  if (outgoing != nullptr) outgoing->Move(away, t);
  if (incoming != nullptr) incoming->Move(-away, 1 - t);
}

// ---- particles -----------------------------------------------------------------------

UiParticleSelectorActivatePopulator::~UiParticleSelectorActivatePopulator() = default;

// Starts the systems of the state's record, then stops each listed system that record does not
// contain. A system shared by the old and new state is not stopped in between, though Play is
// called on it again. A state without a record stops them all.
void UiParticleSelectorActivatePopulator::Refresh() {
  if (!selectorData) return;
  const std::string& s = CurrentStateString();
  if (previousState && *previousState == s) return;
  const State* shown = FindState(stateList, s);
  if (shown != nullptr) {
    for (const platform::Ref<platform::ParticleSystem>& entry : shown->activateParticleSystemList) {
      if (platform::ParticleSystem* system = entry.get()) system->Play();
    }
  }
  for (const State& record : stateList) {
    for (const platform::Ref<platform::ParticleSystem>& entry : record.activateParticleSystemList) {
      platform::ParticleSystem* system = entry.get();
      if (system == nullptr) continue;
      if (shown != nullptr) {
        const auto& list = shown->activateParticleSystemList;
        // Compared with the shown record and not by the record being walked, since the same system
        // may be listed under several states.
        const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == system; });
        if (listed) continue;
      }
      system->Stop();
    }
  }
  previousState = s;
}

}  // namespace tv::ui::populators
