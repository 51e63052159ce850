/*
 * Carries managers through repeated acquisition cycles and gathers the names of their hooks in one
 * shared journal. RunCycle moves the mapped managers to transferred_, and Acquire pulls wanted
 * ones back or creates new ones. Whatever is in map_ is then activated, and whatever is left in
 * transferred_ is shut down. Each manager has one driver in activations_, which lasts until the
 * cycle ends.
 */
#include "framework/tests/manager_test_support.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework::testing {

TV_TYPE(NotificationSignal, BaseNotification, "Tarvolin.Tests")
TV_TYPE_END

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string> TakeJournal() {
  auto lines = std::move(Journal());
  // A moved-from vector has an unspecified value, so it is cleared explicitly.
  Journal().clear();
  return lines;
}

namespace {

platform::SceneObject& ManagerRootObject() {
  // Looking the root up by name lets several initialisers share one object.
  if (platform::SceneObject* found = platform::SceneObject::FindByName("ManagerRoot")) return *found;
  platform::SceneObject* root = platform::SceneObject::Create("ManagerRoot");
  root->KeepAcrossLoads();
  return *root;
}

}  // namespace

void TestInitialiser::RunCycle(const std::function<void(TestInitialiser&)>& acquire) {
  inInitialise_ = true;
  transferred_ = std::move(map_);
  map_.clear();
  for (const Entry& entry : transferred_) {
    auto& activation = activations_[entry.second];
    // A manager accepts one driver at a time; the last cycle's drivers were completed at its end,
    // so new ones can bind here.
    activation = std::make_unique<BaseManager::Activation>(*entry.second);
    activation->DeactivateInitialiser();
  }

  Acquire<DebugLoggingConfigurationManager>();
  Acquire<ExecutionManager>();
  // The bus is acquired before the callback runs, so managers acquired there can already reach it.
  bus_ = &Acquire<NotificationManager>();
  if (acquire) acquire(*this);

  for (const Entry& entry : map_) activations_.at(entry.second)->ActivateInitialiser(newManagers_.count(entry.second) > 0);
  for (const Entry& entry : transferred_) activations_.at(entry.second)->ShutdownInitialiser();
  // Destroy is deferred, so the manager pointers are still valid when the activations complete
  // below.
  for (const Entry& entry : transferred_) platform::Destroy(&entry.second->sceneObject());
  transferred_.clear();
  for (auto& [manager, activation] : activations_) activation->Complete();
  activations_.clear();
  newManagers_.clear();
  inInitialise_ = false;
}

BaseManager& TestInitialiser::Acquire(std::type_index type, BaseManager& (*make)(platform::SceneObject&),
                                      const std::string& name) {
  if (!inInitialise_) throw InvalidOperationException("AcquireManager may only be called from the OnInitialise method");
  // A repeated request within one cycle returns the mapped manager without running its hooks
  // again.
  if (BaseManager* mapped = FindManager(type)) return *mapped;
  auto taken = std::find_if(transferred_.begin(), transferred_.end(), [&](const Entry& e) { return e.first == type; });
  BaseManager* manager;
  bool initial = false;
  if (taken != transferred_.end()) {
    manager = taken->second;
    transferred_.erase(taken);
  } else {
    platform::SceneObject* object = platform::SceneObject::Create(name, ManagerRootObject().transform());
    manager = &make(*object);
    // The deactivation loop made drivers for transferred managers only, so a new manager needs its
    // own.
    activations_[manager] = std::make_unique<BaseManager::Activation>(*manager);
    newManagers_.insert(manager);
    initial = true;
  }
  BaseManager::Activation& activation = *activations_.at(manager);
  activation.InitialiseInitialiser(this, initial);
  // Mapping sits between the two steps, so FindManager finds the manager while it registers but
  // not while it initialises.
  map_.emplace_back(type, manager);
  activation.RegisterInitialiser();
  return *manager;
}

BaseManager* TestInitialiser::FindManager(std::type_index type) const {
  for (const Entry& entry : map_)
    if (entry.first == type) return entry.second;
  return nullptr;
}

IListenAndNotify* TestInitialiser::notificationBus() const { return bus_; }

std::vector<BaseManager*> TestInitialiser::MappedManagers() const {
  std::vector<BaseManager*> managers;
  for (const Entry& entry : map_) managers.push_back(entry.second);
  return managers;
}

ManagerTest::ManagerTest() {
  platform::TypeRegistry::Instance().Add<NotificationSignal>();
  Journal().clear();
}

ManagerTest::~ManagerTest() { Journal().clear(); }

TestInitialiser& ManagerTest::NewInitialiser(const std::string& name) {
  return *platform::SceneObject::Create(name)->AddComponent<TestInitialiser>();
}

}  // namespace tv::framework::testing
