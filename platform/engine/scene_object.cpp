/*
 * Builds and edits the object tree and looks objects and components up in it. Creation inside a
 * scene or under a parent goes through Attach, which gives the object its transform and links it
 * to one owner, a parent or a scene's root list. Both ways of adding a component meet in
 * AddComponentWith, which constructs it, stores it and wakes it if the object is active. While a
 * constructor runs, a thread-local pointer names the owning object. Searches across scenes share
 * ForEachObject.
 */
#include "platform/engine/scene_object.hpp"

#include <algorithm>

#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene.hpp"

namespace tv::platform {
namespace {
// The object whose component is being constructed, so the component's
// constructor already knows where it lives.
thread_local SceneObject* tlConstructingOwner = nullptr;
}  // namespace

namespace detail {
// Null unless a Construct call is running on this thread; with nested calls it gives the innermost
// owner.
SceneObject* ConstructingOwner() { return tlConstructingOwner; }
}  // namespace detail

SceneObject::SceneObject(std::string name, IdSpace space) : Object(space) { set_name(std::move(name)); }

// Popping from the back fixes the order: components [Transform, A, B] go as B, A, Transform.
// Clearing that vector in one call would leave the order to the library.
SceneObject::~SceneObject() {
  // Children first, then components (the transform last), as they were built.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

// Uses the factory when there is one, otherwise the registered type's default constructor, so
// `type` may be null only with a factory. The result is not yet in components_; storing it is the
// caller's job.
std::unique_ptr<Component> SceneObject::Construct(Component* (*factory)(), const TypeInfo* type) {
  // A component's constructor may itself create objects or components, so the outer owner is kept
  // and put back afterwards.
  SceneObject* previous = tlConstructingOwner;
  tlConstructingOwner = this;
  std::unique_ptr<Component> c;
  try {
    if (factory) {
      c.reset(factory());
    } else {
      c = NewDefaultAs<Component>(*type);
    }
  } catch (...) {
    // Without this, a throwing constructor would leave this object named as the owner of whatever
    // is built next on the thread.
    tlConstructingOwner = previous;
    throw;
  }
  tlConstructingOwner = previous;
  c->factory_ = factory;
  Lifecycle::StampType(*c);
  return c;
}

// Takes ownership and returns a plain pointer that stays valid while the parent or scene holds the
// object. `scene` is read only when `parent` is null.
SceneObject* SceneObject::Attach(std::unique_ptr<SceneObject> object, Scene* scene, SceneObject* parent) {
  SceneObject* o = object.get();
  // Done before linking: if the transform's constructor throws, the object is freed and no child
  // or root list has changed.
  o->components_.push_back(o->Construct(&SceneObject::Make<Transform>, nullptr));
  o->transform_ = static_cast<Transform*>(o->components_.back().get());
  Lifecycle::StampType(*o);
  if (parent) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    o->detached_ = parent->detached_;
    // Active in hierarchy needs both flags: an object with activeSelf_ true under an inactive
    // parent starts out inactive.
    o->activeInHierarchy_ = parent->activeInHierarchy_ && o->activeSelf_;
    parent->children_.push_back(std::move(object));
  } else {
    o->scene_ = scene;
    // A root added to a scene that is not awake yet starts inactive, even with activeSelf_ true,
    // so components added to it do not wake at once.
    o->activeInHierarchy_ = o->activeSelf_ && scene->awake_;
    scene->roots_.push_back(std::move(object));
  }
  return o;
}

SceneObject* SceneObject::Create(std::string name) { return CreateIn(Engine::Current().ActiveScene(), std::move(name)); }

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name) {
  MainThread::Assert("SceneObject::Create");
  if (!scene.isLoaded()) throw InvalidOperationException("The scene '" + scene.name() + "' is not loaded.");
  return Attach(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), IdSpace::Scene)), &scene, nullptr);
}

// A child of a template takes an id from the asset space, like the template's root. No scene is
// passed, because Attach copies the parent's.
SceneObject* SceneObject::Create(std::string name, Transform& parent) {
  MainThread::Assert("SceneObject::Create");
  SceneObject& p = parent.sceneObject();
  if (p.IsDestroyed()) detail::ThrowDestroyed(*p.Control());
  const IdSpace space = p.detached_ ? IdSpace::Asset : IdSpace::Scene;
  SceneObject* o = Attach(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), space)), nullptr, &p);
  Lifecycle::SendChildrenChanged(&p);
  return o;
}

// Does not use Attach, since the caller's shared_ptr is the owner and there is no list to join.
// scene_ stays null and activeInHierarchy_ stays false, which children then inherit.
std::shared_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  std::shared_ptr<SceneObject> root(new SceneObject(std::move(name), IdSpace::Asset));
  root->detached_ = true;
  root->components_.push_back(root->Construct(&SceneObject::Make<Transform>, nullptr));
  root->transform_ = static_cast<Transform*>(root->components_.back().get());
  Lifecycle::StampType(*root);
  return root;
}

void SceneObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    throw ArgumentOutOfRangeException("A layer must be between 0 and 31.", "layer");
  }
  layer_ = layer;
}

void SceneObject::SetActive(bool active) {
  MainThread::Assert("SceneObject::SetActive");
  if (IsDestroyed()) detail::ThrowDestroyed(*Control());
  // Setting the value it already has runs no hooks and sends no notification.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Lifecycle::Refresh(*this);
  Lifecycle::SendChildrenChanged(parent_);
}

bool SceneObject::IsKeptAcrossLoads() const { return scene_ && scene_->IsKeptAcrossLoads(); }

// Only roots sit in a scene's list, so the climb to the top moves the whole tree, including this
// object's siblings.
void SceneObject::KeepAcrossLoads() {
  if (IsDestroyed()) detail::ThrowDestroyed(*Control());
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  if (root->detached_ || !root->scene_) return;
  Engine::Current().KeptAcrossLoadsScene().MoveRootHere(*root);
}

// Makes at run time the checks that the template form makes at compile time. The null factory
// tells Construct to go through the registry.
Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.IsAssignableTo(TypeOf<Component>()) || !type.CanCreateDefault() || type.isAbstract) {
    throw ArgumentException("The type '" + type.FullName() + "' is not a concrete component.", "type");
  }
  return AddComponentWith(nullptr, &type, type.IsAssignableTo(TypeOf<Transform>()));
}

Component* SceneObject::AddComponentWith(Component* (*factory)(), const TypeInfo* type, bool isTransform) {
  MainThread::Assert("AddComponent");
  if (IsDestroyed() || Lifecycle::IsDestroying(*this)) detail::ThrowDestroyed(*Control());
  std::unique_ptr<Component> c = Construct(factory, type);
  Component* raw = c.get();
  if (isTransform) {
    // A new kind of transform replaces the plain one in place.
    auto* replacement = static_cast<Transform*>(raw);
    // Must come before transform_ is redirected, as the pose is read from the old transform.
    replacement->CopyPoseFrom(*transform_);
    std::unique_ptr<Component> old = std::move(components_[0]);
    // Slot 0 is reused so the transform stays component 0. Children hang on the object, not on its
    // transform, so they need no relinking.
    components_[0] = std::move(c);
    transform_ = replacement;
    Lifecycle::StampType(*old);
    old->Control()->destroyed = true;
    // The old transform is marked destroyed but kept in memory here, so a pointer still held to it
    // can be asked whether it is destroyed.
    Engine::Current().graveyard_.push_back(std::move(old));
    return raw;
  }
  Behaviour* b = raw->isBehaviour_ ? static_cast<Behaviour*>(raw) : nullptr;
  if (b) Lifecycle::ReadCallbacks(*b);
  // Stored before waking, so that hooks run by Awaken can already find the component on its
  // object.
  components_.push_back(std::move(c));
  if (b && activeInHierarchy_) Lifecycle::Awaken(*b);
  return raw;
}

void SceneObject::ForEachObject(const std::function<void(SceneObject&)>& visit) {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  auto walk = [&](const Scene& scene) {
    // Indexing with a fresh size check lets a visit append roots; those are then visited too.
    for (std::size_t i = 0; i < scene.roots_.size(); ++i) {
      scene.roots_[i]->ForEachInSubtree([&](SceneObject& o) {
        // Only the destroyed object itself is skipped; the walk still goes into its children and
        // tests each one.
        if (!o.IsDestroyed()) visit(o);
      });
    }
  };
  for (const auto& scene : e->scenes_) walk(*scene);
  walk(*e->kept_);
}

// Matches through the registry, unlike the template form's dynamic_cast, so a component whose type
// is not registered is not found.
Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    const Component& component = *c;  // typeid of *c would count as a call
    const TypeInfo* t = FindRuntimeTypeOf(typeid(component));
    if (t && t->IsAssignableTo(type)) return c.get();
  }
  return nullptr;
}

void SceneObject::GetComponents(const TypeInfo& type, std::vector<Component*>& out) const {
  out.clear();
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    const Component& component = *c;
    const TypeInfo* t = FindRuntimeTypeOf(typeid(component));
    if (t && t->IsAssignableTo(type)) out.push_back(c.get());
  }
}

void SceneObject::DeliverMessage(std::string_view method, const Boxed& argument, bool mustHandle) {
  MainThread::Assert("DeliverMessage");
  bool handled = false;
  const Boxed with[1] = {argument};
  // Size and active state are read again each round: a component added by a receiver gets the
  // message too, and a receiver that deactivates the object ends delivery.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroyed()) continue;
    const TypeInfo* t = FindRuntimeTypeOf(typeid(*c));
    if (!t) continue;
    // The form that takes the argument when one is given, else the one without.
    const MethodInfo* target = nullptr;
    bool passArgument = false;
    for (const MethodInfo* m : t->FindMethods(method)) {
      if (m->isStatic) continue;
      // A fitting one-argument form wins at once, even over a no-argument form seen earlier. With
      // overloads Hit() and Hit(int), the argument 5 selects Hit(int), while an argument that int
      // does not accept falls back to Hit().
      if (!argument.IsNull() && m->params.size() == 1 && m->Accepts(with)) {
        target = m, passArgument = true;
        break;
      }
      if (m->params.empty() && !target) target = m;
      // With no argument, the first form that fits wins, in the order FindMethods gives them.
      if (argument.IsNull() && m->params.size() == 1 && m->params[0].acceptsNull && !target) target = m, passArgument = true;
    }
    if (!target) continue;
    // Set before the call, so a receiver that throws still counts as one.
    handled = true;
    try {
      // The method is called on its declaring type's part of the component.
      void* declared = t->CastTo(dynamic_cast<void*>(c), *target->declaringType);
      if (passArgument) {
        target->Invoke(declared, std::span<const Boxed>(with, 1));
      } else {
        target->Invoke(declared, std::span<const Boxed>());
      }
    } catch (const TargetInvocationException& e) {
      // Unwraps the exception so that the log shows the receiver's own error instead of the
      // invocation wrapper.
      Lifecycle::Report(e.InnerException() ? e.InnerException() : std::current_exception(), c);
    } catch (...) {
      Lifecycle::Report(std::current_exception(), c);
    }
  }
  // Also reached when the object is inactive, since the loop then calls nobody.
  if (mustHandle && !handled) {
    Logger::Get().Log(LogType::Error, "The message '" + std::string(method) + "' has no receiver.", this);
  }
}

// The walk cannot be stopped early, so the `found` test keeps the first match while the remaining
// objects are still visited.
SceneObject* SceneObject::FindByName(std::string_view name) {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy_ && o.name() == name) found = &o;
  });
  return found;
}

SceneObject* SceneObject::FindByTag(std::string_view tag) {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy_ && o.tag_ == tag) found = &o;
  });
  return found;
}

// Results from an earlier call are dropped, so one vector can be reused.
void SceneObject::FindAllByTag(std::string_view tag, std::vector<SceneObject*>& out) {
  out.clear();
  ForEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy_ && o.tag_ == tag) out.push_back(&o);
  });
}

}  // namespace tv::platform

TV_TYPE(tv::platform::SceneObject, tv::platform::Object, "Engine")
  TV_METHOD(SetActive)
TV_TYPE_END
