/*
 * Drives the avatar's model, animation and particles, and reports fans in reach. ApplySkinModel
 * replaces the skin model and its animator together, and the mount routines look the model up
 * again after each wait, so a swap during a flip or dismount carries on with the new model.
 * ToggleSpeedboost sets the mounted flag, and ApplySkinModel reads it to give a new model the
 * riding pose. The boost run has a flag of its own, which holds the movement blend until
 * StopSteroidMode clears it.
 */
#include "game/avatar/player_avatar_controller.hpp"

#include <algorithm>

#include "game/avatar/avatar_log.hpp"
#include "platform/anim/animator.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/physics.hpp"

namespace tv::game {

using platform::Quaternion;
using platform::Vector3;

TV_TYPE(tv::game::PlayerAvatarController, tv::platform::Behaviour, "Game")
  TV_FIELD(productProcessedParticles)
  TV_FIELD(tapMultiplierParticles)
  TV_FIELD(characterAnimator)
  TV_FIELD(currentSkinObject)
TV_TYPE_END

namespace {

constexpr const char* kMovementBlend = "MovementBlend";
constexpr const char* kDanceMode = "DanceMode";
constexpr const char* kStartMounted = "StartMounted";
constexpr const char* kThrow = "Throw";
constexpr const char* kMountTag = "Mount";
// Lands on the mount as it arrives (it needs 1.5 s from z 20).
constexpr float kFlipDelay = 0.6f;
constexpr float kFlipSeconds = 0.4f;
constexpr float kFlipSettle = 0.5f;
constexpr float kDismountSeconds = 0.5f;
// A world position, as the flip moves the model with set_position.
const Vector3 kFlipTop{0.f, 2.6f, 0.f};
// A local rotation, shared by the end of the flip and by a skin put on while mounted.
const Vector3 kMountedYaw{0.f, 270.f, 0.f};

}  // namespace

PlayerAvatarController::~PlayerAvatarController() = default;

void PlayerAvatarController::OnStart() {
  // The tap particles run only while taps ask for them.
  UpdateTapParticles(1.f);
}

void PlayerAvatarController::RaycastForFan(Vector3 burdenFrontPosition) {
  platform::RayHit hit;
  const Vector3 origin = burdenFrontPosition - Vector3(0.f, 0.f, 1.f);
  if (!platform::Physics::CastRay(origin, Vector3(-1.f, 0.f, 0.25f), hit, kRayLength)) return;
  platform::Transform* hitTransform = hit.transform;
  if (!hitTransform) return;
  const int layer = hitTransform->sceneObject().layer();
  if (layer == kFanLayer) {
    // A fan without a model under it is a bare position, not a fan to cheer.
    if (hitTransform->childCount() == 0) return;
    // Only the latest fan is remembered, which keeps repeated hits on it from raising the event
    // again.
    if (currentFanTransform.get() == hitTransform) return;
    currentFanTransform = hitTransform;
    if (auto* animator = hitTransform->sceneObject().GetComponentInChildren<platform::Animator>()) {
      animator->SetTrigger(kThrow);
    }
    // Raised whether or not the fan has an animator to trigger.
    throwMoney(hitTransform->position());
  } else if (layer == kCrossRoadLayer) {
    RaycastForCrossRoad(*hitTransform);
  }
}

void PlayerAvatarController::UpdateTapParticles(float tapMultiplier) {
  platform::ParticleSystem* particles = tapMultiplierParticles.get();
  if (!particles) return;
  // The tap factor decays below 1 before the road controller resets it; a
  // negative rate would ask for a negative number of particles.
  particles->emission.rateOverTime = std::max(0.f, (tapMultiplier - 1.f) * kTapParticlesPerUnit);
}

void PlayerAvatarController::UpdateCharacterAnimation(float animationLevel, bool changeAnimationLevel,
                                                      float tapSpeedMultiplier) {
  float level = animationLevel;
  // Stored ahead of the boost check, so a pace change during the boost run is kept for
  // StopSteroidMode to restore. The stored value does not include the lift from taps.
  if (changeAnimationLevel) currentAnimationLevel = level;
  if (steroidModeActive) return;
  // Taps lift a slow pace: level 1 at factor 1.5 becomes 1 + 1.5 x 0.5 = 1.75, and factor 2
  // reaches 2.5. Levels of 2.5 and above ignore taps.
  if (level < 2.5f && tapSpeedMultiplier > 1.f) level = level + (2.5f - level) * (tapSpeedMultiplier - 1.f);
  if (auto* animator = characterAnimator.get()) animator->SetFloat(kMovementBlend, level);
}

void PlayerAvatarController::ProductProcessed() {
  if (auto* particles = productProcessedParticles.get()) particles->Play();
}

void PlayerAvatarController::FastRun() {
  // The blend has to be set before the flag, because UpdateCharacterAnimation returns early once
  // the flag is up. Passing false keeps the 100 out of currentAnimationLevel.
  UpdateCharacterAnimation(100.f, false, 1.f);
  steroidModeActive = true;
}

void PlayerAvatarController::StopSteroidMode() {
  // Cleared first, or the call below would return before it reaches the animator.
  steroidModeActive = false;
  UpdateCharacterAnimation(currentAnimationLevel, true, 1.f);
}

void PlayerAvatarController::ToggleSpeedboost(bool toggle) {
  if (auto* animator = characterAnimator.get()) animator->SetBool(kDanceMode, toggle);
  // Set at once rather than after the flip, so a skin applied in between already starts mounted.
  mounted = toggle;
  // A dismount while the flip is still under way must not let the flip land
  // the model on the mount afterwards (and the other way round).
  if (mountRoutine_.IsRunning()) StopRoutine(mountRoutine_);
  mountRoutine_ = StartRoutine(toggle ? DoBackFlip() : GetDownFromMount());
}

void PlayerAvatarController::ApplySkinModel(const platform::SceneObject* skinModel) {
  Vector3 keptPosition(0.f, 0.f, 0.f);
  // Without an old model the new one goes to the local origin under the avatar itself. An old
  // model hands on its local position and its parent, which is the mount while riding.
  platform::Transform* keptParent = &transform();
  if (platform::SceneObject* old = currentSkinObject.get()) {
    keptPosition = old->transform().localPosition();
    if (platform::Transform* parent = old->transform().parent()) keptParent = parent;
    platform::Destroy(old);
  }
  // Both are dropped ahead of the null check, so that neither refers to the old model when no new
  // one follows.
  currentSkinObject.reset();
  characterAnimator.reset();
  if (!skinModel) {
    AvatarLog(platform::LogType::Warning, *this, "The skin has no road model.");
    return;
  }
  platform::SceneObject* copy = platform::Instantiate(*skinModel);
  characterAnimator = copy->GetComponentInChildren<platform::Animator>();
  Vector3 yaw(0.f, 0.f, 0.f);
  if (mounted) {
    if (auto* animator = characterAnimator.get()) {
      // The new model's animator has not received what was set on the old one, so the mounted
      // state is set again.
      animator->SetTrigger(kStartMounted);
      animator->SetBool(kDanceMode, true);
    }
    yaw = kMountedYaw;
  }
  // The parent comes first, since the local rotation and position below are relative to it.
  copy->transform().SetParent(keptParent, true);
  copy->transform().set_localRotation(Quaternion::Euler(yaw));
  copy->transform().set_localPosition(keptPosition);
  currentSkinObject = copy;
}

// Waits 0.6 s, lifts the model to kFlipTop in 0.4 s and settles for 0.5 s before it hands the
// model to the mount. That is about 1.5 s, the time the mount's run takes.
platform::StepRoutine PlayerAvatarController::DoBackFlip() {
  co_yield platform::WaitSeconds{kFlipDelay};
  if (platform::SceneObject* model = currentSkinObject.get()) {
    const Vector3 start = model->transform().position();
    float elapsed = 0.f;
    while (elapsed < kFlipSeconds) {
      elapsed += platform::Time::DeltaTime();
      if (platform::SceneObject* m = currentSkinObject.get()) {
        m->transform().set_position(Vector3::Lerp(start, kFlipTop, elapsed / kFlipSeconds));
      }
      co_yield platform::NextFrame{};
    }
    if (platform::SceneObject* m = currentSkinObject.get()) m->transform().set_position(kFlipTop);
  }
  co_yield platform::WaitSeconds{kFlipSettle};
  platform::SceneObject* mountObject = platform::SceneObject::FindByTag(kMountTag);
  // Without a tagged object the model keeps its present parent and mountTransform its earlier
  // value.
  if (!mountObject) {
    AvatarLog(platform::LogType::Warning, *this, "No object is tagged \"Mount\".");
    co_return;
  }
  mountTransform = &mountObject->transform();
  if (platform::SceneObject* m = currentSkinObject.get()) {
    m->transform().SetParent(&mountObject->transform(), true);
    m->transform().set_localRotation(Quaternion::Euler(kMountedYaw));
  }
}

platform::StepRoutine PlayerAvatarController::GetDownFromMount() {
  platform::SceneObject* model = currentSkinObject.get();
  if (!model) co_return;
  // Taken off the mount before the move, so that the mount's own run no longer carries the model
  // along.
  model->transform().SetParent(&transform(), true);
  const Vector3 start = model->transform().position();
  const Vector3 origin(0.f, 0.f, 0.f);
  float elapsed = 0.f;
  while (elapsed < kDismountSeconds) {
    elapsed += platform::Time::DeltaTime();
    if (platform::SceneObject* m = currentSkinObject.get()) {
      m->transform().set_position(Vector3::Lerp(start, origin, elapsed / kDismountSeconds));
    }
    co_yield platform::NextFrame{};
  }
  // Ends exactly on the world origin, whatever ratio the last step had, and clears the mounted
  // yaw.
  if (platform::SceneObject* m = currentSkinObject.get()) {
    m->transform().set_position(origin);
    m->transform().set_localRotation(Quaternion::Euler(Vector3(0.f, 0.f, 0.f)));
  }
}

}  // namespace tv::game
