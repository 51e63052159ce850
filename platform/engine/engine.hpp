// The engine stand-in: owns the scenes, the frame driver and the services, and
// advances time in explicit steps so tests and the headless job are
// deterministic.
//
// One Step(dt) runs these phases in this order:
//   0 Begin          frame count +1; unscaled = min(dt, maximum delta);
//                    delta = unscaled x time scale; clocks advance
//   1 PlatformPump   gated worker tasks run (the driver waits), then due
//                    main-thread deliveries; platform hooks
//   2 Input          injected input becomes this frame's lists; input hooks
//   3 Fixed          while the accumulator holds a fixed delta (at most
//                    maxFixedStepsPerFrame): start flush, FixedTick pass,
//                    fixed hooks (rigid bodies), routines waiting for a fixed step
//   4 StartFlush     pending OnStart calls, in the order they were queued
//   5 PerFrame       Tick pass
//   6 Routines       operations due complete; routines resume in start order
//   7 AnimationMedia (animation and media library hooks)
//   8 Late           LateTick pass
//   9 CanvasUpdate   (UI toolkit hooks)
//  10 Render         (render library hooks), then the GUI pass (OnImmediateGui)
//  11 EndOfFrame     routines waiting for the end of the frame; queued
//                    destroys in request order; hooks; destroyed memory freed
// Inside a pass, behaviours run in execution order, then in the order they
// were enabled. Added during a pass: first called next frame. Disabled or
// destroyed before their turn: skipped. An exception escaping a hook, a pass
// callback or a routine step is logged as an exception with its object and
// the frame goes on with the next one.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/logger.hpp"
#include "platform/core/random.hpp"
#include "platform/core/thread_pool.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/hook_list.hpp"
#include "platform/engine/main_thread_dispatcher.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/routine_scheduler.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/time.hpp"

namespace tv::platform {

class Object;
class Behaviour;
class Scenes;
class Resources;
class ResourceSource;
struct ProjectSettings;
class SceneObject;

enum class Phase : uint8_t {
  Idle,  // between frames
  Begin,
  PlatformPump,
  Input,
  Fixed,
  StartFlush,
  PerFrame,
  Routines,
  AnimationMedia,
  Late,
  CanvasUpdate,
  Render,
  EndOfFrame,
};
const char* ToString(Phase phase) noexcept;

enum class DeliveryMode { GatedToFrames, FreeRunning };

struct EngineConfig {
  std::filesystem::path resourceRoot;  // e.g. resources/
  // Persistent data folder (preferences). Empty keeps the preference store in memory.
  std::filesystem::path dataDir;
  float fixedDelta = 0.02f;
  float maximumDelta = 1.f / 3.f;
  int maxFixedStepsPerFrame = 8;
  ClockMode clock = ClockMode::Stepped;
  UtcTime deviceStartUtc = DeviceClock::DefaultStart();
  std::chrono::minutes utcOffset{0};
  Ticks elapsedSinceBootAtStart = std::chrono::duration_cast<Ticks>(std::chrono::hours(1));
  uint64_t randomSeed = 1;
  bool editorMode = false;
  DeliveryMode offThreadDelivery = DeliveryMode::GatedToFrames;
  std::size_t workerThreads = 2;
  // Seconds of real time after an unsaved preference write at which the engine saves.
  double prefsAutosaveDelay = 1.0;
  DeviceConfig device;
  // Resource sources layered over resourceRoot, later ones winning (tests: in-memory files).
  std::vector<std::shared_ptr<ResourceSource>> extraSources;
  // Later libraries add their settings here (input script, SDK sims).
};

// A subsystem the engine owns and tells about the application's life. Later
// libraries (scenes, resources, SDK sims) register themselves as services.
class EngineService {
 public:
  virtual ~EngineService() = default;
  // After every behaviour's OnApplicationPause.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // After every behaviour's OnApplicationQuit, before the scenes are destroyed.
  virtual void OnApplicationQuit() {}
  // A simulated crash: no hooks run; drop what a killed process would lose.
  virtual void OnSimulatedCrash() {}
};

class Engine {
 public:
  // Becomes Engine::Current(); a second live engine is refused.
  explicit Engine(EngineConfig config = {});
  // Quits if not yet quit (or crashed), frees everything, resets registered statics.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent() noexcept;

  const EngineConfig& config() const { return config_; }

  // Runs the registered boot steps (type registration, project file, first
  // scene) in order. The scene and resource libraries add them.
  void Boot(std::string_view firstScene = {});
  void AddBootStep(std::function<void(Engine&, std::string_view firstScene)> step);

  // One frame. While paused only the real-time and device clocks advance.
  void Step(double dt);
  void RunFor(double seconds, double dt = 1.0 / 60);
  // Steps until `done` answers true (checked before the first step and after
  // each); false when maxSeconds passed first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds, double dt = 1.0 / 60);

  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  // Pause, let `seconds` of real and device time pass, resume.
  void Background(double seconds);
  void Quit();
  bool IsQuitting() const { return quitting_; }
  bool HasQuit() const { return quit_; }
  // A killed process: unsaved preference writes are dropped, no quit hooks run,
  // and no frame runs any more.
  void SimulateCrash();
  bool HasCrashed() const { return crashed_; }

  Phase CurrentPhase() const { return phase_; }
  const FrameTimes& Times() const { return times_; }
  FrameTimes& MutableTimes() { return times_; }
  DeviceClock& Clock() { return clock_; }
  // The engine's seeded random source (EngineConfig::randomSeed).
  tv::platform::Random& Random() { return random_; }

  Logger& Log() { return Logger::Get(); }
  MainThreadDispatcher& Dispatcher() { return dispatcher_; }
  ThreadPool& Workers() { return *workers_; }
  RoutineScheduler& Routines() { return routines_; }
  // Begins counting an operation's latency; it completes in a later routine phase.
  void StartOperation(std::shared_ptr<AsyncOperation> operation) { routines_.StartOperation(std::move(operation)); }
  PrefStore& Prefs() { return *prefs_; }
  DeviceServices& Device() { return *device_; }
  // Injected touches, mouse and keys; advanced in the input phase.
  InputSim& Input() { return device_->Input(); }
  // Scene loading and the resource store (platform/engine/scenes.hpp, resources.hpp),
  // and the project file read at Boot (platform/engine/project_settings.hpp).
  Scenes& GetScenes();
  Resources& GetResources();
  const ProjectSettings& Project();
  // Slots of later libraries: SdkSims& Sdks(); HttpFake* Http().

  // Hooks of later libraries in a phase (input, animation, canvas, render,
  // fixed-step physics, end of frame). Called in registration order after the
  // engine's own work of that phase; exceptions are logged.
  void AddPhaseHook(Phase phase, std::function<void()> hook);

  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    static_assert(std::is_base_of_v<EngineService, T>);
    T& ref = *service;
    services_.push_back(std::move(service));
    return ref;
  }
  template <class T>
  T* FindService() const {
    for (const auto& s : services_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  // ---- scenes (the scene library builds loading on these) ----
  // A new empty scene, appended to the loaded scenes. An asleep scene (for the
  // loader) wakes nothing until WakeScene.
  Scene& CreateScene(std::string name, bool awake = true);
  // Wakes an asleep scene: activation (creation, then enable) for every active
  // object, roots in order, depth-first.
  void WakeScene(Scene& scene);
  // The active scene; created as "Untitled" when there is none yet.
  Scene& ActiveScene();
  Scene* TryActiveScene() const { return active_; }
  void SetActiveScene(Scene& scene);
  Scene& KeptAcrossLoadsScene() { return *kept_; }
  // Loaded scenes in load order (the kept-across-loads scene is not among them).
  const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return scenes_; }
  Scene* FindScene(std::string_view name) const;
  Scene* FindSceneByHandle(int32_t handle) const;
  // Destroys the scene's roots at once, in order, and removes the scene.
  void CloseScene(Scene& scene);

  // ---- run-time objects outside scenes (data objects, materials, textures) ----
  void AdoptHeapObject(std::shared_ptr<Object> object);
  // Drops every heap object that nothing else holds and that is not NeverSwept.
  std::size_t SweepHeap();
  std::size_t HeapCount() const { return heap_.size(); }

  // Reports an exception escaping a hook, callback or routine step.
  void ReportException(std::exception_ptr error, const Object* context);

  // Benchmarks: grow the driver's lists so warm frames never allocate.
  void Reserve(std::size_t behaviours);

 private:
  friend class Lifecycle;
  friend class SceneObject;
  friend class Scene;

  void RunPhaseHooks(Phase phase);
  template <void (Behaviour::*Hook)()>
  void RunPass(HookList& list);
  void StartFlush();
  void FixedSteps();
  void EndOfFrame();
  void AdvanceRealClocks(double seconds);
  void ForEachBehaviourOnActiveObjects(const std::function<void(Behaviour&)>& visit);
  void DestroyAllScenes();
  void FreeGraveyard();
  void ReleaseEverything();
  void ReleaseHeapObject(Object& object);
  void ProcessDestroyQueue();
  Scene& NewScene(std::string name, bool kept);

  EngineConfig config_;
  FrameTimes times_;
  DeviceClock clock_;
  tv::platform::Random random_;
  double fixedAccumulator_ = 0;
  Phase phase_ = Phase::Idle;
  bool inStep_ = false;
  bool paused_ = false;
  bool quitting_ = false;
  bool quit_ = false;
  bool crashed_ = false;
  bool quitRequested_ = false;

  std::unique_ptr<ThreadPool> workers_;
  MainThreadDispatcher dispatcher_;
  RoutineScheduler routines_{*this};
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<DeviceServices> device_;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::vector<std::function<void(Engine&, std::string_view)>> bootSteps_;
  std::vector<std::function<void()>> phaseHooks_[13];

  HookList tickList_{0};
  HookList lateList_{1};
  HookList fixedList_{2};
  HookList guiList_{3};
  std::vector<Behaviour*> startQueue_;
  std::vector<std::shared_ptr<ObjectControl>> destroyQueue_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<std::shared_ptr<Object>> heapGraveyard_;
  std::vector<std::shared_ptr<Object>> heap_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> kept_;
  Scene* active_ = nullptr;
  std::vector<std::unique_ptr<Scene>> closedScenes_;
  int32_t nextSceneHandle_ = 1;
};

}  // namespace tv::platform
