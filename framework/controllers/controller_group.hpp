// Waits until every registered controller has finished initialising, then
// announces it one per-frame pass later. Controllers are kept under their
// registry type (the type the registry names the object by, so forms of a
// generic closed at run time are told apart), one per type, in registration
// order.
//
//   auto group = ControllerGroup::Create({this, &Rig::OnCamerasReady});
//   group->RegisterController(follow);
//   group->RegisterController(zoom);
//
// Only a controller's completion makes the group check, so a group without
// controllers never completes; a controller that had completed before it was
// registered keeps the group waiting until it completes again. Registration is
// allowed only while waiting, unregistration only once completed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "framework/controllers/controller.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/core/reflect/type_info.hpp"

namespace tv::framework {

class ControllerGroup : public FrameworkDataObject {
  TV_REFLECTABLE(ControllerGroup);

 public:
  using AllInitialisedHandler = platform::Delegate<void()>;
  using ControllerPtr = std::shared_ptr<IController<>>;

  static constexpr std::string_view kRegisterWhenInitialisedMessage =
      "Cannot add any controllers to a group once it's fully initialised.";
  static constexpr std::string_view kUnregisterDuringInitialisationMessage =
      "Cannot unregister controllers during initialisation.";

  // A new group; the callback, when given, is its first subscriber.
  static std::shared_ptr<ControllerGroup> Create(AllInitialisedHandler onAllControllersInitialised = {});

  // Stops listening to the controllers it still holds.
  ~ControllerGroup() override;

  // Invalid-operation error once the group has completed; a second controller
  // of the same registry type is an argument error (DuplicateKeyException).
  void RegisterController(ControllerPtr controller);
  // Invalid-operation error while the group is waiting. A controller that is
  // not the one registered under its type changes nothing.
  void UnregisterController(IController<>& controller);

  // Calls onExecute with each registered controller, in registration order,
  // as a TController (InvalidCastException for a controller of another kind,
  // when it is reached).
  template <class TController, class F>
  void ForeachController(F&& onExecute);

  bool allControllersInitialised() const { return allControllersInitialised_; }
  void AddOnAllControllersInitialised(AllInitialisedHandler handler) { onAllControllersInitialised_.Add(std::move(handler)); }
  bool RemoveOnAllControllersInitialised(const AllInitialisedHandler& handler) {
    return onAllControllersInitialised_.Remove(handler);
  }

  std::size_t controllerCount() const { return controllersByType_.Count(); }
  // Whether the group still waits for that controller's completion.
  bool IsWaitingFor(const IController<>& controller) const {
    return initialisingControllers_.Contains(const_cast<IController<>*>(&controller));
  }
  std::size_t waitingCount() const { return initialisingControllers_.Count(); }

  // The data object's reset (a pending group completion is cancelled); then
  // the group waits again, with every registered controller reset.
  void Reset() override;
  // Disposes every registered controller and forgets them, then the data
  // object's disposal.
  void Dispose() override;

  // The type a controller is kept under: an engine object's own GetType(),
  // else the registry entry of its run-time type.
  static const platform::TypeInfo& RegistryTypeOf(const IController<>& controller);

 private:
  friend class FrameworkDataObject;
  ControllerGroup() = default;

  void OnControllerInitialised(IController<>& controller);
  void CheckInitialisation();
  void OnAllControllersInitialised();
  IController<>::InitialisationCompleteHandler CompletionHandler() {
    return IController<>::InitialisationCompleteHandler(this, &ControllerGroup::OnControllerInitialised);
  }
  std::vector<ControllerPtr> Snapshot() const;

  platform::OrderedMap<const platform::TypeInfo*, ControllerPtr> controllersByType_;
  platform::OrderedSet<IController<>*> initialisingControllers_;
  platform::Event<> onAllControllersInitialised_;
  bool allControllersInitialised_ = false;
};

template <class TController, class F>
void ControllerGroup::ForeachController(F&& onExecute) {
  // Over a copy: a callback may register or unregister.
  for (const ControllerPtr& controller : Snapshot()) {
    auto* converted = dynamic_cast<TController*>(controller.get());
    if (converted == nullptr) throw InvalidCastException("Specified cast is not valid.");
    onExecute(*converted);
  }
}

}  // namespace tv::framework
