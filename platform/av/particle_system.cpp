/*
 * Simulates particles as counted batches with a birth time, without tracking single particles. The
 * pass calls AdvanceFrame for its listed systems in the media phase; that step emits whole
 * particles from an accumulated fraction, moves the system's own clock and drops dead batches.
 * Play, Stop, Pause and Clear act on one system or on all in its subtree. A stopped system stays
 * in the pass so its last particles can die out; disabling it takes it off and clears it.
 */
#include "platform/av/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::ParticleMinMax, void, "Engine", TV_STRUCT)
  TV_FIELD(constantMin)
  TV_FIELD(constantMax)
TV_TYPE_END

TV_TYPE(tv::platform::ParticleSystem::MainModule, void, "Engine", TV_STRUCT, TV_NESTED_IN(ParticleSystem))
  TV_FIELD(duration)
  TV_FIELD(loop)
  TV_FIELD(playOnAwake)
  TV_FIELD(startLifetime)
  TV_FIELD(startSpeed)
  TV_FIELD(startColor)
  TV_FIELD(simulationSpeed)
  TV_FIELD(useUnscaledTime)
TV_TYPE_END

TV_TYPE(tv::platform::ParticleSystem::EmissionModule, void, "Engine", TV_STRUCT, TV_NESTED_IN(ParticleSystem))
  TV_FIELD(enabled)
  TV_FIELD(rateOverTime)
TV_TYPE_END

TV_TYPE(tv::platform::ParticleSystem, tv::platform::Behaviour, "Engine")
  TV_FIELD(main)
  TV_FIELD(emission)
TV_TYPE_END

ParticleSystem::~ParticleSystem() {
  if (Engine* engine = Engine::TryCurrent()) {
    // The pass holds raw pointers, so a system must leave it before it dies. The lookup does not
    // create a pass where there is none.
    if (auto* pass = engine->FindService<ParticleSystemPass>()) pass->Remove(*this);
  }
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& act) {
  if (!withChildren) {
    act(*this);
    return;
  }
  // Component order on each object, depth-first, this object first; no list is built.
  sceneObject().ForEachInSubtree(
      [&](SceneObject& object) {
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
          if (auto* system = dynamic_cast<ParticleSystem*>(object.GetComponentAt(i))) act(*system);
        }
      },
      true);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) { s.StopOne(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Stopped systems are left alone; marking them paused would let a later Play resume them
    // instead of starting a new cycle.
    if (s.state_ == State::Playing) s.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // State and emission are untouched, so a playing system goes on to emit new particles. The
    // fraction saved towards the next particle is dropped too.
    s.recent_.clear();
    s.aliveUntil_ = -1;
    s.pending_ = 0;
  });
}

void ParticleSystem::PlayOne() {
  if (state_ == State::Playing) return;
  // Resuming keeps the clock, the cycle position and the batches as they were when paused.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  // From stopped (live particles of an earlier play may still be dying out).
  const double carried = HasLiveParticles() ? aliveUntil_ - clock_ : -1;
  if (carried > 0) {
    // The clock restarts at 0, so old births are shifted to keep their age. At clock 5, a batch
    // born at 4 that lives until 6 becomes one born at -1 that lives until 1.
    for (Batch& b : recent_) b.at -= clock_;
  } else {
    recent_.clear();
  }
  clock_ = 0;
  aliveUntil_ = carried > 0 ? carried : -1;
  cycleTime_ = 0;
  pending_ = 0;
  emittedWhole_ = 0;
  emitting_ = true;
  state_ = State::Playing;
  // An inactive system is not listed here; OnEnable adds it when it is switched on.
  if (Engine* engine = Engine::TryCurrent(); engine && isActiveAndEnabled()) ParticleSystemPass::Of(*engine).Add(*this);
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
  emitting_ = false;
  pending_ = 0;
  // AdvanceFrame skips paused systems but not stopped ones, so after a plain stop the remaining
  // particles still age and die.
  state_ = State::Stopped;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
    recent_.clear();
    aliveUntil_ = -1;
  }
}

// A paused system whose cycle has not ended still counts as emitting, and so as alive.
bool ParticleSystem::isEmitting() const { return state_ != State::Stopped && emitting_; }

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (isEmitting() || HasLiveParticles()) return true;
  if (!withChildren) return false;
  bool alive = false;
  sceneObject().ForEachInSubtree(
      [&](SceneObject& object) {
        // The walk itself is not broken off; once one is found, the remaining objects are passed
        // over.
        if (alive) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
          auto* system = dynamic_cast<const ParticleSystem*>(object.GetComponentAt(i));
          if (system && (system->isEmitting() || system->HasLiveParticles())) alive = true;
        }
      },
      true);
  return alive;
}

int ParticleSystem::particleCount() const {
  const double lifetime = std::max(0.f, main.startLifetime.constantMax);
  int64_t count = 0;
  for (const Batch& b : recent_) {
    // A batch born at 2 with lifetime 3 counts while the clock is below 5 and is dead at exactly
    // 5. Dead batches are filtered here because a lifetime changed since the last step may have
    // outdated the list.
    if (b.at + lifetime > clock_) count += b.count;
  }
  // Summed in 64 bits and capped, so the result fits an int.
  return int(std::min<int64_t>(count, 1'000'000'000));
}

float ParticleSystem::LongestDuration(const SceneObject& root) {
  float longest = 0.f;
  root.ForEachInSubtree(
      [&](SceneObject& object) {
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
          if (auto* system = dynamic_cast<const ParticleSystem*>(object.GetComponentAt(i))) {
            longest = std::max(longest, system->TotalDuration());
          }
        }
      },
      true);
  // 0 when the subtree holds no particle system.
  return longest;
}

void ParticleSystem::AdvanceFrame(float gameDelta, float unscaledDelta) {
  if (state_ == State::Paused) return;
  const double speed = std::max(0.f, main.simulationSpeed);
  const double dt = double(main.useUnscaledTime ? unscaledDelta : gameDelta) * speed;
  // Written as a negation so that a step that is not a number is turned away along with zero and
  // negative ones.
  if (!(dt > 0)) return;
  const double lifetime = std::max(0.f, main.startLifetime.constantMax);

  if (state_ == State::Playing && emitting_) {
    // The part of this step that still lies inside the emission cycle.
    double emitFor = dt;
    // With duration 1, cycle time 0.9 and a step of 0.25, only the remaining 0.1 emits, so a long
    // frame does not make a one-shot system emit too much.
    if (!main.loop) emitFor = std::clamp(double(main.duration) - cycleTime_, 0.0, dt);
    const double rate = emission.enabled ? double(emission.rateOverTime.constantMax) : 0.0;
    if (rate > 0 && emitFor > 0) {
      // The fraction is carried between frames: rate 10 over 0.25 seconds gives 2.5, so 2 are born
      // now and 0.5 waits. Low rates thus still emit at any frame rate.
      pending_ += rate * emitFor;
      // Frame times summed in binary fall a hair short of whole seconds.
      const double whole = std::floor(pending_ + 1e-9);
      // The small nudge can round up past the real sum, which would leave a tiny negative
      // remainder without the max.
      pending_ = std::max(0.0, pending_ - whole);
      if (whole > 0) {
        // Bounded before the cast, because converting a double too large for the integer type is
        // undefined.
        const auto n = int64_t(std::min(whole, 1e15));
        emittedWhole_ += n;
        // The whole batch shares one birth time, the end of the emitting part of this step. It is
        // relative to the clock before the step, so the clock moves only afterwards.
        const double at = clock_ + emitFor;
        recent_.push_back({at, n});
        aliveUntil_ = std::max(aliveUntil_, at + lifetime);
      }
    }
    cycleTime_ += dt;
    if (main.loop) {
      // Looping keeps the overshoot: cycle time 1.1 with duration 1 goes on from about 0.1.
      if (main.duration > 0) cycleTime_ = std::fmod(cycleTime_, double(main.duration));
    } else if (cycleTime_ >= double(main.duration) - 1e-9) {
      cycleTime_ = main.duration;
      // Only emission ends here; the state stays playing until the last particles have died.
      emitting_ = false;
    }
  }
  clock_ += dt;

  // Forget batches whose particles have died; erasing from the front keeps the capacity.
  const auto dead = std::find_if(recent_.begin(), recent_.end(), [&](const Batch& b) { return b.at + lifetime > clock_; });
  // Births are added in time order and share one lifetime, so the dead batches all sit before the
  // first living one. When none lives, the whole list is erased.
  if (dead != recent_.begin()) recent_.erase(recent_.begin(), dead);

  // A one-shot play is over once emission ended and its last particle died.
  if (state_ == State::Playing && !emitting_ && !HasLiveParticles()) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
  // Listed even without playOnAwake, so the system is already in the pass when it is played later.
  if (Engine* engine = Engine::TryCurrent()) ParticleSystemPass::Of(*engine).Add(*this);
  if (main.playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) ParticleSystemPass::Of(*engine).Remove(*this);
  // An object switched off loses its particles; switched on again it starts afresh.
  StopOne(ParticleSystemStopBehavior::StopEmittingAndClear);
}

ParticleSystemPass& ParticleSystemPass::Of(Engine& engine) {
  if (auto* pass = engine.FindService<ParticleSystemPass>()) return *pass;
  return engine.AddService(std::make_unique<ParticleSystemPass>(engine));
}

ParticleSystemPass::ParticleSystemPass(Engine& engine) : engine_(engine) {
  // Registered once, in the constructor. The hook keeps a pointer to this pass.
  engine_.AddPhaseHook(Phase::AnimationMedia, [this] { Run(); });
}

void ParticleSystemPass::Add(ParticleSystem& system) {
  // Both OnEnable and PlayOne add a system; a second entry would advance it twice per frame.
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void ParticleSystemPass::Remove(ParticleSystem& system) {
  auto it = std::find(systems_.begin(), systems_.end(), &system);
  if (it == systems_.end()) return;
  // During the pass the slot is only emptied, so the walk's indices stay right.
  if (running_) {
    *it = nullptr;
  } else {
    systems_.erase(it);
  }
}

void ParticleSystemPass::Run() {
  const FrameTimes& times = engine_.Times();
  running_ = true;
  // Systems added by another's step wait for the next frame.
  const std::size_t count = systems_.size();
  // Walked by index because an added system may make the vector reallocate during the loop.
  // Removed ones leave a null slot, which is skipped.
  for (std::size_t i = 0; i < count; ++i) {
    if (ParticleSystem* s = systems_[i]) s->AdvanceFrame(float(times.deltaTime), float(times.unscaledDeltaTime));
  }
  running_ = false;
  // Closes the slots emptied during the walk, now that no index depends on them.
  std::erase(systems_, nullptr);
}

}  // namespace tv::platform
