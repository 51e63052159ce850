// The touch manager: once per frame, in its own component's per-frame pass, it
// refreshes up to five touch records from the engine's touches, decides
// whether the first finger belongs to the interface, raises the touch
// notifications in a fixed order, tracks a quick single-finger swipe and the
// two-finger tilt, zoom and rotate, and raycasts the lone first touch against
// the registered touchable objects. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/managers/manager.hpp"
#include "media/touch/touch_data.hpp"
#include "media/touch/touch_notifications.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"

namespace tv::framework {
class NotificationAssetSceneLoaded;
class NotificationAssetSceneUnloaded;
class IScene;
}  // namespace tv::framework

namespace tv::media {

class TouchableObject;

// A manager that claims input (the interface manager does).
class IInputHandlerManager {
  TV_REFLECTABLE(IInputHandlerManager);

 public:
  virtual ~IInputHandlerManager() = default;
  virtual bool IsHandlingInput() = 0;
  virtual bool IsHandlingInput(int pointerId) = 0;
};

class TouchManager : public framework::Manager {
  TV_REFLECTABLE(TouchManager);

 public:
  using TouchCallback = std::function<void(TouchData&)>;
  using TouchedObjectsInfo = media::TouchedObjectsInfo;

  static constexpr int maxTouches = 5;
  static constexpr float doubleTapTimeThreshold = 0.4f;
  static constexpr const char* kCategory = "TouchManager";

  TouchManager();
  ~TouchManager() override;

  // Per-touch callbacks; the id removes one.
  using CallbackId = std::uint64_t;
  CallbackId AddOnTouchBegin(TouchCallback callback);
  CallbackId AddOnTouchContinues(TouchCallback callback);
  CallbackId AddOnTouchEnd(TouchCallback callback);
  void RemoveOnTouchBegin(CallbackId id);
  void RemoveOnTouchContinues(CallbackId id);
  void RemoveOnTouchEnd(CallbackId id);

  // The ray camera while it is set and alive, else the main camera (or none).
  platform::Camera* Camera() const;
  void SetRayCamera(platform::Camera* camera) { rayCamera = platform::Ref<platform::Camera>(camera); }

  Vector2 TouchOffset() const { return touchOffset_; }
  void SetTouchOffset(Vector2 offset) { touchOffset_ = offset; }
  void ResetTouchOffset() { touchOffset_ = Vector2(); }
  bool IsPerformingMultiTouch() const { return persistentTouchesCount > 1; }

  void RegisterAsset(platform::Object* object);
  void DeregisterAsset(platform::Object* object);
  void RegisterScene(const std::shared_ptr<framework::IScene>& scene);
  void DeregisterScene(const std::shared_ptr<framework::IScene>& scene) { (void)scene; }
  void RegisterChildTouchableObjects(platform::SceneObject& object);
  void ReleaseChildTouchableObjects(platform::SceneObject& object);
  void UnregisterTouchableObject(TouchableObject* touchableObject);
  void UpdateLayerMasks();

  TouchedObjectsInfo CheckForTouchableObjectHit(TouchData& touch, bool forceMatchingTouchAndLift);
  bool IsUiTouched(int pointerId);

  // This frame's view, for tests and diagnostics.
  int TouchesCount() const { return touchesCount; }
  int ActiveTouchesCount() const { return activeTouchesCount; }
  int PersistentTouchesCount() const { return persistentTouchesCount; }
  const TouchList& NonNullTouches() const { return nonNullTouches; }
  TouchData* Slot(int index) const { return touches.at(std::size_t(index)); }
  const std::vector<std::int32_t>& CurrentLayerMasks() const { return currentLayerMasks; }
  float PressureThreshold() const { return pressureThreshold_; }

 protected:
  void OnInitialise() override;
  void OnActivate(bool firstActivation) override;
  void Tick() override;

 private:
  // Called in place, so nothing is copied per touch: changes made by a
  // callback while the list is walked wait until the walk ends.
  struct Callbacks {
    std::vector<std::pair<CallbackId, TouchCallback>> list;
    std::vector<std::pair<CallbackId, TouchCallback>> added;
    bool walking = false;
    CallbackId Add(CallbackId id, TouchCallback callback);
    void Remove(CallbackId id);
    void Settle();
  };

  void AssetSceneLoadedListener(const framework::NotificationAssetSceneLoaded& notification);
  void AssetSceneUnloadedListener(const framework::NotificationAssetSceneUnloaded& notification) { (void)notification; }
  void UpdateTouchDetection();
  void HandleTouchEvent(Callbacks& callbacks, bool (*phasePredicate)(TouchPhase));
  void UpdateTiltZoomRotate();
  void HandleSingleUiTouch();
  void CheckPressureTouch(TouchData& touch) { (void)touch; }
  void DropGestures();
  void Interact(TouchableObject& touchable, TouchData& touch, const platform::RayHit& hit);
  void RaiseForLinked(TouchableObject& touchable, bool touchDown);
  void CacheInputHandlers();

  Callbacks onTouchBegin_, onTouchContinues_, onTouchEnd_;
  CallbackId nextCallbackId_ = 1;
  platform::Ref<platform::Camera> rayCamera;
  std::shared_ptr<InputTiltData> tiltData;
  std::shared_ptr<InputZoomData> zoomData;
  std::shared_ptr<InputRotateData> rotateData;
  bool validSingleTapAndLift = false;
  bool validSingleUiTapAndLift = false;
  bool validSingleTapObjectAndLift = false;
  float inactivityTime = 0;
  // Sets in insertion order; a handful of masks at most.
  std::vector<std::int32_t> currentLayerMasks;
  std::vector<std::int32_t> checkLayerMasks;
  int touchesCount = 0;
  int activeTouchesCount = 0;
  int persistentTouchesCount = 0;
  bool touchesAdded = false;
  bool touchesRemoved = false;
  // Records live here for the manager's life; slots point into it.
  std::vector<std::unique_ptr<TouchData>> records_;
  std::array<TouchData*, maxTouches> touches{};
  std::array<TouchData*, maxTouches> lookedUp_{};
  TouchList nonNullTouches;
  Vector2 touchOffset_;
  std::shared_ptr<InputSwipeData> swipeData;
  float pressureThreshold_ = 2;
  // Touchables in registration order, weakly: a destroyed one is skipped.
  std::vector<platform::Ref<TouchableObject>> touchables_;
  // The acquired managers that claim input, looked up once per cycle.
  std::vector<std::pair<platform::Ref<framework::BaseManager>, IInputHandlerManager*>> inputHandlers_;
  // Inches per pixel and width, refreshed when the screen changes (the listener holds it
  // weakly, so it never reaches a destroyed manager).
  struct ScreenFacts {
    float inchesPerPixel = 0;
    float width = 0;
  };
  std::shared_ptr<ScreenFacts> screen_ = std::make_shared<ScreenFacts>();
  std::uint64_t screenListener_ = 0;
};

}  // namespace tv::media
