// Components live on scene objects. Behaviours add the enabled flag, the
// lifecycle hooks the engine calls, and step routines.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/reflect/fwd.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {

class SceneObject;
class Transform;

class Component : public Object {
  TV_REFLECTABLE(Component);

 public:
  // Components are created only through SceneObject::AddComponent.
  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const override;
  void set_name(std::string name) override;
  const std::string& tag() const;
  bool HasTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component();

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend class Behaviour;
  friend class Engine;
  friend class Instantiation;
  SceneObject* owner_;
  // How to make another of the same run-time type (for clones).
  Component* (*factory_)() = nullptr;
  bool isBehaviour_ = false;
};

class Behaviour : public Component {
  TV_REFLECTABLE(Behaviour);

 public:
  bool enabled() const { return enabled_; }
  // Calls OnEnable/OnDisable only while the object is active in hierarchy;
  // running routines are not affected.
  void set_enabled(bool value);
  bool isActiveAndEnabled() const { return inLists_; }

  // Runs the routine's first step inside this call. On an object that is not
  // active in hierarchy the start is refused: an error is logged and the handle
  // is empty. Routines end with the behaviour's destruction or its object's
  // deactivation, not with disabling.
  virtual RoutineHandle StartRoutine(StepRoutine routine);
  // Starts the member routine of that name, looked up in the type registry.
  virtual RoutineHandle StartRoutine(std::string_view method);
  virtual RoutineHandle StartRoutine(std::string_view method, Boxed argument);
  virtual void StopRoutine(const RoutineHandle& handle);
  // Stops every routine started by that method name.
  virtual void StopRoutine(std::string_view method);
  virtual void StopAllRoutines();

 protected:
  Behaviour();

  // Lifecycle hooks, in the order the engine calls them for one behaviour.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void Tick() {}
  virtual void LateTick() {}
  virtual void FixedTick() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  virtual void OnTransformParentChanged() {}
  // A child of this object was added, removed, reordered or switched on or off.
  virtual void OnTransformChildrenChanged() {}
  // Delivered by later libraries (UI toolkit, animation, debug GUI).
  virtual void OnRectChanged() {}
  virtual void OnCanvasGroupChanged() {}
  virtual void OnIkPass(int layer) { (void)layer; }
  virtual void OnImmediateGui() {}

 private:
  friend class Lifecycle;
  friend class HookList;
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class Engine;
  friend class Instantiation;

  RoutineHandle StartByName(std::string_view method, const Boxed* argument);
  bool CanStartRoutines() const;

  bool enabled_ = true;
  bool created_ = false;   // OnCreate has run
  bool inLists_ = false;   // OnEnable ran and OnDisable not since: active and enabled
  bool started_ = false;
  int16_t executionOrder_ = 0;
  uint32_t callbacks_ = 0;  // EngineCallback flags: which per-frame lists it joins
  // The per-frame hooks its C++ type overrides, when made from that type.
  uint32_t overridden_ = 0;
  int32_t hookSlot_[4] = {-1, -1, -1, -1};
  int32_t startSlot_ = -1;
  uint32_t routineCount_ = 0;
};

namespace detail {

// Which per-frame hooks T overrides, from its declarations alone: `&HookProbe::Tick` points
// into the class that declares the Tick T sees, Behaviour itself when T does not override it.
// A hook the probe cannot see (private in T), or any per-frame hook of a final T (no probe can
// derive from it), counts as overridden, so it is still called.
template <class T>
struct HookProbe : T {
  static constexpr std::uint32_t Overridden() {
    using Own = void (Behaviour::*)();
    std::uint32_t m = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&HookProbe::Tick), Own>; }) {
      m |= std::uint32_t(EngineCallback::Tick);
    }
    if constexpr (!requires { requires std::is_same_v<decltype(&HookProbe::LateTick), Own>; }) {
      m |= std::uint32_t(EngineCallback::LateTick);
    }
    if constexpr (!requires { requires std::is_same_v<decltype(&HookProbe::FixedTick), Own>; }) {
      m |= std::uint32_t(EngineCallback::FixedTick);
    }
    if constexpr (!requires { requires std::is_same_v<decltype(&HookProbe::OnImmediateGui), Own>; }) {
      m |= std::uint32_t(EngineCallback::ImmediateGui);
    }
    return m;
  }
};

template <class T>
constexpr std::uint32_t OverriddenHooks() {
  if constexpr (std::is_final_v<T>) {
    // The GUI pass is rare enough not to walk every final behaviour: a final type with a GUI
    // hook declares TV_CALLBACKS(ImmediateGui).
    return std::uint32_t(EngineCallback::Tick | EngineCallback::LateTick | EngineCallback::FixedTick);
  } else {
    return HookProbe<T>::Overridden();
  }
}

}  // namespace detail

// Found by the type builder beside every behaviour type: registration adds the hooks the
// type overrides to its callbacks, so behaviours made from the registry join the right lists.
template <std::derived_from<Behaviour> T>
constexpr std::uint32_t TvOverriddenCallbacks(const T*) {
  return detail::OverriddenHooks<T>();
}

}  // namespace tv::platform
