/*
 * Clones scene object trees and data objects. For a tree, Build first makes every copy and records
 * it beside its original, then Clone attaches the result to a parent or scene, places it, copies
 * fields and finally activates it. Data objects take a shorter path with no tree or placement.
 * Both paths share the copier installed by SetFieldCopier; without one, fields not copied
 * explicitly here keep what construction gave them.
 */
#include "platform/engine/instantiate.hpp"

#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/static_state.hpp"

namespace tv::platform {
namespace {
// The holder is allocated once and never freed, so the registered reset can still reach it late in
// shutdown. After a reset the copier is empty, and clones skip field copying until SetFieldCopier
// is called again.
FieldCopier& Copier() {
  static FieldCopier* copier = [] {
    auto* c = new FieldCopier();
    StaticState::Register([c] { *c = nullptr; });
    return c;
  }();
  return *copier;
}
}  // namespace

void SetFieldCopier(FieldCopier copier) { Copier() = std::move(copier); }

class Instantiation {
 public:
  static SceneObject* Clone(const SceneObject& original, Transform* parent, bool keepWorld, const Vector3* position,
                            const Quaternion* rotation, Scene* intoScene = nullptr) {
    MainThread::Assert("Instantiate");
    if (original.IsDestroyed()) detail::ThrowDestroyed(*original.Control());
    if (parent && parent->IsDestroyed()) detail::ThrowDestroyed(*parent->Control());
    SceneObject* target = parent ? &parent->sceneObject() : nullptr;
    const bool detached = target && target->detached_;
    // A clone placed under a detached parent becomes detached too and takes its ids from the Asset
    // space.
    const Object::IdSpace space = detached ? Object::IdSpace::Asset : Object::IdSpace::Scene;

    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Building comes before attaching, so when a component type cannot be cloned the exception
    // frees the partial tree and leaves the parent's and scene's lists untouched.
    std::unique_ptr<SceneObject> root = Build(original, space, map, pairs);
    SceneObject* clone = root.get();
    clone->set_name(original.name() + "(Clone)");
    const bool active = original.activeSelf_;
    clone->activeSelf_ = false;  // built and filled inactive

    // Place it.
    Scene* scene = target ? target->scene_ : intoScene ? intoScene : &Engine::Current().ActiveScene();
    clone->parent_ = target;
    (target ? target->children_ : scene->roots_).push_back(std::move(root));
    // Build does not set the scene or the detached flag, so the whole subtree receives them here.
    clone->ForEachInSubtree([&](SceneObject& o) {
      o.scene_ = scene;
      o.detached_ = detached;
      o.activeInHierarchy_ = false;
    });
    Transform& t = clone->transform();
    // An explicit position or rotation takes precedence over keepWorld, and whichever of the two
    // is missing comes from the original's world pose. With neither given and keepWorld false, the
    // pose copied by Build stands.
    if (position || rotation) {
      t.SetPositionAndRotation(position ? *position : original.transform().position(),
                               rotation ? *rotation : original.transform().rotation());
    } else if (keepWorld) {
      t.SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    }

    // Runs only after the map covers the whole tree, so a root field that refers to a child can be
    // pointed at the copied child, even though the child was built after the root.
    if (const FieldCopier& copy = Copier()) {
      for (auto& [from, to] : pairs) copy(*from, *to, map);
    }

    clone->activeSelf_ = active;
    // Comes last so that hooks run by activation find the parent, scene, pose and fields in place.
    Lifecycle::Refresh(*clone);
    return clone;
  }

  static AssetRef<DataObject> CloneData(const DataObject& original) {
    if (original.IsDestroyed()) detail::ThrowDestroyed(*original.Control());
    std::shared_ptr<DataObject> clone;
    // The object's own factory wins, then the registered type of its most derived class; with
    // neither, cloning is refused.
    if (original.factory_) {
      clone.reset(original.factory_());
    } else if (const TypeInfo* type = FindRuntimeTypeOf(typeid(original))) {
      clone = NewDefaultAs<DataObject>(*type);
    } else {
      throw NotSupportedException("Cannot clone a data object of type '" + original.TypeName() + "'.");
    }
    // Carried over so that the clone can itself be cloned the same way.
    clone->factory_ = original.factory_;
    clone->set_name(original.name() + "(Clone)");
    clone->hideFlags = original.hideFlags;
    CloneMap map;
    // This single entry lets a reference the object holds to itself follow the clone.
    map.Add(original, *clone);
    if (const FieldCopier& copy = Copier()) copy(original, *clone, map);
    DataObject::Adopt(clone);
    return AssetRef<DataObject>(clone);
  }

 private:
  // Copies one object with its components, then recurses into its children, so a parent's pairs
  // precede those of its descendants.
  static std::unique_ptr<SceneObject> Build(const SceneObject& from, Object::IdSpace space, CloneMap& map,
                                            std::vector<std::pair<const Component*, Component*>>& pairs) {
    std::unique_ptr<SceneObject> o(new SceneObject(from.name(), space));
    Lifecycle::StampType(*o);
    o->tag_ = from.tag_;
    o->layer_ = from.layer_;
    o->hideFlags = from.hideFlags;
    // Children keep their own flag, so an inactive child stays inactive in the copy; Clone
    // overrides only the root's flag until filling is done.
    o->activeSelf_ = from.activeSelf_;
    map.Add(from, *o);
    for (std::size_t i = 0; i < from.components_.size(); ++i) {
      const Component& c = *from.components_[i];
      // Made the way the original was: its own factory, else its registered type.
      const TypeInfo* type = c.factory_ ? nullptr : FindRuntimeTypeOf(typeid(c));
      if (!c.factory_ && !type) {
        throw NotSupportedException("Cannot clone a component of type '" + c.TypeName() + "'.");
      }
      std::unique_ptr<Component> made = o->Construct(c.factory_, type);
      made->hideFlags = c.hideFlags;
      // Component 0 is the object's Transform; the unchecked cast depends on that order.
      if (i == 0) {
        auto* transform = static_cast<Transform*>(made.get());
        transform->CopyPoseFrom(*from.transform_);
        o->transform_ = transform;
      }
      // Enabled state and callbacks are set before the tree is activated, so a disabled behaviour
      // arrives at Refresh already disabled.
      if (made->isBehaviour_) {
        auto* b = static_cast<Behaviour*>(made.get());
        b->enabled_ = static_cast<const Behaviour&>(c).enabled_;
        Lifecycle::ReadCallbacks(*b);
      }
      map.Add(c, *made);
      // These raw pointers survive growth of components_ and the later move of the tree, since
      // only the owning unique_ptrs move.
      pairs.emplace_back(&c, made.get());
      o->components_.push_back(std::move(made));
    }
    for (const auto& child : from.children_) {
      std::unique_ptr<SceneObject> copy = Build(*child, space, map, pairs);
      copy->parent_ = o.get();
      o->children_.push_back(std::move(copy));
    }
    return o;
  }
};

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  return Instantiation::Clone(original, parent, worldPositionStays, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return Instantiation::Clone(original, parent, false, &position, &rotation);
}

SceneObject* InstantiateIn(const SceneObject& original, Scene& scene) {
  if (!scene.isLoaded()) throw InvalidOperationException("The scene '" + scene.name() + "' is not loaded.");
  return Instantiation::Clone(original, nullptr, false, nullptr, nullptr, &scene);
}

// Clones the whole owning object and finds the counterpart by position, which works because Build
// keeps component order: the third component of the original is index 2 in the clone.
Component* InstantiateComponent(const Component& original, Transform* parent, bool worldPositionStays) {
  const SceneObject& from = original.sceneObject();
  std::size_t index = 0;
  while (index < from.componentCount() && from.GetComponentAt(index) != &original) ++index;
  SceneObject* clone = Instantiation::Clone(from, parent, worldPositionStays, nullptr, nullptr);
  // Activation has already run by now, so the index is checked against the clone's current count,
  // with null when it no longer fits.
  return index < clone->componentCount() ? clone->GetComponentAt(index) : nullptr;
}

AssetRef<DataObject> InstantiateData(const DataObject& original) { return Instantiation::CloneData(original); }

}  // namespace tv::platform
