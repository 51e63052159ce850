/*
 * Moves the companion and the mount along z with one shared routine, MoveCompanion, which takes
 * 1.5 s per run. currentCompanion is the state the methods share: a draw sets it, the animation
 * speed acts on it, and it is cleared as soon as a departure starts.
 */
#include "game/avatar/companion_controller.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/transform.hpp"

namespace tv::game {

using platform::Vector3;

TV_TYPE(tv::game::CompanionController, tv::platform::Behaviour, "Game")
  TV_FIELD(companions)
  TV_FIELD(mount)
TV_TYPE_END

namespace {

constexpr const char* kIsRunning = "isRunning";
constexpr float kSpeedDivisor = 5.f;
constexpr float kMaxAnimationSpeed = 2.f;

void PlaceAtZ(platform::Animator& runner, float z) {
  platform::Transform& t = runner.transform();
  t.set_position(Vector3(t.position().x, 0.f, z));
}

}  // namespace

void CompanionController::ToggleCompanion(bool toggle) {
  if (toggle && !currentCompanion && !companions.empty()) {
    // The last runner of the list is never drawn (a list of one gives it).
    const int count = int(companions.size());
    // Four companions give Range(0, 3) and so an index from 0 to 2.
    const int index = platform::Engine::Current().Random().Range(0, count - 1);
    currentCompanion = companions[std::size_t(index)];
    if (platform::Animator* runner = currentCompanion.get()) {
      PlaceAtZ(*runner, kEnterZ);
      runner->sceneObject().SetActive(true);
    }
  }
  // A companion already on the road is kept and runs from where it stands; without one, a call to
  // leave does nothing.
  if (currentCompanion) StartRoutine(MoveCompanion(toggle, currentCompanion));
}

void CompanionController::ToggleMount(bool toggle) {
  platform::Animator* runner = mount.get();
  if (!runner) return;
  runner->sceneObject().SetActive(toggle);
  PlaceAtZ(*runner, kEnterZ);
  StartRoutine(MoveCompanion(toggle, mount));
}

void CompanionController::SetCompanionAnimationSpeed(float speed) {
  if (platform::Animator* runner = currentCompanion.get()) {
    // A speed of 5 plays at 1, 7.5 at 1.5, and 10 or more stays at 2.
    runner->set_speed(std::min(speed / kSpeedDivisor, kMaxAnimationSpeed));
  }
}

// The runner is taken by value: the caller passes currentCompanion itself, and a reference to it
// would turn empty at the reset below.
platform::StepRoutine CompanionController::MoveCompanion(bool toggle, platform::Ref<platform::Animator> runner) {
  platform::Animator* animator = runner.get();
  if (!animator) co_return;
  const Vector3 start = animator->transform().position();
  animator->SetBool(kIsRunning, true);
  const Vector3 end(start.x, 0.f, toggle ? 0.f : kLeaveZ);
  // Clearing it now lets a new companion be drawn while this one is still running out.
  if (!toggle && runner == currentCompanion) currentCompanion.reset();
  float elapsed = 0.f;
  while (elapsed < kRunSeconds) {
    elapsed += platform::Time::DeltaTime();
    // The animator is looked up again on each pass, as it may be destroyed between frames.
    if (platform::Animator* a = runner.get()) a->transform().set_position(Vector3::Lerp(start, end, elapsed / kRunSeconds));
    co_yield platform::NextFrame{};
  }
  platform::Animator* a = runner.get();
  if (!a) co_return;
  a->transform().set_position(end);
  if (!toggle) a->sceneObject().SetActive(false);
}

}  // namespace tv::game
