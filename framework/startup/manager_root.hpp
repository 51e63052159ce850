// The registry of live managers, one per exact type, on the object
// "ManagerRoot" under the framework root. Each initialiser runs one
// acquisition cycle through it:
//
//   BeginManagerAcquisition()     the previous cycle's managers are set aside
//                                 and deactivated
//   AcquireManager<T>(initialiser)  (inside the initialiser's OnInitialise)
//                                 mapped: returned as it is; set aside: taken
//                                 over (OnRegister only); else created
//                                 (OnInitialise, mapped, OnRegister)
//   EndManagerAcquisition()       OnActivate(firstActivation) in map order;
//                                 the set-aside managers nobody acquired again
//                                 are shut down and their objects destroyed
//
// Nested acquisitions (a manager's OnInitialise acquiring its dependencies)
// map the inner manager first, so the map order is dependencies first.
//
// A cycle that fails stays unfinished: InInitialise stays true and the
// activations made so far stay bound, so a later cycle that touches one of
// those managers fails with "Manager is already being activated". Start-up
// does not recover from a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "framework/managers/initialiser_interface.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/managers/base_manager.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class Scene;
enum class SceneLoadMode;
}  // namespace tv::platform

namespace tv::framework {

class Initialiser;

class ManagerRoot : public FrameworkBehaviour {
  TV_REFLECTABLE(ManagerRoot);

 public:
  ManagerRoot();
  ~ManagerRoot() override;

  // The live manager root under the framework root, or null; never creates one.
  static ManagerRoot* Find();

  // True from BeginManagerAcquisition to the end of EndManagerAcquisition.
  bool InInitialise() const { return inInitialise_; }

  void BeginManagerAcquisition();
  // InvalidOperationException "AcquireManager may only be called from the
  // OnInitialise method" outside a cycle. Acquiring a type twice in one cycle
  // returns the same manager and registers it once.
  template <class T>
  T& AcquireManager(Initialiser& initialiser) {
    static_assert(std::is_base_of_v<BaseManager, T>, "AcquireManager acquires managers");
    return static_cast<T&>(Acquire(typeid(T), initialiser, &Create<T>));
  }
  // The same for a manager type known only by its registration (a type named
  // in authored data). ArgumentException when the type is not a concrete
  // manager with a C++ type.
  BaseManager& AcquireManager(const platform::TypeInfo& type, Initialiser& initialiser);
  void EndManagerAcquisition();

  // The mapped manager of exact type T; KeyNotFoundException when none is.
  template <class T>
  T& GetManager() const {
    if (BaseManager* manager = FindManager(typeid(T))) return static_cast<T&>(*manager);
    ThrowManagerNotMapped(typeid(T), platform::FindTypeOf<T>());
  }
  // False, and `manager` null, when no manager of exact type T is mapped.
  template <class T>
  bool TryGetManager(T*& manager) const {
    manager = static_cast<T*>(FindManager(typeid(T)));
    return manager != nullptr;
  }
  // The mapped manager of exactly that type, or null.
  BaseManager* FindManager(std::type_index type) const;

  // The current cycle's managers, in map order.
  std::vector<BaseManager*> MappedManagers() const;
  // Their type names, in map order.
  std::vector<std::string> MappedManagerNames() const;

  // Every mapped manager that implements T, in map order. The list is made on
  // the first call of a cycle and kept until the next cycle begins, so a list
  // asked for during a cycle holds only the managers mapped by then.
  template <class T>
  std::vector<T*> GetManagerImplementerList() {
    const auto& implementers =
        ImplementerList(typeid(T), [](BaseManager& manager) { return dynamic_cast<T*>(&manager) != nullptr; });
    std::vector<T*> list;
    list.reserve(implementers.size());
    for (const platform::Ref<BaseManager>& manager : implementers)
      if (BaseManager* live = manager.get()) list.push_back(dynamic_cast<T*>(live));
    return list;
  }

 protected:
  // For a scene that is not one of the scene manager's own loads: a frame
  // later, when no root object of it carries an initialiser, an empty cycle
  // shuts every manager down and this object goes. Not connected to the
  // engine's scene-loaded event.
  void OnSceneLoaded(platform::Scene& scene, platform::SceneLoadMode mode);

 private:
  using ManagerMap = platform::OrderedMap<std::type_index, platform::Ref<BaseManager>>;

  platform::StepRoutine CompleteSceneLoadRoutine(int sceneHandle);
  // The initialiser on the first root object of the scene that has one.
  static Initialiser* GetInitialiser(const platform::Scene& scene);
  // `type` is the registered type for acquisitions by registration, else null.
  using Creator = BaseManager& (*)(ManagerRoot& root, const platform::TypeInfo* type);
  using ActivationEntry = std::pair<platform::Ref<BaseManager>, std::unique_ptr<BaseManager::Activation>>;

  // A new object named after T under this object, carrying a new T.
  template <class T>
  static BaseManager& Create(ManagerRoot& root, const platform::TypeInfo* type) {
    (void)type;
    return HierarchyHelper::CreateSceneObjectWithComponent<T>(HierarchyHelper::TypeNameOf<T>(), &root.transform());
  }

  static BaseManager& CreateOfType(ManagerRoot& root, const platform::TypeInfo* type);
  BaseManager& Acquire(std::type_index type, Initialiser& initialiser, Creator create,
                       const platform::TypeInfo* registeredType = nullptr);
  BaseManager::Activation& Bind(BaseManager& manager);
  BaseManager::Activation* FindActivation(const platform::Ref<BaseManager>& manager) const;
  const std::vector<platform::Ref<BaseManager>>& ImplementerList(std::type_index type,
                                                                 bool (*implements)(BaseManager&));
  static std::vector<platform::Ref<BaseManager>> Values(const ManagerMap& map);

  ManagerMap managerMap_;
  std::optional<ManagerMap> transferedManagerMap_;
  std::vector<ActivationEntry> activationMap_;
  std::unordered_map<std::type_index, std::vector<platform::Ref<BaseManager>>> implementerManagerMap_;
  std::unordered_set<platform::Ref<BaseManager>> newManagers_;
  bool inInitialise_ = false;
};

}  // namespace tv::framework
