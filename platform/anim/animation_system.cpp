/*
 * Ties the animation components to the engine's frame. The constructor hooks Run into the
 * animation phase, and Run advances animators first, then clip players, then directors. Each list
 * is copied only when its turn comes, so a clip player enabled by an animator still runs in the
 * same frame, while an animator enabled by another waits for the next.
 */
#include "platform/anim/animation_system.hpp"

#include <algorithm>
#include <memory>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/anim/timeline.hpp"

namespace tv::platform {

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  if (auto* system = engine.FindService<AnimationSystem>()) return *system;
  return engine.AddService(std::make_unique<AnimationSystem>(engine));
}

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.AddPhaseHook(Phase::AnimationMedia, [this] { Run(); });
}

void AnimationSystem::Run() {
  const FrameTimes& times = engine_.Times();
  const float delta = float(times.deltaTime);
  const float unscaled = float(times.unscaledDeltaTime);
  // Each walk re-checks membership, so one removed during the pass is skipped.
  walkAnimators_.assign(animators_.begin(), animators_.end());
  for (Animator* a : walkAnimators_) {
    // The search compares pointers only, so a component that has left the list is never
    // dereferenced.
    if (std::find(animators_.begin(), animators_.end(), a) != animators_.end()) a->AdvanceFrame(delta, unscaled);
  }
  walkPlayers_.assign(players_.begin(), players_.end());
  for (ClipPlayer* p : walkPlayers_) {
    if (std::find(players_.begin(), players_.end(), p) != players_.end()) p->AdvanceFrame(delta);
  }
  walkDirectors_.assign(directors_.begin(), directors_.end());
  for (PlayableDirector* d : walkDirectors_) {
    if (std::find(directors_.begin(), directors_.end(), d) != directors_.end()) d->AdvanceFrame(times.deltaTime, times.unscaledDeltaTime);
  }
}

}  // namespace tv::platform
