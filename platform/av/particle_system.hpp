// Particle systems as a state model: nothing is drawn headless, but a system
// knows whether it plays, emits and still has live particles, and how many it
// has emitted, on the engine's game clock (or the unscaled one).
//
//   system->emission.rateOverTime = 40.f;   // particles a second while emitting
//   system->Play();                         // this system and those below it
//   system->Stop();                         // stops emitting; particles live out
//   system->IsAlive();                      // emitting, or particles still alive
//
// A system emits for `main.duration` seconds (forever when looping), and each
// particle lives `main.startLifetime.constantMax` seconds at most, so a
// one-shot system is over duration + that lifetime after it was played.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

class SceneObject;

// A value given as a constant or a range the engine picks from per particle.
// Assigning a float makes it a constant.
struct ParticleMinMax {
  TV_REFLECTABLE(ParticleMinMax);
  ParticleMinMax() = default;
  ParticleMinMax(float constant) : constantMin(constant), constantMax(constant) {}  // NOLINT: a float is a constant
  ParticleMinMax(float low, float high) : constantMin(low), constantMax(high) {}
  float constant() const { return constantMax; }
  bool operator==(const ParticleMinMax&) const = default;

  float constantMin = 0.f;
  float constantMax = 0.f;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Behaviour {
  TV_REFLECTABLE(ParticleSystem);

 public:
  struct MainModule {
    TV_REFLECTABLE(MainModule);
    // Seconds of one emission cycle.
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    ParticleMinMax startLifetime{5.f};
    ParticleMinMax startSpeed{5.f};
    Color startColor{1.f, 1.f, 1.f, 1.f};
    float simulationSpeed = 1.f;
    bool useUnscaledTime = false;
  };
  struct EmissionModule {
    TV_REFLECTABLE(EmissionModule);
    bool enabled = true;
    // Particles a second; zero or less emits none.
    ParticleMinMax rateOverTime{10.f};
  };

  ParticleSystem() = default;
  ~ParticleSystem() override;

  MainModule main;
  EmissionModule emission;

  // Starts (or resumes) this system, and with children every system below it.
  // Playing a system that plays already changes nothing.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Holds the clock; Play resumes.
  void Pause(bool withChildren = true);
  // Drops the live particles; emission goes on.
  void Clear(bool withChildren = true);

  // Played and not yet over (emitting, or a one-shot cycle whose particles still live).
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped && !HasLiveParticles(); }
  bool isEmitting() const;
  // Emitting or with live particles; with children, any system below counts.
  bool IsAlive(bool withChildren = true) const;

  // Seconds into the current cycle.
  float time() const { return float(cycleTime_); }
  // Particles alive now (whole particles of the emission so far, their lifetime not yet over).
  int particleCount() const;
  // Particles emitted since the system was last played from stopped.
  int64_t emittedCount() const { return emittedWhole_; }
  // Longest time one play lasts: duration plus the longest particle lifetime.
  float TotalDuration() const { return main.duration + main.startLifetime.constantMax; }
  // The longest TotalDuration of the systems on the object and below it, inactive ones included.
  static float LongestDuration(const SceneObject& root);

  // The particle pass's clock step (called once a frame for enabled systems).
  void AdvanceFrame(float gameDelta, float unscaledDelta);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& act);
  void PlayOne();
  void StopOne(ParticleSystemStopBehavior behavior);
  bool HasLiveParticles() const { return aliveUntil_ > clock_; }

  State state_ = State::Stopped;
  bool emitting_ = false;
  // The system's own clock (seconds it has run since it was played from stopped).
  double clock_ = 0;
  double cycleTime_ = 0;
  // Fractional particles carried from frame to frame.
  double pending_ = 0;
  int64_t emittedWhole_ = 0;
  // When the last emitted particle dies, on the system's clock.
  double aliveUntil_ = -1;
  // Emissions of recent frames, for the live count: (clock at emission, whole particles).
  struct Batch {
    double at;
    int64_t count;
  };
  std::vector<Batch> recent_;
};

// The particle pass of one engine: advances the enabled particle systems once a
// frame in the animation phase. Made on first use; the list only changes when a
// system is enabled or disabled.
class ParticleSystemPass final : public EngineService {
 public:
  static ParticleSystemPass& Of(Engine& engine);
  explicit ParticleSystemPass(Engine& engine);

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);

 private:
  void Run();

  Engine& engine_;
  std::vector<ParticleSystem*> systems_;
  bool running_ = false;
};

}  // namespace tv::platform
