/*
 * Drives the whole run of the engine: construction, frames, pausing, scenes, the data object heap
 * and shutdown. Step takes the phases in a fixed order, mixing behaviour passes, routines and
 * registered phase hooks. Destroyed objects and closed scenes first move to graveyard lists and
 * are freed at the end of the frame, so pointers to them last until then. Shutdown has two stages:
 * Quit runs the hooks and saves, then the destructor frees what is left without hooks; after a
 * simulated crash only the second stage happens.
 */
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/main_thread.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/static_state.hpp"

namespace tv::platform {
namespace {
// Does not own the engine. Set as the constructor's last step and cleared near the end of the
// destructor.
Engine* gCurrent = nullptr;
}
// Resources, scenes, the project file and the field copier (resources_install.cpp).
void InstallResourceServices(Engine& engine);

// There is no default case, so a compiler can warn when a new phase is left out; the final return
// covers values outside the enum.
const char* ToString(Phase phase) noexcept {
  switch (phase) {
    case Phase::Idle: return "Idle";
    case Phase::Begin: return "Begin";
    case Phase::PlatformPump: return "PlatformPump";
    case Phase::Input: return "Input";
    case Phase::Fixed: return "Fixed";
    case Phase::StartFlush: return "StartFlush";
    case Phase::PerFrame: return "PerFrame";
    case Phase::Routines: return "Routines";
    case Phase::AnimationMedia: return "AnimationMedia";
    case Phase::Late: return "Late";
    case Phase::CanvasUpdate: return "CanvasUpdate";
    case Phase::Render: return "Render";
    case Phase::EndOfFrame: return "EndOfFrame";
  }
  return "Unknown";
}

namespace {
PrefStoreConfig PrefsConfig(const EngineConfig& c) {
  PrefStoreConfig p;
  p.dataDir = c.dataDir;
  p.autosaveDelay = c.prefsAutosaveDelay;
  p.onError = [](std::string_view message) { Logger::Get().Log(LogType::Error, message); };
  return p;
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      clock_(config_.clock, config_.deviceStartUtc, config_.utcOffset, config_.elapsedSinceBootAtStart),
      random_(static_cast<int32_t>(config_.randomSeed)) {
  // Checked before MainThread::Set, so a refused second engine leaves the running one's
  // main-thread mark alone.
  if (gCurrent) throw InvalidOperationException("Only one engine can run in a process at a time.");
  // Written as !(x > 0) so that NaN is refused along with zero and negative values.
  if (!(config_.fixedDelta > 0.f) || !(config_.maximumDelta > 0.f) || config_.maxFixedStepsPerFrame < 1) {
    throw ArgumentException("The engine's time settings must be positive.", "config");
  }
  MainThread::Set();
  // Current only once nothing can throw: a failed start leaves no engine behind, and the
  // members built so far are freed by unwinding.
  try {
    times_.fixedDeltaTime = config_.fixedDelta;
    times_.maximumDeltaTime = config_.maximumDelta;
    // A setting of 0 worker threads still gives one. In gated mode the jobs are run from Step
    // through RunGated.
    workers_ = std::make_unique<ThreadPool>(std::max<std::size_t>(1, config_.workerThreads),
                                            config_.offThreadDelivery == DeliveryMode::GatedToFrames
                                                ? ThreadPoolMode::Gated
                                                : ThreadPoolMode::FreeRunning);
    prefs_ = std::make_unique<PrefStore>(PrefsConfig(config_));
    device_ = std::make_unique<DeviceServices>(config_.device);
    device_->Info().SetBootClock(
        [this] { return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.ElapsedSinceBoot()); });
    device_->Application().SetPlaying(true);
    // Device answers reach the main thread the way every platform delivery does.
    device_->AdvertisingId().SetDelivery(
        [this](std::function<void()> delivery, uint32_t delayFrames) { dispatcher_.Post(std::move(delivery), delayFrames); });
    kept_ = std::unique_ptr<Scene>(new Scene("KeptAcrossLoads", nextSceneHandle_++, true));
    startQueue_.reserve(64);
    destroyQueue_.reserve(64);
    graveyard_.reserve(64);
    // The engine is passed in because it is not current yet: Engine::Current() would still throw
    // in here.
    InstallResourceServices(*this);
  } catch (...) {
    MainThread::Clear();
    throw;
  }
  gCurrent = this;
}

Engine::~Engine() {
  if (!quit_ && !crashed_) {
    try {
      // An exception leaving a destructor would end the process, so it is reported and the release
      // goes on.
      Quit();
    } catch (...) {
      Lifecycle::Report(std::current_exception(), nullptr);
    }
  }
  // The engine stays current through the release and the static reset, so destructors that ask for
  // Engine::Current() still get it.
  ReleaseEverything();
  StaticState::ResetAll();
  gCurrent = nullptr;
  MainThread::Clear();
}

Engine& Engine::Current() {
  if (!gCurrent) throw InvalidOperationException("No engine is running.");
  return *gCurrent;
}

Engine* Engine::TryCurrent() noexcept { return gCurrent; }

void Engine::Reserve(std::size_t behaviours) {
  tickList_.Reserve(behaviours);
  lateList_.Reserve(behaviours);
  fixedList_.Reserve(behaviours);
  guiList_.Reserve(behaviours);
  startQueue_.reserve(behaviours);
  routines_.Reserve(behaviours);
}

void Engine::ReportException(std::exception_ptr error, const Object* context) {
  Logger::Get().LogException(error, context);
}

// ---- boot and hooks ------------------------------------------------------------

void Engine::AddBootStep(std::function<void(Engine&, std::string_view)> step) { bootSteps_.push_back(std::move(step)); }

// Steps run in the order added. An exception from one reaches the caller and the later steps are
// not run. A step must not add boot steps, since this loop walks the list itself.
void Engine::Boot(std::string_view firstScene) {
  for (auto& step : bootSteps_) step(*this, firstScene);
}

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  phaseHooks_[std::size_t(phase)].push_back(std::move(hook));
}

void Engine::RunPhaseHooks(Phase phase) {
  // A hook may add hooks (a library's first use); by index, so they run too.
  auto& hooks = phaseHooks_[std::size_t(phase)];
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    std::function<void()>& hook = hooks[i];
    Lifecycle::Guard(nullptr, hook);
  }
}

// ---- the frame -----------------------------------------------------------------

template <void (Behaviour::*Hook)()>
void Engine::RunPass(HookList& list) {
  list.Run([](Behaviour* b) {
    if (!b->started_) return;  // joined after the last start flush: from the next frame
    // A call through a pointer to a virtual member still dispatches, so the override of the
    // behaviour's own type runs.
    Lifecycle::Guard(b, [b] { (b->*Hook)(); });
  });
}

// Takes the full, uncapped time and is also used while paused, so real time goes on when game time
// is capped or stopped.
void Engine::AdvanceRealClocks(double seconds) {
  times_.realTime += seconds;
  clock_.Advance(seconds);
}

void Engine::Step(double dt) {
  MainThread::Assert("Engine::Step");
  if (crashed_ || quit_) return;
  if (inStep_) throw InvalidOperationException("A frame cannot be stepped from inside a frame.");
  // The negated test catches NaN as well as negatives; infinity needs its own. Zero is valid and
  // gives a full frame in which no time passes.
  if (!(dt >= 0.0) || std::isinf(dt)) throw ArgumentOutOfRangeException("The frame time must be 0 or more.", "dt");
  // A paused step counts no frame and runs no hooks or deliveries; only the real clocks and the
  // preference store's timer go on.
  if (paused_) {
    AdvanceRealClocks(dt);
    prefs_->Tick(times_.realTime);
    return;
  }
  inStep_ = true;
  // Resets the state even when a phase throws; otherwise inStep_ would stay true and every later
  // Step would be refused.
  struct FrameEnd {
    Engine& e;
    ~FrameEnd() {
      e.phase_ = Phase::Idle;
      e.inStep_ = false;
    }
  } frameEnd{*this};

  phase_ = Phase::Begin;
  ++times_.frameCount;
  // With dt 0.5, a maximum of 0.25 and a time scale of 0.5, unscaled time grows by 0.25 and game
  // time by 0.125, while the real clocks still get 0.5.
  times_.unscaledDeltaTime = std::min(dt, double(times_.maximumDeltaTime));
  times_.deltaTime = times_.unscaledDeltaTime * double(times_.timeScale);
  times_.time += times_.deltaTime;
  times_.unscaledTime += times_.unscaledDeltaTime;
  AdvanceRealClocks(dt);
  dispatcher_.SetCurrentFrame(times_.frameCount);

  phase_ = Phase::PlatformPump;
  // Gated jobs run before the pump, so what they post is already queued when the dispatcher looks.
  Lifecycle::Guard(nullptr, [this] { workers_->RunGated(); });
  dispatcher_.Pump(times_.frameCount, [this](std::exception_ptr e) { ReportException(e, nullptr); });
  RunPhaseHooks(Phase::PlatformPump);

  phase_ = Phase::Input;
  device_->Input().Advance(times_.unscaledDeltaTime);
  RunPhaseHooks(Phase::Input);

  phase_ = Phase::Fixed;
  FixedSteps();

  phase_ = Phase::StartFlush;
  // Runs just before the tick pass because RunPass skips behaviours that have not started.
  StartFlush();

  phase_ = Phase::PerFrame;
  RunPass<&Behaviour::Tick>(tickList_);
  RunPhaseHooks(Phase::PerFrame);

  phase_ = Phase::Routines;
  routines_.RunRoutinePhase();
  RunPhaseHooks(Phase::Routines);

  phase_ = Phase::AnimationMedia;
  RunPhaseHooks(Phase::AnimationMedia);

  phase_ = Phase::Late;
  RunPass<&Behaviour::LateTick>(lateList_);
  RunPhaseHooks(Phase::Late);

  phase_ = Phase::CanvasUpdate;
  RunPhaseHooks(Phase::CanvasUpdate);

  phase_ = Phase::Render;
  RunPhaseHooks(Phase::Render);
  // The immediate-mode GUI pass, after the render library has opened its frame.
  RunPass<&Behaviour::OnImmediateGui>(guiList_);

  phase_ = Phase::EndOfFrame;
  EndOfFrame();

  phase_ = Phase::Idle;
  // Cleared by hand although FrameEnd does it too: FrameEnd acts only on return, and Quit called
  // with inStep_ still true would just record the request again.
  inStep_ = false;
  if (quitRequested_) Quit();
}

void Engine::FixedSteps() {
  const double fixed = double(times_.fixedDeltaTime);
  // Uses scaled time, so a time scale of 0 stops the fixed steps.
  fixedAccumulator_ += times_.deltaTime;
  int steps = 0;
  // With a fixed step of 0.02 and 0.05 gathered, two steps run and about 0.01 waits for the next
  // frame.
  while (fixedAccumulator_ >= fixed && steps < config_.maxFixedStepsPerFrame) {
    times_.inFixedStep = true;
    times_.fixedTime += fixed;
    // Repeated for each step, so behaviours created in one fixed step can take part in the next
    // one of the same frame.
    StartFlush();
    RunPass<&Behaviour::FixedTick>(fixedList_);
    RunPhaseHooks(Phase::Fixed);
    routines_.RunFixedPoint();
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  times_.inFixedStep = false;
  // Past the cap the backlog is dropped rather than carried into a spiral.
  if (fixedAccumulator_ >= fixed) fixedAccumulator_ = std::fmod(fixedAccumulator_, fixed);
}

void Engine::StartFlush() {
  // Starts queued while flushing (a start hook that creates components) run
  // in this flush too.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    // Empty entries are skipped, not closed up, so the positions that other behaviours hold in
    // startSlot_ stay right.
    if (!b) continue;
    startQueue_[i] = nullptr;
    b->startSlot_ = -1;
    // Disabled before its turn: it is queued again when next enabled.
    if (!b->inLists_ || b->started_) continue;
    // Set before the hook, so a start hook that throws or causes another flush is not run a second
    // time.
    b->started_ = true;
    Lifecycle::Guard(b, [b] { b->OnStart(); });
  }
  startQueue_.clear();
}

void Engine::ProcessDestroyQueue() {
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    // Copied, because DestroyNow can queue more objects and move the vector's storage. The index
    // loop then handles those in the same pass.
    std::shared_ptr<ObjectControl> c = destroyQueue_[i];
    // The object may have been destroyed another way since it was queued, or be queued twice.
    if (c->ptr && !c->destroyed) Lifecycle::DestroyNow(*c->ptr);
  }
  destroyQueue_.clear();
}

// The order matters: end-of-frame routines still see objects queued for destruction, phase hooks
// run after the destruction, and memory is freed last, when none of these can still be using it.
void Engine::EndOfFrame() {
  routines_.RunEndOfFrame();
  ProcessDestroyQueue();
  RunPhaseHooks(Phase::EndOfFrame);
  prefs_->Tick(times_.realTime);
  FreeGraveyard();
}

void Engine::FreeGraveyard() {
  // A destructor may hand back more (an object it held); loop until all is gone.
  while (!graveyard_.empty() || !heapGraveyard_.empty() || !closedScenes_.empty()) {
    // Swapped into locals so that destructors can add to the member lists while these are being
    // cleared. Scenes are cleared last, so a scene outlives the objects freed in the same round.
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::shared_ptr<Object>> heap;
    std::vector<std::unique_ptr<Scene>> scenes;
    objects.swap(graveyard_);
    heap.swap(heapGraveyard_);
    scenes.swap(closedScenes_);
    objects.clear();
    heap.clear();
    scenes.clear();
    if (graveyard_.empty()) graveyard_.swap(objects);  // keep the buffer: no allocation next time
  }
}

void Engine::RunFor(double seconds, double dt) {
  if (!(dt > 0.0)) throw ArgumentOutOfRangeException("The frame time must be above 0.", "dt");
  // Rounded to the nearest whole frame: 1 second at 0.3 gives 3 frames, and a quotient just under
  // 60 still gives 60.
  const auto frames = static_cast<long long>(std::llround(seconds / dt));
  for (long long i = 0; i < frames && !quit_ && !crashed_; ++i) Step(dt);
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
  if (!(dt > 0.0)) throw ArgumentOutOfRangeException("The frame time must be above 0.", "dt");
  // Tested before the first frame too, so a condition that already holds costs no frame. False
  // means the time ran out or the engine quit or crashed.
  if (done()) return true;
  const auto frames = static_cast<long long>(std::llround(maxSeconds / dt));
  for (long long i = 0; i < frames && !quit_ && !crashed_; ++i) {
    Step(dt);
    if (done()) return true;
  }
  return false;
}

// ---- application state ------------------------------------------------------------

void Engine::ForEachBehaviourOnActiveObjects(const std::function<void(Behaviour&)>& visit) {
  // Gathered first: a hook may create, destroy or move objects.
  std::vector<Ref<Behaviour>> list;
  SceneObject::ForEachObject([&](SceneObject& o) {
    if (!o.IsActiveInHierarchy()) return;
    for (auto& c : o.components_) {
      // The enabled flag is not tested, so disabled behaviours on active objects are visited as
      // well.
      if (c->isBehaviour_ && !c->IsDestroyed()) list.emplace_back(static_cast<Behaviour*>(c.get()));
    }
  });
  for (auto& r : list) {
    Behaviour* b = r.get();
    // Checked again because an earlier visit may have destroyed the behaviour or switched off its
    // object.
    if (b && b->sceneObject().IsActiveInHierarchy()) visit(*b);
  }
}

void Engine::SetPaused(bool paused) {
  MainThread::Assert("Engine::SetPaused");
  if (paused == paused_ || crashed_ || quit_) return;
  // Set before the hooks, so they see the new state. The preference store is told last, after the
  // hooks and services have had their chance to write.
  paused_ = paused;
  ForEachBehaviourOnActiveObjects([&](Behaviour& b) { Lifecycle::Guard(&b, [&] { b.OnApplicationPause(paused); }); });
  for (auto& s : services_) Lifecycle::Guard(nullptr, [&] { s->OnApplicationPause(paused); });
  prefs_->OnPause(paused);
}

void Engine::Background(double seconds) {
  if (!(seconds >= 0.0)) throw ArgumentOutOfRangeException("The time in the background must be 0 or more.", "seconds");
  // An engine that was already paused stays paused afterwards. With 3600 seconds, real time moves
  // by an hour while game time and the frame count stay put.
  const bool wasPaused = paused_;
  SetPaused(true);
  AdvanceRealClocks(seconds);
  if (!wasPaused) SetPaused(false);
}

void Engine::Quit() {
  MainThread::Assert("Engine::Quit");
  if (quit_ || crashed_ || quitting_) return;
  if (inStep_) {
    // Asked from inside a frame: the frame finishes first.
    quitRequested_ = true;
    return;
  }
  // Stops a quit hook that calls Quit from starting the shutdown again.
  quitting_ = true;
  device_->Application().SetQuitting(true);
  ForEachBehaviourOnActiveObjects([&](Behaviour& b) { Lifecycle::Guard(&b, [&] { b.OnApplicationQuit(); }); });
  for (auto& s : services_) Lifecycle::Guard(nullptr, [&] { s->OnApplicationQuit(); });
  prefs_->OnQuit();
  DestroyAllScenes();
  // Run-time data objects go last, after everything that may still use them.
  auto heap = heap_;
  for (auto& object : heap) Lifecycle::DestroyNow(*object);
  // Picks up objects that the hooks above queued for destruction instead of destroying at once.
  ProcessDestroyQueue();
  routines_.Clear();
  FreeGraveyard();
  // Writes made by destruction hooks would otherwise die with the process.
  if (prefs_->HasUnsavedChanges()) prefs_->Save();
  quit_ = true;
}

void Engine::SimulateCrash() {
  if (crashed_ || quit_) return;
  // From here Step, SetPaused and Quit do nothing, so no pause, quit or destruction hooks follow,
  // and the destructor goes straight to the release.
  crashed_ = true;
  prefs_->SimulateCrash();
  for (auto& s : services_) Lifecycle::Guard(nullptr, [&] { s->OnSimulatedCrash(); });
}

void Engine::DestroyAllScenes() {
  while (!scenes_.empty()) CloseScene(*scenes_.front());
  // The kept-across-loads scene last; it stays registered but empty.
  for (int guard = 0; guard < 16 && kept_->rootCount(); ++guard) {
    auto roots = kept_->GetRootObjects();
    for (auto* r : roots) Lifecycle::DestroyNow(*r);
  }
}

// Frees everything without running a hook (after quit, or after a crash).
void Engine::ReleaseEverything() {
  routines_.Clear();
  try {
    // The workers stop before the dispatcher is cleared, so no job can post to it afterwards.
    // Errors are swallowed because this runs inside the destructor.
    workers_->Shutdown();
  } catch (...) {
  }
  dispatcher_.Clear();
  destroyQueue_.clear();
  // The numbers 0 to 3 give each list its own index, matching the four entries of a behaviour's
  // hookSlot_.
  tickList_ = HookList(0);
  lateList_ = HookList(1);
  fixedList_ = HookList(2);
  guiList_ = HookList(3);
  startQueue_.clear();
  scenes_.clear();
  kept_->roots_.clear();
  active_ = nullptr;
  // Scene objects go before the heap and the services, so their destructors run while both still
  // exist.
  FreeGraveyard();
  heap_.clear();
  services_.clear();
}

// ---- scenes -------------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name, bool awake) {
  MainThread::Assert("Engine::CreateScene");
  // Each scene has its own allocation, so the returned reference stays valid when the vector
  // grows.
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), nextSceneHandle_++, false)));
  scenes_.back()->awake_ = awake;
  return *scenes_.back();
}

void Engine::WakeScene(Scene& scene) {
  MainThread::Assert("Engine::WakeScene");
  if (scene.awake_ || !scene.loaded_) return;
  scene.awake_ = true;
  // Walked by index, since waking an object may add roots to the scene.
  for (std::size_t i = 0; i < scene.roots_.size(); ++i) Lifecycle::Refresh(*scene.roots_[i]);
}

Scene& Engine::ActiveScene() {
  // Chosen on first use: the oldest open scene, or a new one when none is open.
  if (!active_) active_ = scenes_.empty() ? &CreateScene("Untitled") : scenes_.front().get();
  return *active_;
}

void Engine::SetActiveScene(Scene& scene) {
  if (!scene.isLoaded() || scene.IsKeptAcrossLoads()) {
    throw ArgumentException("The scene '" + scene.name() + "' cannot be made active.", "scene");
  }
  active_ = &scene;
}

Scene* Engine::FindScene(std::string_view name) const {
  // Names need not be unique: the oldest open scene with the name wins. The kept-across-loads
  // scene is not searched here, though FindSceneByHandle does find it.
  for (const auto& s : scenes_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

Scene* Engine::FindSceneByHandle(int32_t handle) const {
  for (const auto& s : scenes_) {
    if (s->handle() == handle) return s.get();
  }
  return kept_->handle() == handle ? kept_.get() : nullptr;
}

void Engine::CloseScene(Scene& scene) {
  MainThread::Assert("Engine::CloseScene");
  if (!scene.isLoaded()) return;
  if (scene.IsKeptAcrossLoads()) throw ArgumentException("The kept-across-loads scene cannot be closed.", "scene");
  // Objects made by destruction hooks inside the closing scene go too.
  for (int guard = 0; guard < 16 && scene.rootCount(); ++guard) {
    auto roots = scene.GetRootObjects();
    for (auto* r : roots) {
      // A hook run for an earlier root may have moved this one to another scene, in which case it
      // is spared.
      if (r->scene() == &scene) Lifecycle::DestroyNow(*r);
    }
  }
  scene.loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it != scenes_.end()) {
    // Parked, not freed, so the caller's reference holds until the graveyard is emptied.
    closedScenes_.push_back(std::move(*it));
    scenes_.erase(it);
  }
  if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

// ---- heap ---------------------------------------------------------------------------

void Engine::AdoptHeapObject(std::shared_ptr<Object> object) { heap_.push_back(std::move(object)); }

void Engine::ReleaseHeapObject(Object& object) {
  auto it = std::find_if(heap_.begin(), heap_.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == heap_.end()) return;
  // The graveyard keeps the object alive for the caller still destroying it. Objects not in the
  // heap are ignored.
  heapGraveyard_.push_back(std::move(*it));
  heap_.erase(it);
}

std::size_t Engine::SweepHeap() {
  std::size_t swept = 0;
  for (std::size_t i = 0; i < heap_.size();) {
    auto& p = heap_[i];
    // A count of 1 means that only the heap still holds the object. Something held by a swept
    // object may still count 2 and go only in a later sweep, once the graveyard has been emptied.
    if (p.use_count() == 1 && !HasFlag(p->hideFlags, HideFlags::NeverSwept)) {
      std::shared_ptr<Object> keep = p;  // stays alive through its hooks
      Lifecycle::DestroyNow(*keep);
      ++swept;
      continue;  // DestroyNow removed it from the heap
    }
    ++i;
  }
  return swept;
}

}  // namespace tv::platform
