/*
 * Turns the engine's touches into finger records once a frame, then derives callbacks,
 * notifications, gestures and hits on touchable objects from them. Tick runs UpdateTouchDetection
 * first, since the later steps read the slots, counts and flags it leaves. The tap flags carry
 * state from the frame a finger lands to the frame it lifts, and movement or a second finger
 * cancels a tap in between. Touchables arrive through loaded scenes or RegisterAsset, and their
 * distinct layer masks decide which rays are cast. Callbacks and listeners may change the lists
 * being walked, so those walks defer changes or check again.
 */
#include "media/touch/touch_manager.hpp"

#include <algorithm>

#include "framework/assets/asset_scene_notifications.hpp"
#include "framework/maths/screen_size_helper.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "framework/startup/initialiser.hpp"
#include "media/touch/touchable_object.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/uikit/pointer_query.hpp"

namespace tv::media {

TV_TYPE(IInputHandlerManager, void, "Tarvolin.Media", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(TouchManager, framework::Manager, "Tarvolin.Media", TV_CALLBACKS(Tick))
TV_TYPE_END

namespace {

// Records outlive their slot for a while, since listeners may keep them: a
// record is reused only after every other free one.
constexpr std::size_t kRecordPool = 2 * TouchManager::maxTouches + 2;

bool IsActivePhase(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }
// Began is active but not persistent, so a finger that has just landed counts as touching the
// screen without yet counting towards a two-finger gesture.
bool IsPersistentPhase(TouchPhase p) { return p == TouchPhase::Moved || p == TouchPhase::Stationary; }
bool IsLifted(TouchPhase p) { return !IsActivePhase(p); }
bool IsBegan(TouchPhase p) { return p == TouchPhase::Began; }

}  // namespace

// The swipe record exists from the start because Tick reads it without a null check, even for a
// touch first seen after its Began phase. Finger records are allocated singly, so their addresses
// hold while the pool's order changes.
TouchManager::TouchManager() : swipeData(std::make_shared<InputSwipeData>()) {
  nonNullTouches.reserve(maxTouches);
  records_.reserve(kRecordPool);
  for (std::size_t i = 0; i < kRecordPool; ++i) records_.push_back(std::make_unique<TouchData>());
}

TouchManager::~TouchManager() {
  // The engine may be gone before the manager, and then there is no screen to detach from. A
  // listener id of 0 means none was registered.
  if (platform::Engine* engine = platform::Engine::TryCurrent(); engine && screenListener_ != 0)
    engine->Device().Screen().RemoveChangedListener(screenListener_);
}

// During a walk the new entry waits in a second list, since growing the list under the loop would
// invalidate the loop's references. Such a callback first runs in the next walk.
TouchManager::CallbackId TouchManager::Callbacks::Add(CallbackId id, TouchCallback callback) {
  (walking ? added : list).emplace_back(id, std::move(callback));
  return id;
}

// Pending entries go first, so a callback added and removed within one walk never runs. Id 0 marks
// a dead entry that the walk skips, so 0 must never be handed out as a real id.
void TouchManager::Callbacks::Remove(CallbackId id) {
  std::erase_if(added, [id](const auto& entry) { return entry.first == id; });
  for (auto& entry : list)
    if (entry.first == id) entry.first = 0;  // a tombstone: the function may be running
  if (!walking) Settle();
}

// Must not run during a walk. Dead entries leave before the pending ones are appended, and the
// call order stays the order of registration.
void TouchManager::Callbacks::Settle() {
  std::erase_if(list, [](const auto& entry) { return entry.first == 0; });
  for (auto& entry : added) list.push_back(std::move(entry));
  added.clear();
}

// The three lists draw ids from one counter, so an id passed to another list's remove call matches
// nothing there.
TouchManager::CallbackId TouchManager::AddOnTouchBegin(TouchCallback callback) {
  return onTouchBegin_.Add(nextCallbackId_++, std::move(callback));
}
TouchManager::CallbackId TouchManager::AddOnTouchContinues(TouchCallback callback) {
  return onTouchContinues_.Add(nextCallbackId_++, std::move(callback));
}
TouchManager::CallbackId TouchManager::AddOnTouchEnd(TouchCallback callback) {
  return onTouchEnd_.Add(nextCallbackId_++, std::move(callback));
}
void TouchManager::RemoveOnTouchBegin(CallbackId id) { onTouchBegin_.Remove(id); }
void TouchManager::RemoveOnTouchContinues(CallbackId id) { onTouchContinues_.Remove(id); }
void TouchManager::RemoveOnTouchEnd(CallbackId id) { onTouchEnd_.Remove(id); }

// Falls back to the main camera when rayCamera yields nothing. The result can still be null, which
// CheckForTouchableObjectHit handles.
platform::Camera* TouchManager::Camera() const {
  if (platform::Camera* camera = rayCamera.get()) return camera;
  return platform::Camera::main();
}

void TouchManager::OnInitialise() {
  Manager::OnInitialise();
  currentLayerMasks.clear();
  checkLayerMasks.clear();
  currentLayerMasks.reserve(8);
  checkLayerMasks.reserve(8);
  touches.fill(nullptr);
  Listen<framework::NotificationAssetSceneLoaded>(
      this, [this](const framework::NotificationAssetSceneLoaded& n) { AssetSceneLoadedListener(n); });
  Listen<framework::NotificationAssetSceneUnloaded>(
      this, [this](const framework::NotificationAssetSceneUnloaded& n) { AssetSceneUnloadedListener(n); });
  ResetTouchOffset();
  // Measured now and again on every screen change; the detection and gesture steps copy the values
  // into the records they update.
  auto measure = [](ScreenFacts& facts) {
    facts.inchesPerPixel = framework::ScreenSizeHelper::ConvertPixelsToInches(1.f);
    facts.width = framework::ScreenSizeHelper::ScreenResolution().x;
  };
  measure(*screen_);
  // The check for 0 keeps a repeated initialisation from adding a second listener.
  if (platform::Engine* engine = platform::Engine::TryCurrent(); engine && screenListener_ == 0) {
    // The listener holds the facts weakly and does not capture the manager, so a screen change
    // that comes after the facts are gone does nothing.
    std::weak_ptr<ScreenFacts> facts = screen_;
    screenListener_ = engine->Device().Screen().AddChangedListener([facts, measure](const platform::Screen&) {
      if (auto live = facts.lock()) measure(*live);
    });
  }
}

void TouchManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  CacheInputHandlers();
}

// Rebuilt on each activation. If the owner is not a full Initialiser the list stays empty, and
// IsUiTouched then relies on the pointer query alone. Each handler is stored beside a reference to
// its manager, which lets IsUiTouched notice that the manager has been destroyed.
void TouchManager::CacheInputHandlers() {
  inputHandlers_.clear();
  framework::IInitialiser* owner = initialiser();
  auto* full = dynamic_cast<framework::Initialiser*>(owner);
  if (full == nullptr) return;
  for (IInputHandlerManager* handler : full->GetManagerImplementerList<IInputHandlerManager>())
    if (auto* manager = dynamic_cast<framework::BaseManager*>(handler))
      inputHandlers_.emplace_back(platform::Ref<framework::BaseManager>(manager), handler);
}

void TouchManager::AssetSceneLoadedListener(const framework::NotificationAssetSceneLoaded& notification) {
  RegisterScene(notification.loadedScene);
}

// A component stands for its whole scene object, so registering one brings in every touchable
// found on that object and its children. Null and other kinds of object are ignored.
void TouchManager::RegisterAsset(platform::Object* object) {
  if (object == nullptr) return;
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) {
    RegisterChildTouchableObjects(*sceneObject);
  } else if (auto* component = dynamic_cast<platform::Component*>(object)) {
    RegisterChildTouchableObjects(component->sceneObject());
  }
}

void TouchManager::DeregisterAsset(platform::Object* object) {
  if (object == nullptr) return;
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) {
    ReleaseChildTouchableObjects(*sceneObject);
  } else if (auto* component = dynamic_cast<platform::Component*>(object)) {
    ReleaseChildTouchableObjects(component->sceneObject());
  }
}

void TouchManager::RegisterScene(const std::shared_ptr<framework::IScene>& scene) {
  if (!scene) return;
  for (platform::SceneObject* root : scene->RootSceneObjectList()) RegisterChildTouchableObjects(*root);
}

void TouchManager::RegisterChildTouchableObjects(platform::SceneObject& object) {
  std::vector<TouchableObject*> found;
  object.GetComponentsInChildren<TouchableObject>(found, true);
  for (TouchableObject* touchable : found) {
    RegisterManagedBehaviour<TouchManager>(touchable);
    platform::Ref<TouchableObject> ref(touchable);
    // An object can arrive both with its scene and through RegisterAsset; the search keeps it from
    // being listed, and so touched, twice. The order of this list is the order in which hits are
    // handled.
    if (std::find(touchables_.begin(), touchables_.end(), ref) == touchables_.end()) touchables_.push_back(ref);
  }
  UpdateLayerMasks();
}

void TouchManager::ReleaseChildTouchableObjects(platform::SceneObject& object) {
  std::vector<TouchableObject*> found;
  object.GetComponentsInChildren<TouchableObject>(found, true);
  for (TouchableObject* touchable : found) UnregisterTouchableObject(touchable);
  UpdateLayerMasks();
}

// Can be called by a listener while CheckForTouchableObjectHit is walking touchables_, which is
// why that loop goes by index and checks its entry again.
void TouchManager::UnregisterTouchableObject(TouchableObject* touchableObject) {
  if (touchableObject == nullptr) return;
  const platform::Ref<TouchableObject> ref(touchableObject);
  std::erase(touchables_, ref);
  ReleaseManagedObject(framework::ManagedHandle(touchableObject));
  UpdateLayerMasks();
}

// Keeps one entry per distinct mask: touchables with masks 1, 4 and 1 leave 1 and 4, so a touch
// costs two ray casts instead of three. Call it after any change to touchables_.
void TouchManager::UpdateLayerMasks() {
  currentLayerMasks.clear();
  // Destroyed touchables are dropped here rather than reached later.
  std::erase_if(touchables_, [](const platform::Ref<TouchableObject>& t) { return !t; });
  for (const auto& touchable : touchables_) {
    const std::int32_t mask = touchable->TouchLayerMask();
    if (std::find(currentLayerMasks.begin(), currentLayerMasks.end(), mask) == currentLayerMasks.end())
      currentLayerMasks.push_back(mask);
  }
}

bool TouchManager::IsUiTouched(int pointerId) {
  // The handler is a raw pointer, so its manager's reference is tested before the call.
  for (const auto& [manager, handler] : inputHandlers_)
    if (manager && handler->IsHandlingInput(pointerId)) return true;
  return platform::PointerOverInterface::IsPointerOverObject(pointerId);
}

void TouchManager::UpdateTouchDetection() {
  platform::InputSim& input = platform::Engine::Current().Input();
  // Touches beyond maxTouches are ignored for the frame.
  touchesCount = std::min(input.touchCount(), maxTouches);

  // Every engine touch finds its record by finger id before any slot is
  // written, so one finger's record never overwrites another's mid-touch.
  for (int i = 0; i < touchesCount; ++i) {
    const int fingerId = input.GetTouch(i).fingerId;
    lookedUp_[std::size_t(i)] = nullptr;
    // Matching by finger id lets a record follow its finger between slots: when finger 0 is gone,
    // finger 1 moves from index 1 to index 0 and keeps its start position. Slots past touchesCount
    // are searched too, so a returning finger id can find its earlier record, which Began then
    // resets.
    for (TouchData* record : touches)
      if (record != nullptr && record->FingerId == fingerId) {
        lookedUp_[std::size_t(i)] = record;
        break;
      }
  }
  for (int i = 0; i < touchesCount; ++i) {
    const platform::Touch& touch = input.GetTouch(i);
    const bool isOverUi = IsUiTouched(touch.fingerId);
    // A finger over the interface cancels a pending tap on a touchable, whichever finger it is.
    if (isOverUi) validSingleTapObjectAndLift = false;
    // A reference into lookedUp_, so a record picked from the pool for this touch is at once seen
    // as taken by the touches after it.
    TouchData*& record = lookedUp_[std::size_t(i)];
    if (record == nullptr) {
      // A fresh record from the pool: one held by no slot and no other touch.
      for (auto& candidate : records_) {
        TouchData* c = candidate.get();
        const bool inSlot = std::find(touches.begin(), touches.end(), c) != touches.end();
        const bool lookedUp = std::find(lookedUp_.begin(), lookedUp_.begin() + touchesCount, c) !=
                              lookedUp_.begin() + touchesCount;
        if (!inSlot && !lookedUp) {
          record = c;
          break;
        }
      }
      // The least recently used free record goes to the back.
      auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.get() == record; });
      // The search above starts at the front, so moving the chosen record to the back makes it the
      // last to be picked again. Only the owning pointers move, not the records.
      std::rotate(it, it + 1, records_.end());
      *record = TouchData(touch, touchOffset_, isOverUi);
      // Follows the assignment because that has just put the scale back to 0.
      record->SetInchesPerPixel(screen_->inchesPerPixel);
    } else {
      // Comes before the refresh, whose movement check already uses the scale.
      record->SetInchesPerPixel(screen_->inchesPerPixel);
      record->UpdateTouchData(touch, touchOffset_, isOverUi);
    }
  }
  for (int i = 0; i < touchesCount; ++i) touches[std::size_t(i)] = lookedUp_[std::size_t(i)];

  // The counts overlap: fingers in Began, Moved and Ended give two active and one persistent, with
  // both touchesAdded and touchesRemoved true.
  activeTouchesCount = persistentTouchesCount = 0;
  touchesAdded = touchesRemoved = false;
  nonNullTouches.clear();
  for (int i = 0; i < touchesCount; ++i) {
    TouchData* t = touches[std::size_t(i)];
    nonNullTouches.push_back(t);
    if (IsBegan(t->Phase)) touchesAdded = true;
    if (IsLifted(t->Phase)) touchesRemoved = true;
    if (IsActivePhase(t->Phase)) ++activeTouchesCount;
    if (IsPersistentPhase(t->Phase)) ++persistentTouchesCount;
  }
}

void TouchManager::HandleTouchEvent(Callbacks& callbacks, bool (*phasePredicate)(TouchPhase)) {
  if (callbacks.list.empty()) return;
  // A guard object, so the walking mark is cleared and pending changes are merged even when a
  // callback throws.
  struct Walk {
    Callbacks& c;
    explicit Walk(Callbacks& callbacks) : c(callbacks) { c.walking = true; }
    ~Walk() {
      c.walking = false;
      c.Settle();
    }
  } walk(callbacks);
  int visited = 0;
  for (TouchData* t : nonNullTouches) {
    if (visited++ >= touchesCount) break;
    if (!phasePredicate(t->Phase)) continue;
    // An entry removed by an earlier callback has id 0 by now and is passed over, also for the
    // remaining touches.
    for (auto& [id, callback] : callbacks.list)
      if (id != 0) callback(*t);
  }
}

// The records point at one another with raw pointers, so they are released as a set.
void TouchManager::DropGestures() {
  tiltData.reset();
  zoomData.reset();
  rotateData.reset();
}

// Needs two persistent fingers, then reads the first two active slots in slot order. All three
// records are created or updated before the first notification goes out, so a listener to any of
// them sees this frame's values.
void TouchManager::UpdateTiltZoomRotate() {
  if (persistentTouchesCount < 2) {
    DropGestures();
    return;
  }
  TouchData* first = nullptr;
  TouchData* second = nullptr;
  for (TouchData* t : touches) {
    if (t == nullptr || !IsActivePhase(t->Phase)) continue;
    if (first == nullptr) {
      first = t;
    } else {
      second = t;
      break;
    }
  }
  if (first == nullptr || second == nullptr) return;
  const Vector2 a = first->Position;
  const Vector2 b = second->Position;
  // On the gesture's first frame the records are only created: their deltas are zero and their
  // sibling pointers are null. The siblings are linked on the next frame's updates.
  if (tiltData) {
    tiltData->UpdateTilt(a, b, zoomData.get(), rotateData.get());
  } else {
    tiltData = std::make_shared<InputTiltData>(a, b);
  }
  if (zoomData) {
    zoomData->UpdateZoom(Vector3(a.x, a.y, 0), Vector3(b.x, b.y, 0), tiltData.get(), rotateData.get());
  } else {
    zoomData = std::make_shared<InputZoomData>(Vector3(a.x, a.y, 0), Vector3(b.x, b.y, 0));
  }
  if (rotateData) {
    rotateData->SetScreenWidth(screen_->width);
    rotateData->UpdateRotate(a, b, tiltData.get(), zoomData.get());
  } else {
    rotateData = std::make_shared<InputRotateData>(a, b);
    // The constructor has taken its first reading from the screen itself; the cached width serves
    // the later updates.
    rotateData->SetScreenWidth(screen_->width);
  }
  Trigger(NotificationInputTilt(tiltData));
  Trigger(NotificationInputZoom(zoomData));
  Trigger(NotificationInputRotate(rotateData));
}

// Needs exactly one touch. The flag is set on landing and used up on lifting, and a second finger
// landing clears it, so only an unmoved single tap is reported. A cancelled touch reports nothing.
void TouchManager::HandleSingleUiTouch() {
  if (touchesCount != 1) return;
  TouchData* t = touches[0];
  if (IsBegan(t->Phase)) validSingleUiTapAndLift = true;
  if (t->Phase == TouchPhase::Ended && validSingleUiTapAndLift && !t->HasBeenIntentionallyMovedDuringLifespan) {
    Trigger(NotificationSingleUiTouchAndLift(t));
    validSingleUiTapAndLift = false;
  }
}

// Touchables without a linked behaviour raise nothing. The notification is made either for the
// linked behaviour itself or for the parent class the touchable names.
void TouchManager::RaiseForLinked(TouchableObject& touchable, bool touchDown) {
  framework::FrameworkBehaviour* linked = touchable.LinkedBehaviour();
  if (linked == nullptr) return;
  std::unique_ptr<framework::BaseNotification> made;
  if (touchDown) {
    made = touchable.CastEventToParentClass()
               ? NotificationTouchDownOnTouchableObjectCarrier::CreateNotificationFromParentName(
                     linked, touchable.ParentClassName())
               : NotificationTouchDownOnTouchableObjectCarrier::CreateNotification(linked);
  } else {
    made = touchable.CastEventToParentClass()
               ? NotificationTouchableObjectTouchedCarrier::CreateNotificationFromParentName(
                     linked, touchable.ParentClassName())
               : NotificationTouchableObjectTouchedCarrier::CreateNotification(linked);
  }
  Trigger(*made);
}

void TouchManager::Interact(TouchableObject& touchable, TouchData& touch, const platform::RayHit& hit) {
  framework::FrameworkBehaviour* linked = touchable.LinkedBehaviour();
  if (linked == nullptr) return;
  // The extended interface is tried first, so a behaviour offering both gets the touch and the hit
  // rather than the bare call. The notification is the fallback for a behaviour with neither.
  if (auto* extended = dynamic_cast<ITouchableBehaviourExtended*>(linked)) {
    extended->OnTouched(TouchableBehaviourData(&touch, hit, false));
  } else if (auto* plain = dynamic_cast<ITouchableBehaviour*>(linked)) {
    plain->OnTouched();
  } else {
    RaiseForLinked(touchable, false);
  }
}

// Casts one ray per distinct mask and handles the touchables tied to the collider that was hit.
// Several may share a collider, and each of them is handled. Without a camera it returns what has
// been gathered so far.
TouchManager::TouchedObjectsInfo TouchManager::CheckForTouchableObjectHit(TouchData& touch,
                                                                         bool forceMatchingTouchAndLift) {
  TouchedObjectsInfo result;
  // A copy: listeners may register or release touchables meanwhile.
  checkLayerMasks = currentLayerMasks;
  platform::Camera* rayFrom = nullptr;
  platform::Ray ray;
  for (const std::int32_t mask : checkLayerMasks) {
    platform::Camera* camera = Camera();
    if (camera == nullptr) return result;
    // The same camera gives the same ray: it is built once, not once per mask.
    if (camera != rayFrom) {
      ray = camera->ScreenPointToRay(Vector3(touch.Position.x, touch.Position.y, 0));
      rayFrom = camera;
    }
    platform::RayHit hit;
    if (!platform::Physics::CastRay(ray, hit, platform::Physics::kInfinity, mask)) continue;
    // By index over the registration order; entries added meanwhile are seen,
    // destroyed ones are skipped.
    for (std::size_t i = 0; i < touchables_.size(); ++i) {
      TouchableObject* touchable = touchables_[i].get();
      if (touchable == nullptr || touchable->manager() != this) continue;
      // The masks must be equal, not merely overlap, so a touchable answers only to the cast made
      // for its own mask and is not handled again for another.
      const bool linked = touchable->IsLinkedToCollider(hit.collider) && touchable->TouchLayerMask() == mask;
      if (!linked) continue;
      // A touchable that acts on lifting needs the tap flag, which Tick sets when the finger lands
      // on a touchable and clears on movement or a second finger. The touchable can waive this,
      // and so can the caller through forceMatchingTouchAndLift.
      bool tapAllowed = true;
      if (touchable->ValidTouchPhase() == TouchPhase::Ended && !touchable->DoesNotRequireSingleTapAndLift())
        tapAllowed = validSingleTapObjectAndLift || forceMatchingTouchAndLift;
      if (IsBegan(touch.Phase)) RaiseForLinked(*touchable, true);
      // A listener to the touch-down notification may have released or destroyed this touchable or
      // shifted the list, so the entry is compared again before it is used.
      if (touchables_.size() <= i || touchables_[i].get() != touchable) continue;
      if (tapAllowed && touch.Phase == touchable->ValidTouchPhase() &&
          touchable->ValidTouchMode() != TouchableObject::TouchMode::Pressure) {
        const float now = platform::Time::TimeSinceStart();
        // The first tap only stores its time. With a threshold of 0.5 and a first tap at 10.0, a
        // tap at 10.3 compares 9.8 with 10.0 and interacts, while one at 11.0 compares 10.5 and
        // counts as a new first tap.
        if (touchable->RequiresDoubleTap() && now - doubleTapTimeThreshold > touchable->LastValidInteractionTime()) {
          touchable->SetLastValidInteractionTime(now);
        } else {
          Interact(*touchable, touch, hit);
        }
      }
      // Reported even when the phase or tap rule held back the interaction; that is how a landing
      // finger marks a touchable that acts on lifting.
      result.hasTouchedObject = true;
      result.AddTouchedTouchableObject(touchable, hit);
    }
  }
  return result;
}

void TouchManager::Tick() {
  UpdateTouchDetection();

  TouchData* first = touchesCount > 0 ? touches[0] : nullptr;
  // True while the first finger has not left the interface since it landed. It sends the whole
  // frame down the interface path, with no hit tests, gestures or swipes.
  const bool interfaceFirst = first != nullptr && first->HasAlwaysBeenOverUi;
  if (interfaceFirst && touchesCount == 1) {
    if (IsBegan(first->Phase)) {
      Trigger(NotificationFirstTouchBegunOverUi(first));
    } else if (first->Phase != TouchPhase::Ended) {
      Trigger(NotificationSingleTouchContinuesOverUi(first));
    }
  }

  if (touchesRemoved) {
    // Listeners get a pointer to the manager's own list, which the next Tick clears and refills.
    Trigger(NotificationTouchedLifted(&nonNullTouches));
    HandleTouchEvent(onTouchEnd_, IsLifted);
  }
  if (activeTouchesCount > 0) {
    Trigger(NotificationIsTouchingScreen());
    HandleTouchEvent(onTouchContinues_, IsPersistentPhase);
  }
  // The time is sent before this frame is added, so at 0.02 seconds a frame the values after a
  // touch run 0, 0.02, 0.04. The frame of the last lift already counts as untouched. Unscaled time
  // keeps the count independent of the game's time scale.
  if (activeTouchesCount == 0) {
    Trigger(NotificationNoTouches(inactivityTime));
    inactivityTime += platform::Time::UnscaledDeltaTime();
  } else {
    inactivityTime = 0;
  }

  if (touchesAdded && (!interfaceFirst || activeTouchesCount > 1)) {
    HandleTouchEvent(onTouchBegin_, IsBegan);
    if (activeTouchesCount > 1) {
      // A second finger ends every pending tap; the flags are set again only when a later touch
      // lands alone.
      validSingleTapObjectAndLift = validSingleTapAndLift = validSingleUiTapAndLift = false;
      Trigger(NotificationAdditionalTouchBegun(&nonNullTouches));
    }
  }

  if (!interfaceFirst) {
    if (activeTouchesCount == 1) {
      TouchData* t = touches[0];
      // Cleared before the hit test below, so a finger that has moved can no longer pass as a tap
      // there.
      if (t->HasBeenIntentionallyMovedDuringLifespan) validSingleTapAndLift = validSingleTapObjectAndLift = false;
      if (!IsBegan(t->Phase) && t->Phase != TouchPhase::Ended) {
        const TouchedObjectsInfo result = CheckForTouchableObjectHit(*t, false);
        // The result is a local, so its pointer is good only during this call.
        Trigger(NotificationSingleTouchContinues(t, &result));
      }
    }
    // Sent from one persistent finger upwards, in spite of its name.
    if (persistentTouchesCount > 0) Trigger(NotificationMultiTouchContinues(&nonNullTouches));
    UpdateTiltZoomRotate();
  }

  // Stands outside the block above because UpdateTiltZoomRotate is skipped on the interface path,
  // where an ended gesture has to be dropped as well.
  if (persistentTouchesCount < 2) DropGestures();

  if (interfaceFirst) {
    HandleSingleUiTouch();
    validSingleTapObjectAndLift = false;
  } else if (touchesCount == 1) {
    TouchData* t = touches[0];
    if (IsBegan(t->Phase)) {
      // A new record instead of a cleared one, since a listener may still hold the last swipe.
      swipeData = std::make_shared<InputSwipeData>();
      swipeData->touchPositions.push_back(t->Position);
      swipeData->swipeTimer = 0;
      const TouchedObjectsInfo result = CheckForTouchableObjectHit(*t, false);
      // Set after the hit test, whose result it depends on, and read again when the finger lifts.
      if (result.hasTouchedObject) validSingleTapObjectAndLift = true;
      Trigger(NotificationFirstTouchBegun(t, &result));
      // A lone first touch is announced as an additional touch too.
      Trigger(NotificationAdditionalTouchBegun(&nonNullTouches));
      validSingleTapAndLift = true;
    } else if (t->Phase == TouchPhase::Moved && swipeData->swipeTimer < InputSwipeData::SwipeDuration) {
      swipeData->touchPositions.push_back(t->Position);
    }
    CheckPressureTouch(*t);
    if (t->Phase == TouchPhase::Ended) {
      const TouchedObjectsInfo result = CheckForTouchableObjectHit(*t, false);
      // Movement is tested here as well as through the flag: on the lifting frame no touch is
      // active, so the clearing step above did not run.
      if (validSingleTapAndLift && !t->HasBeenIntentionallyMovedDuringLifespan)
        Trigger(NotificationSingleTouchAndLift(t, result.hasTouchedObject));
      const auto& samples = swipeData->touchPositions;
      // Uses only the first two samples, the landing point and the first move. From (100, 100) to
      // (120, 104) is about 20.4 pixels, above 15, so a lift within 0.3 seconds is a swipe, here
      // to the right.
      if (swipeData->swipeTimer < InputSwipeData::SwipeDuration && samples.size() >= 2 &&
          Vector2::Distance(samples[0], samples[1]) > InputSwipeData::SwipeDistance)
        Trigger(NotificationInputSwipe(swipeData));
    }
    // Added last, so the lifting frame's own time does not count against the swipe.
    swipeData->swipeTimer += platform::Time::DeltaTime();
  }
}

}  // namespace tv::media
