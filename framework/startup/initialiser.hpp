// The per-scene composition root: a component on one root object of every
// scene that composes the program. When the scene starts it runs one
// acquisition cycle: the previous cycle's managers are deactivated, another
// scene's initialiser is deactivated, OnInitialise acquires every manager the
// program needs in order, then every mapped manager is activated and the
// managers nobody asked for again are shut down and destroyed.
//
//   class GameInitialiser : public Initialiser {
//    protected:
//     void OnInitialise() override {
//       Initialiser::OnInitialise();               // the three framework managers
//       set_initialisationMarker("Save store");
//       AcquireManager<SaveGameManager>();
//     }
//   };
//
// An error in OnInitialise, or in a manager's OnActivate, is first reported
// to OnInitialisationException with the current marker and then raised again.
#pragma once

#include <exception>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class DebugLoggingConfigurationManager;
class ExecutionManager;
class NotificationManager;

class Initialiser : public FrameworkBehaviour, public INotificationListener, public IInitialiser {
  TV_REFLECTABLE(Initialiser);

 public:
  Initialiser();
  ~Initialiser() override;

  // The initialiser that acquired the manager last: what a manager's
  // OnInitialise acquires its own dependencies through. InvalidOperationException
  // "Manager has been shut down and cannot be used at this point in time" when
  // it has none.
  static Initialiser& Of(const BaseManager& manager);

  // Inside OnInitialise only (and the OnInitialise of the managers it
  // acquires): the mapped manager of type T, taken over from the previous
  // cycle or created.
  template <class T>
  T& AcquireManager() {
    return Root().AcquireManager<T>(*this);
  }
  // Every mapped manager implementing T (ManagerRoot::GetManagerImplementerList).
  template <class T>
  std::vector<T*> GetManagerImplementerList() {
    return Root().GetManagerImplementerList<T>();
  }

  bool InInitialise() const override;
  // The bus every Manager of this initialiser talks to; null until acquired
  // and once shut down.
  NotificationManager* notificationManager() const;
  IListenAndNotify* notificationBus() const override;
  const ManagerRef<DebugLoggingConfigurationManager>& debugLoggingConfigurationManager() const {
    return debugLoggingConfigurationManager_;
  }
  const ManagerRef<ExecutionManager>& executionManager() const { return executionManager_; }

  // Free text naming the current step of start-up, handed to
  // OnInitialisationException.
  const std::string& initialisationMarker() const { return initialisationMarker_; }
  void set_initialisationMarker(std::string marker) { initialisationMarker_ = std::move(marker); }

  // OnInitialisationException(exception, marker): how asynchronous start-up
  // steps report their errors.
  void InitialisationException(std::exception_ptr exception) override;

  // Set by OnActivate, cleared by OnDeactivate.
  bool activated() const { return activated_; }
  ManagerRoot* managerRoot() const { return managerRoot_.get(); }

  // Finds or makes the manager root (and the framework root with it).
  void OnCreate() override;
  // OnShutdown, then the framework part.
  void OnDestroy() override;
  // Quitting counts as pausing, whether or not the initialiser is activated.
  void OnApplicationQuit() override;

 protected:
  // The acquisition cycle, then OnActivate.
  void OnStart() override;
  // OnPause on a change only, and only while activated; the state is
  // remembered either way.
  void OnApplicationPause(bool paused) override;

  // Acquires DebugLoggingConfigurationManager, ExecutionManager and
  // NotificationManager, in this order.
  virtual void OnInitialise();
  virtual void OnActivate();
  virtual void OnDeactivate();
  // Ends this initialiser's own subscriptions on its bus.
  virtual void OnShutdown();
  virtual void OnPause(bool paused);
  virtual void OnInitialisationException(std::exception_ptr exception, const std::string& marker);

  // The current cycle's managers, in map order.
  std::vector<BaseManager*> AcquiredManagers() const;

  BaseManager* FindManager(std::type_index type) const override;

 private:
  ManagerRoot& Root() const { return *managerRoot_; }
  void SetupManagers();
  // The initialiser on the first root object carrying one, in the loaded
  // scenes other than this one's, in the engine's order.
  Initialiser* FindTransferInitialiser() const;

  platform::Ref<ManagerRoot> managerRoot_;
  bool activated_ = false;
  bool previousePauseState_ = false;
  ManagerRef<DebugLoggingConfigurationManager> debugLoggingConfigurationManager_;
  ManagerRef<ExecutionManager> executionManager_;
  ManagerRef<NotificationManager> notificationManager_;
  std::string initialisationMarker_;
};

}  // namespace tv::framework
