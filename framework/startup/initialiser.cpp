/*
 * Runs one scene's start-up, pause and shutdown against the shared manager root. OnCreate must
 * come first because it fetches the root that OnStart's acquisition cycle dereferences. The cycle
 * opens on the root, the initialiser of another loaded scene is deactivated, OnInitialise acquires
 * managers, and closing the cycle activates them; only then is this initialiser itself activated.
 * Errors on the way go to OnInitialisationException together with the current marker.
 */
#include "framework/startup/initialiser.hpp"

#include "framework/services/execution_manager.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/services/debug_logging_configuration_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

TV_TYPE(Initialiser, FrameworkBehaviour, "Tarvolin", TV_INTERFACES(INotificationListener, IInitialiser))
TV_TYPE_END

Initialiser::Initialiser() = default;
Initialiser::~Initialiser() = default;

Initialiser& Initialiser::Of(const BaseManager& manager) {
  // Both a manager without an initialiser and one whose initialiser is not an Initialiser end in
  // the shut-down error.
  auto* initialiser = dynamic_cast<Initialiser*>(manager.initialiser());
  if (initialiser == nullptr) manager_ref_detail::ThrowShutDown();
  return *initialiser;
}

void Initialiser::OnCreate() {
  managerRoot_ = platform::Ref<ManagerRoot>(&HierarchyHelper::GetChildOfTarvolinRoot<ManagerRoot>());
  FrameworkBehaviour::OnCreate();
}

void Initialiser::OnStart() {
  SetupManagers();
  // Not reached when SetupManagers throws, so activated_ stays false after a failed start.
  OnActivate();
}

void Initialiser::OnDestroy() {
  OnShutdown();
  FrameworkBehaviour::OnDestroy();
}

void Initialiser::SetupManagers() {
  ManagerRoot& root = Root();
  root.BeginManagerAcquisition();
  if (Initialiser* previous = FindTransferInitialiser()) previous->OnDeactivate();
  try {
    OnInitialise();
  } catch (...) {
    OnInitialisationException(std::current_exception(), initialisationMarker_);
    throw;
  }
  // Kept outside the try block: EndManagerAcquisition reports activation errors through
  // InitialisationException itself, and catching them here would report them twice.
  root.EndManagerAcquisition();
}

Initialiser* Initialiser::FindTransferInitialiser() const {
  const platform::Scene* own = sceneObject().scene();
  for (const auto& scene : platform::Engine::Current().LoadedScenes()) {
    // This initialiser sits in its own scene and would otherwise find and deactivate itself.
    if (scene.get() == own) continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      if (auto* initialiser = scene->GetRoot(i)->GetComponent<Initialiser>()) return initialiser;
  }
  return nullptr;
}

void Initialiser::OnInitialise() {
  debugLoggingConfigurationManager_ = AcquireManager<DebugLoggingConfigurationManager>();
  executionManager_ = AcquireManager<ExecutionManager>();
  notificationManager_ = AcquireManager<NotificationManager>();
}

void Initialiser::OnActivate() { activated_ = true; }

void Initialiser::OnDeactivate() { activated_ = false; }

void Initialiser::OnShutdown() {
  // The bus may be gone first when the engine tears everything down.
  if (NotificationManager* bus = notificationManager_.GetIfAlive()) bus->StopListener(this);
}

void Initialiser::OnPause(bool paused) { (void)paused; }

void Initialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  (void)exception;
  (void)marker;
}

void Initialiser::InitialisationException(std::exception_ptr exception) {
  OnInitialisationException(std::move(exception), initialisationMarker_);
}

void Initialiser::OnApplicationPause(bool paused) {
  if (paused == previousePauseState_) return;
  // previousPauseState_ is updated below even without OnPause: paused while deactivated, then
  // activated, the next resume still calls OnPause(false).
  if (activated_) OnPause(paused);
  previousePauseState_ = paused;
}

void Initialiser::OnApplicationQuit() {
  FrameworkBehaviour::OnApplicationQuit();
  // Quitting from the paused state adds no second OnPause(true).
  if (previousePauseState_) return;
  OnPause(true);
  previousePauseState_ = true;
}

NotificationManager* Initialiser::notificationManager() const { return notificationManager_.get(); }

IListenAndNotify* Initialiser::notificationBus() const { return notificationManager(); }

bool Initialiser::InInitialise() const {
  // Null before OnCreate, which counts as being outside a cycle.
  const ManagerRoot* root = managerRoot_.get();
  return root != nullptr && root->InInitialise();
}

std::vector<BaseManager*> Initialiser::AcquiredManagers() const { return Root().MappedManagers(); }

BaseManager* Initialiser::FindManager(std::type_index type) const {
  const ManagerRoot* root = managerRoot_.get();
  return root != nullptr ? root->FindManager(type) : nullptr;
}

}  // namespace tv::framework
