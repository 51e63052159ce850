// The running avatar of the road: finds the next fan (and crossroad) with a ray
// ahead of the burden, shows the pace through its movement blend, and plays the
// boost run, the mount and dismount and the skin swap.
#pragma once

#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Animator;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace tv::platform

namespace tv::game {

class CrossRoadTile;
class SkinData;

class PlayerAvatarController : public platform::Behaviour {
  TV_REFLECTABLE(PlayerAvatarController);

 public:
  // Layers the ray looks for: fans, and crossroad tiles.
  static constexpr int kFanLayer = 9;
  static constexpr int kCrossRoadLayer = 11;
  // The ray: from the burden's front, one unit back, aiming left and a little backwards.
  static constexpr float kRayLength = 20.f;
  // Tap particles a second per unit of tap multiplier above 1.
  static constexpr float kTapParticlesPerUnit = 50.f;

  PlayerAvatarController() = default;
  ~PlayerAvatarController() override;

  // Authored.
  platform::Ref<platform::ParticleSystem> productProcessedParticles;
  platform::Ref<platform::ParticleSystem> tapMultiplierParticles;
  // The skin model in use and its animator (the authored first look, then each skin's).
  platform::Ref<platform::Animator> characterAnimator;
  platform::Ref<platform::SceneObject> currentSkinObject;

  // Run time.
  float currentAnimationLevel = 0.f;
  bool steroidModeActive = false;
  bool mounted = false;
  platform::Ref<platform::Transform> mountTransform;
  platform::Ref<platform::Transform> currentFanTransform;
  platform::Ref<CrossRoadTile> currentCrossRoadTile;

  // A fan not reported before came into reach: its world position.
  platform::Event<platform::Vector3> throwMoney;
  // A crossroad tile not reported before came into reach.
  platform::Event<> doCrossRoad;

  void RaycastForFan(platform::Vector3 burdenFrontPosition);
  // Emission of the tap particles from the tap factor (never below zero).
  void UpdateTapParticles(float tapMultiplier);
  void UpdateCharacterAnimation(float animationLevel, bool changeAnimationLevel, float tapSpeedMultiplier);
  void ProductProcessed();
  void FastRun();
  void StopSteroidMode();
  void ToggleSpeedboost(bool toggle);
  void ApplySkin(const SkinData& skinData);
  // The swap itself, from the skin's road model (none: the old model goes and nothing replaces it).
  void ApplySkinModel(const platform::SceneObject* skinModel);

 protected:
  void OnStart() override;

 private:
  void RaycastForCrossRoad(platform::Transform& hit);
  platform::StepRoutine DoBackFlip();
  platform::StepRoutine GetDownFromMount();

  platform::RoutineHandle mountRoutine_;
};

}  // namespace tv::game
