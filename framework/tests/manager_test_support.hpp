// Drives managers the way the manager root does, for tests: the engine
// fixture's fresh engine and registry, and a small initialiser that runs
// acquisition cycles through BaseManager::Activation in the root's order.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/services/execution_manager.hpp"
#include "framework/services/debug_logging_configuration_manager.hpp"
#include "framework/managers/base_manager.hpp"
#include "framework/managers/manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

// A notification the tests trigger (registered by the fixture).
class NotificationSignal : public BaseNotification {
  TV_REFLECTABLE(NotificationSignal);

 public:
  int value = 0;
};

// One line per hook, across objects (managers may be freed before it is read).
std::vector<std::string>& Journal();
// The journal lines since the last call.
std::vector<std::string> TakeJournal();

// An initialiser component. Each RunCycle is one acquisition cycle: the
// previous cycle's managers are deactivated, the three framework managers are
// acquired (the bus third), then `acquire`; every mapped manager is activated
// in map order, and the managers not acquired again are shut down, disabled,
// lose their initialiser and have their objects destroyed.
class TestInitialiser : public platform::Behaviour, public IInitialiser {
 public:
  void RunCycle(const std::function<void(TestInitialiser&)>& acquire = {});

  // Inside RunCycle only: the mapped manager of type T, created (its object
  // named after the type, under "ManagerRoot") or taken over from the last cycle.
  template <class T>
  T& Acquire() {
    return static_cast<T&>(Acquire(typeid(T), [](platform::SceneObject& object) -> BaseManager& {
      return *object.AddComponent<T>();
    }, platform::detail::SimpleTypeName(typeid(T))));
  }

  NotificationManager* notificationManager() const { return bus_; }
  IListenAndNotify* notificationBus() const override;
  bool InInitialise() const override { return inInitialise_; }
  // The mapped managers in map order.
  std::vector<BaseManager*> MappedManagers() const;

 protected:
  BaseManager* FindManager(std::type_index type) const override;

 private:
  using Entry = std::pair<std::type_index, BaseManager*>;
  BaseManager& Acquire(std::type_index type, BaseManager& (*make)(platform::SceneObject&), const std::string& name);

  std::vector<Entry> map_;
  std::vector<Entry> transferred_;
  std::map<BaseManager*, std::unique_ptr<BaseManager::Activation>> activations_;
  std::set<BaseManager*> newManagers_;
  NotificationManager* bus_ = nullptr;
  bool inInitialise_ = false;
};

class ManagerTest : public platform::testing::EngineFixture {
 protected:
  ManagerTest();
  ~ManagerTest() override;

  // A fresh initialiser on a new root object of the active scene.
  TestInitialiser& NewInitialiser(const std::string& name = "Initialiser");
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::framework::testing
