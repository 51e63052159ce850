// Scene objects: named nodes of a scene's hierarchy carrying components. The
// transform is always component 0; children keep sibling order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/reflect/boxed.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

class Scene;

class SceneObject final : public Object {
  TV_REFLECTABLE(SceneObject);

 public:
  ~SceneObject() override;

  // A new root object of the active scene, active, with a plain transform.
  static SceneObject* Create(std::string name = "New Game Object");
  // A new object under `parent` (in the parent's scene, or in its template).
  static SceneObject* Create(std::string name, Transform& parent);
  // A new root object of the given scene.
  static SceneObject* CreateIn(Scene& scene, std::string name);
  // The root of a template: outside every scene, never active in hierarchy, so
  // no hook of its components runs. Objects created under it belong to it.
  static std::shared_ptr<SceneObject> CreateDetached(std::string name);

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool HasTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // 0 to 31.
  void set_layer(int layer);

  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation wakes the subtree (creation, then enable, depth-first);
  // deactivation disables it and stops its behaviours' routines.
  void SetActive(bool active);

  // The owning scene; none for templates and destroyed objects.
  Scene* scene() const { return scene_; }
  // Part of a template hierarchy (not in any scene).
  bool IsDetached() const { return detached_; }
  bool IsKeptAcrossLoads() const;
  // Moves this object's root into the kept-across-loads scene.
  void KeepAcrossLoads();

  Transform& transform() const { return *transform_; }
  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* GetChild(std::size_t index) const { return children_.at(index).get(); }

  // Adds a component. On an object active in hierarchy its constructor,
  // OnCreate and (if enabled) OnEnable run before this returns; on an inactive
  // one nothing runs until the object first becomes active in hierarchy.
  // Adding a kind of Transform replaces the transform in place, keeping pose
  // and children.
  template <class T>
  T* AddComponent();
  // By registered type (the loader's form). ArgumentException for a type that
  // is not a concrete component.
  Component* AddComponent(const TypeInfo& type);

  std::size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(std::size_t index) const { return components_.at(index).get(); }
  template <class T>
  T* GetComponent() const;
  // The first component whose registered type is `type` or derives from it.
  Component* GetComponent(const TypeInfo& type) const;
  void GetComponents(const TypeInfo& type, std::vector<Component*>& out) const;
  // Clears `out`, then appends every T in component order.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth-first, this object first; only objects active in hierarchy unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;

  // First object active in hierarchy with that name (loaded scenes in order,
  // then the kept-across-loads scene; depth-first inside each).
  static SceneObject* FindByName(std::string_view name);
  static SceneObject* FindByTag(std::string_view tag);
  static void FindAllByTag(std::string_view tag, std::vector<SceneObject*>& out);
  template <class T>
  static T* FindFirstOfType(bool includeInactive = false);
  template <class T>
  static void FindAllOfType(std::vector<T*>& out, bool includeInactive = false);

  // Calls the method of that name, through the type registry, on every
  // component of this object that has one (in component order): with the
  // argument when the method takes one, without it when it takes none. An
  // exception from a receiver is logged with it and the next one is called.
  // On an object not active in hierarchy nothing is delivered. With
  // mustHandle, no receiver at all is logged as an error.
  void DeliverMessage(std::string_view method, const Boxed& argument = {}, bool mustHandle = false);

  // Visits every object of the subtree, depth-first, this object first.
  template <class F>
  void ForEachInSubtree(F&& visit, bool includeInactive = true) const;
  // Every live object of every scene (loaded in order, then kept), depth-first.
  static void ForEachObject(const std::function<void(SceneObject&)>& visit);

 private:
  friend class Lifecycle;
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Instantiation;
  friend class SceneBuilder;

  SceneObject(std::string name, IdSpace space);
  Component* AddComponentWith(Component* (*factory)(), const TypeInfo* type, bool isTransform);
  std::unique_ptr<Component> Construct(Component* (*factory)(), const TypeInfo* type);
  static SceneObject* Attach(std::unique_ptr<SceneObject> object, Scene* scene, SceneObject* parent);
  template <class T>
  static Component* Make() {
    T* made = new T();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      static_cast<Behaviour*>(made)->overridden_ = detail::OverriddenHooks<T>();
    }
    return made;
  }

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  Transform* transform_ = nullptr;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool detached_ = false;
};

// ---- templates -------------------------------------------------------------

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(!std::is_abstract_v<T>, "AddComponent needs a concrete type");
  return static_cast<T*>(AddComponentWith(&SceneObject::Make<T>, nullptr, std::is_base_of_v<Transform, T>));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  out.clear();
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <class F>
void SceneObject::ForEachInSubtree(F&& visit, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  visit(const_cast<SceneObject&>(*this));
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(visit, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  ForEachInSubtree(
      [&](SceneObject& o) {
        for (const auto& c : o.components_) {
          if (c->IsDestroyed()) continue;
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
      },
      includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    for (const auto& c : o->components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
}

template <class T>
T* SceneObject::FindFirstOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (found || (!includeInactive && !o.activeInHierarchy_)) return;
    found = o.GetComponent<T>();
  });
  return found;
}

template <class T>
void SceneObject::FindAllOfType(std::vector<T*>& out, bool includeInactive) {
  out.clear();
  ForEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy_) return;
    for (const auto& c : o.components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  });
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  owner_->GetComponents(out);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  owner_->GetComponentsInChildren(out, includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace tv::platform
