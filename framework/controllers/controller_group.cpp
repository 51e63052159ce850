/*
 * Keeps an owning map of controllers by registry type beside a set of raw pointers to those still
 * awaited. Registration fills both and subscribes one handler; a completion shrinks the set, and
 * once it is empty the announcement is deferred through the group's own executors. The completed
 * flag rises only when that deferred call runs, so registration stays open until then. Reset
 * refills the set from the map, while Dispose empties both.
 */
#include "framework/controllers/controller_group.hpp"

#include <exception>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/objects/engine_report.hpp"
#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

std::shared_ptr<ControllerGroup> ControllerGroup::Create(AllInitialisedHandler onAllControllersInitialised) {
  std::shared_ptr<ControllerGroup> group = FrameworkDataObject::CreateOwned<ControllerGroup>();
  group->onAllControllersInitialised_.Add(std::move(onAllControllersInitialised));
  return group;
}

// Controllers are shared and may outlive the group, so its handler must not stay in their
// subscriber lists. The catch matters because an exception leaving a destructor ends the program.
ControllerGroup::~ControllerGroup() {
  try {
    for (auto& [type, controller] : controllersByType_) controller->RemoveOnInitialisationComplete(CompletionHandler());
  } catch (...) {
    ReportToEngine(std::current_exception(), this);
  }
}

const platform::TypeInfo& ControllerGroup::RegistryTypeOf(const IController<>& controller) {
  if (const auto* object = dynamic_cast<const platform::Object*>(&controller)) return object->GetType();
  return platform::RuntimeTypeOf(typeid(controller));
}

void ControllerGroup::RegisterController(ControllerPtr controller) {
  if (allControllersInitialised_) throw InvalidOperationException(std::string(kRegisterWhenInitialisedMessage));
  if (!controller) throw ArgumentNullException("controller");
  const platform::TypeInfo& type = RegistryTypeOf(*controller);
  // Added to the map first, so a duplicate type throws before the waiting set or the controller's
  // subscribers have changed.
  if (!controllersByType_.TryAdd(&type, controller)) {
    throw DuplicateKeyException("An item with the same key has already been added. Key: " + type.FullName());
  }
  initialisingControllers_.Add(controller.get());
  controller->AddOnInitialisationComplete(CompletionHandler());
}

void ControllerGroup::UnregisterController(IController<>& controller) {
  if (!allControllersInitialised_) {
    throw InvalidOperationException(std::string(kUnregisterDuringInitialisationMessage));
  }
  const platform::TypeInfo* type = &RegistryTypeOf(controller);
  const ControllerPtr* registered = controllersByType_.Find(type);
  if (registered == nullptr || registered->get() != &controller) return;
  // Held until the end: the entry may be the last reference to the controller.
  ControllerPtr keep = *registered;
  controller.RemoveOnInitialisationComplete(CompletionHandler());
  controllersByType_.Remove(type);
  initialisingControllers_.Remove(&controller);
}

void ControllerGroup::OnControllerInitialised(IController<>& controller) {
  initialisingControllers_.Remove(&controller);
  CheckInitialisation();
}

void ControllerGroup::CheckInitialisation() {
  // With two controllers waiting, the first completion leaves one in the set and returns here; the
  // second leaves none and defers the announcement.
  if (!initialisingControllers_.IsEmpty()) return;
  GetAsynchronousExecutors().DeferExecution([this] { OnAllControllersInitialised(); }, UpdateType::PerFrame);
}

void ControllerGroup::OnAllControllersInitialised() {
  allControllersInitialised_ = true;
  onAllControllersInitialised_();
}

// The copied shared pointers keep every controller alive, and the loop valid, even if a
// controller's Reset or Dispose leads back to a change of the map.
std::vector<ControllerGroup::ControllerPtr> ControllerGroup::Snapshot() const {
  std::vector<ControllerPtr> controllers;
  controllers.reserve(controllersByType_.Count());
  for (const auto& [type, controller] : controllersByType_) controllers.push_back(controller);
  return controllers;
}

void ControllerGroup::Reset() {
  FrameworkDataObject::Reset();
  allControllersInitialised_ = false;
  initialisingControllers_.Clear();
  // The completion handler is not added again here: the subscription made at registration has to
  // survive the controller's own Reset.
  for (const ControllerPtr& controller : Snapshot()) {
    controller->Reset();
    initialisingControllers_.Add(controller.get());
  }
}

void ControllerGroup::Dispose() {
  for (const ControllerPtr& controller : Snapshot()) {
    // Unsubscribed before disposal, so nothing the controller does while disposing can reach the
    // group's completion handler.
    controller->RemoveOnInitialisationComplete(CompletionHandler());
    controller->Dispose();
  }
  controllersByType_.Clear();
  initialisingControllers_.Clear();
  allControllersInitialised_ = false;
  FrameworkDataObject::Dispose();
}

TV_TYPE(ControllerGroup, FrameworkDataObject, "Tarvolin")
  TV_METHOD(Reset)
  TV_METHOD(Dispose)
TV_TYPE_END

}  // namespace tv::framework
