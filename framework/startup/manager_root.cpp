/*
 * Keeps one manager per type alive across scene changes by moving the map aside when a cycle
 * begins and letting acquisitions pull entries back. Acquire takes a manager from the set-aside
 * map or creates one, and maps it only after its initialisation. EndManagerAcquisition activates
 * what is mapped, then shuts down and destroys what stayed aside. The activation entries bound
 * along the way live for one cycle and link the steps done to the same manager. An empty cycle
 * therefore tears everything down, which CompleteSceneLoadRoutine uses.
 */
#include "framework/startup/manager_root.hpp"

#include <algorithm>

#include "framework/startup/initialiser.hpp"
#include "framework/managers/manager_ref.hpp"
#include "platform/core/errors.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::framework {

TV_TYPE(ManagerRoot, FrameworkBehaviour, "Tarvolin")
TV_TYPE_END

namespace manager_ref_detail {

void ThrowShutDown() {
  throw InvalidOperationException("Manager has been shut down and cannot be used at this point in time");
}

void ThrowUnassigned() { throw NullReferenceException("Object reference not set to an instance of an object."); }

}  // namespace manager_ref_detail

namespace {

// A mapped manager whose object has gone (destroyed by hand) is no manager.
BaseManager& Live(const platform::Ref<BaseManager>& manager) {
  BaseManager* live = manager.get();
  if (live == nullptr) manager_ref_detail::ThrowShutDown();
  return *live;
}

}  // namespace

ManagerRoot::ManagerRoot() = default;
ManagerRoot::~ManagerRoot() = default;

ManagerRoot* ManagerRoot::Find() {
  TarvolinRoot* root = TarvolinRoot::Instance();
  return root != nullptr ? root->sceneObject().GetComponentInChildren<ManagerRoot>() : nullptr;
}

void ThrowManagerNotMapped(const std::type_info& type, const platform::TypeInfo* registered) {
  throw KeyNotFoundException("The given key '" +
                             (registered != nullptr ? registered->FullName() : platform::DemangledName(type)) +
                             "' was not present in the dictionary.");
}

// Copies the refs so a loop can call into managers without iterating over the map itself, which
// such a call might change.
std::vector<platform::Ref<BaseManager>> ManagerRoot::Values(const ManagerMap& map) {
  std::vector<platform::Ref<BaseManager>> values;
  values.reserve(map.Count());
  for (const auto& entry : map) values.push_back(entry.second);
  return values;
}

// Each entry owns its Activation through a unique_ptr, so the returned reference survives growth
// of the vector: Acquire holds one while nested acquisitions bind further managers.
BaseManager::Activation& ManagerRoot::Bind(BaseManager& manager) {
  auto activation = std::make_unique<BaseManager::Activation>(manager);
  activationMap_.emplace_back(platform::Ref<BaseManager>(&manager), std::move(activation));
  return *activationMap_.back().second;
}

BaseManager::Activation* ManagerRoot::FindActivation(const platform::Ref<BaseManager>& manager) const {
  for (const ActivationEntry& entry : activationMap_)
    if (entry.first == manager) return entry.second.get();
  return nullptr;
}

void ManagerRoot::BeginManagerAcquisition() {
  inInitialise_ = true;
  transferedManagerMap_ = std::move(managerMap_);
  // A moved-from map has no promised content, so an empty one is assigned before new managers are
  // mapped.
  managerMap_ = ManagerMap();
  implementerManagerMap_.clear();
  for (const platform::Ref<BaseManager>& manager : Values(*transferedManagerMap_)) {
    BaseManager* live = manager.get();
    if (live == nullptr) continue;  // destroyed meanwhile: nothing to hand over
    Bind(*live).DeactivateInitialiser();
  }
}

BaseManager& ManagerRoot::Acquire(std::type_index type, Initialiser& initialiser, Creator create,
                                  const platform::TypeInfo* registeredType) {
  if (!inInitialise_) throw InvalidOperationException("AcquireManager may only be called from the OnInitialise method");
  // An earlier acquisition in this cycle wins; a manager destroyed since then throws from Live
  // instead of being replaced.
  if (const platform::Ref<BaseManager>* mapped = managerMap_.Find(type)) return Live(*mapped);

  BaseManager* manager = nullptr;
  BaseManager::Activation* activation = nullptr;
  platform::Ref<BaseManager> taken;
  // Remove takes the entry out of the set-aside map, which is what spares the manager from the
  // shutdown in EndManagerAcquisition.
  const bool carriedOver = transferedManagerMap_ && transferedManagerMap_->Remove(type, taken) && taken;
  if (carriedOver) {
    manager = taken.get();
    activation = FindActivation(taken);
  } else {
    manager = &create(*this, registeredType);
    activation = &Bind(*manager);
    newManagers_.insert(platform::Ref<BaseManager>(manager));
  }

  // Mapping waits until initialisation returns. If A's OnInitialise acquires B, B is mapped inside
  // this call and A after it, giving the order B, A, in which EndManagerAcquisition activates
  // them.
  activation->InitialiseInitialiser(&initialiser, !carriedOver);
  managerMap_.Set(type, platform::Ref<BaseManager>(manager));
  activation->RegisterInitialiser();
  return *manager;
}

void ManagerRoot::EndManagerAcquisition() {
  for (const platform::Ref<BaseManager>& manager : Values(managerMap_)) {
    BaseManager::Activation* activation = FindActivation(manager);
    if (activation == nullptr) continue;
    try {
      // True only for managers created in this cycle; a manager carried over gets false.
      activation->ActivateInitialiser(newManagers_.contains(manager));
    } catch (...) {
      BaseManager* live = manager.get();
      if (auto* initialiser = live != nullptr ? dynamic_cast<Initialiser*>(live->initialiser()) : nullptr)
        initialiser->InitialisationException(std::current_exception());
      throw;
    }
  }

  if (transferedManagerMap_) {
    // Every unwanted manager is shut down before any object is destroyed, so a shutdown can still
    // reach the objects of the others.
    const std::vector<platform::Ref<BaseManager>> unwanted = Values(*transferedManagerMap_);
    for (const platform::Ref<BaseManager>& manager : unwanted)
      if (BaseManager::Activation* activation = FindActivation(manager)) activation->ShutdownInitialiser();
    for (const platform::Ref<BaseManager>& manager : unwanted)
      if (BaseManager* live = manager.get()) HierarchyHelper::Destroy(&live->sceneObject());
    transferedManagerMap_.reset();
  }

  // Entries must go before the next cycle, since BeginManagerAcquisition binds the same managers
  // again.
  for (ActivationEntry& entry : activationMap_) entry.second->Complete();
  activationMap_.clear();
  newManagers_.clear();
  inInitialise_ = false;
}

BaseManager* ManagerRoot::FindManager(std::type_index type) const {
  // The lookup uses the exact key: a manager acquired as StartupSaveGameManager is not found under
  // SaveGameManager.
  const platform::Ref<BaseManager>* mapped = managerMap_.Find(type);
  return mapped != nullptr ? mapped->get() : nullptr;
}

std::vector<BaseManager*> ManagerRoot::MappedManagers() const {
  std::vector<BaseManager*> managers;
  managers.reserve(managerMap_.Count());
  for (const auto& entry : managerMap_)
    if (BaseManager* live = entry.second.get()) managers.push_back(live);
  return managers;
}

std::vector<std::string> ManagerRoot::MappedManagerNames() const {
  std::vector<std::string> names;
  for (BaseManager* manager : MappedManagers()) names.push_back(manager->TypeName());
  return names;
}

const std::vector<platform::Ref<BaseManager>>& ManagerRoot::ImplementerList(std::type_index type,
                                                                            bool (*implements)(BaseManager&)) {
  // Only a newly added key is filled, so an empty result is remembered too and not searched for
  // again.
  auto [entry, added] = implementerManagerMap_.try_emplace(type);
  if (added) {
    for (BaseManager* manager : MappedManagers())
      if (implements(*manager)) entry->second.emplace_back(manager);
  }
  return entry->second;
}

void ManagerRoot::OnSceneLoaded(platform::Scene& scene, platform::SceneLoadMode mode) {
  (void)mode;
  SceneManager* sceneManager = nullptr;
  if (!TryGetManager(sceneManager) || sceneManager->IsManagedSceneLoad(scene.name())) return;
  StartRoutine(CompleteSceneLoadRoutine(scene.handle()));
}

platform::StepRoutine ManagerRoot::CompleteSceneLoadRoutine(int sceneHandle) {
  // Only the handle crosses the frame, because the scene may be unloaded meanwhile; a handle that
  // no longer resolves leads to the teardown below as well.
  co_yield platform::NextFrame{};
  platform::Scene* scene = platform::Engine::Current().GetScenes().FindByHandle(sceneHandle);
  if (scene != nullptr && GetInitialiser(*scene) != nullptr) co_return;
  BeginManagerAcquisition();
  EndManagerAcquisition();
  HierarchyHelper::Destroy(&sceneObject());
}

Initialiser* ManagerRoot::GetInitialiser(const platform::Scene& scene) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i)
    if (auto* initialiser = scene.GetRoot(i)->GetComponent<Initialiser>()) return initialiser;
  return nullptr;
}

}  // namespace tv::framework
