// The lifecycle rules in one place: waking, enabling, disabling, activation
// walks and destruction. Internal to the engine library.
#pragma once

#include <exception>

#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

class Lifecycle {
  // Builds loaded hierarchies quietly and wakes them per the scene-load rule.
  friend class SceneBuilder;

 public:
  // Runs one hook; an exception is reported with the object and goes no further.
  template <class F>
  static void Guard(const Object* context, F&& hook) noexcept {
    try {
      hook();
    } catch (...) {
      Report(std::current_exception(), context);
    }
  }
  static void Report(std::exception_ptr error, const Object* context) noexcept;

  // OnCreate if it never ran, then OnEnable if enabled and active.
  static void Awaken(Behaviour& b);
  static void Enable(Behaviour& b);
  static void Disable(Behaviour& b);

  // Re-evaluates whether `o` is active in hierarchy (after SetActive, a new
  // parent or scene) and runs the activation or deactivation walk.
  static void Refresh(SceneObject& o);
  static void SendParentChanged(SceneObject& o);
  // To the behaviours of `parent` only (none: a root), while it is active.
  static void SendChildrenChanged(SceneObject* parent);

  static void QueueDestroy(Object& o);
  static void DestroyNow(Object& o);

  static void EnableDataObject(DataObject& d);
  static void DisableDataObject(DataObject& d);

  static void StampType(Object& o) { o.control_->type = &typeid(o); }
  // The per-frame hooks and execution order of a new behaviour: the hooks its
  // type overrides plus those its registry entry declares.
  static void ReadCallbacks(Behaviour& b);
  static bool IsDestroying(const Object& o) { return o.destroying_; }

 private:
  static void SetFlags(SceneObject& o, bool parentActive);
  static void RunActivation(SceneObject& o);
  static void RunDeactivation(SceneObject& o);
  static void DestroySceneObject(SceneObject& o);
  static void DestroyComponent(Component& c);
  static void DestroyDataObject(DataObject& d);
  static void MarkDestroying(SceneObject& o);
  static void RunDestroyHooks(SceneObject& o);
  static void Retire(SceneObject& o);
  static void ForgetBehaviour(Behaviour& b);
  static void MarkDestroyed(Object& o);
  static Behaviour* AsBehaviour(Component* c) { return c->isBehaviour_ ? static_cast<Behaviour*>(c) : nullptr; }
};

}  // namespace tv::platform
