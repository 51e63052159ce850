// The component a scene author puts on an object to make its colliders react
// to touches: which layers to raycast, which colliders count, in which phase
// it interacts, and which behaviour is told.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/managers/managed_object.hpp"
#include "media/touch/touch_data.hpp"
// The owner's full type: the managed base needs it.
#include "media/touch/touch_manager.hpp"
#include "platform/engine/object.hpp"
#include "platform/physics/collider.hpp"

namespace tv::media {

class TouchableObject : public framework::ManagedBehaviour<TouchManager> {
  TV_REFLECTABLE(TouchableObject);

 public:
  enum class TouchMode { NonPressure = 0, Pressure = 1, Both = 2 };
  enum class PressureTouchPhase { Began = 0, Ended = 1 };

  TouchableObject() = default;

  framework::FrameworkBehaviour* LinkedBehaviour() const { return linkedBehaviour.get(); }
  void SetLinkedBehaviour(framework::FrameworkBehaviour* behaviour) { linkedBehaviour = platform::Ref(behaviour); }
  std::int32_t TouchLayerMask() const { return touchLayerMask; }
  void SetTouchLayerMask(std::int32_t mask) { touchLayerMask = mask; }
  TouchPhase ValidTouchPhase() const { return validTouchPhase; }
  void SetValidTouchPhase(TouchPhase phase) { validTouchPhase = phase; }
  void ChangeValidTouchPhase(TouchPhase phase) { validTouchPhase = phase; }
  bool RequiresDoubleTap() const { return requiresDoubleTap; }
  void SetRequiresDoubleTap(bool value) { requiresDoubleTap = value; }
  bool DoesNotRequireSingleTapAndLift() const { return doesNotRequireSingleTapAndLift; }
  void SetDoesNotRequireSingleTapAndLift(bool value) { doesNotRequireSingleTapAndLift = value; }
  TouchMode ValidTouchMode() const { return touchMode; }
  void SetValidTouchMode(TouchMode mode) { touchMode = mode; }
  PressureTouchPhase ValidPressureTouchPhase() const { return pressureTouchPhase; }
  bool CastEventToParentClass() const { return castEventToParentClass; }
  void SetCastEventToParentClass(bool value) { castEventToParentClass = value; }
  const std::optional<std::string>& ParentClassName() const { return parentClassName; }
  void SetParentClassName(std::optional<std::string> name) { parentClassName = std::move(name); }
  float LastValidInteractionTime() const { return lastValidInteractionTime_; }
  void SetLastValidInteractionTime(float time) { lastValidInteractionTime_ = time; }

  // The working list: built from the authored array on first read, which is
  // then dropped; later reads return the same list.
  const std::vector<platform::Ref<platform::Collider>>& Colliders();
  bool IsLinkedToCollider(const platform::Collider* collider);
  void AddColliderLink(platform::Collider* collider);
  void RemoveAllColliderLinks();
  void EnableColliders(bool enable);
  void SetColliders(std::vector<platform::Ref<platform::Collider>> array);
  void SyncInspectorColliders();
  // Every collider here and below (inactive ones too) whose nearest touchable
  // object is this one.
  void CacheAllChildColliders();

 protected:
  // Authored settings.
  platform::Ref<framework::FrameworkBehaviour> linkedBehaviour;
  std::int32_t touchLayerMask = -1;
  std::optional<std::vector<platform::Ref<platform::Collider>>> colliders{std::in_place};
  TouchPhase validTouchPhase = TouchPhase::Ended;
  bool requiresDoubleTap = false;
  bool doesNotRequireSingleTapAndLift = false;
  TouchMode touchMode = TouchMode::NonPressure;
  PressureTouchPhase pressureTouchPhase = PressureTouchPhase::Began;
  bool castEventToParentClass = false;
  std::optional<std::string> parentClassName;

 private:
  float lastValidInteractionTime_ = 0;
  std::optional<std::vector<platform::Ref<platform::Collider>>> colliderList_;
};

}  // namespace tv::media
