/*
 * Keeps a scene's root objects in order, owning them through unique_ptr, hands out plain pointers
 * to them, and moves a root from one scene to the end of another.
 */
#include "platform/engine/scene.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

Scene::Scene(std::string name, int32_t handle, bool kept) : name_(std::move(name)), handle_(handle), kept_(kept) {}

Scene::~Scene() = default;

void Scene::GetRootObjects(std::vector<SceneObject*>& out) const {
  out.clear();
  for (const auto& r : roots_) out.push_back(r.get());
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  GetRootObjects(out);
  return out;
}

void Scene::MoveRootHere(SceneObject& root) {
  if (!loaded_) throw InvalidOperationException("The scene '" + name_ + "' is not loaded.");
  if (root.IsDestroyed()) detail::ThrowDestroyed(*root.Control());
  // These checks come before any change, so a refused move leaves both scenes as they were.
  if (root.parent_ || root.detached_ || !root.scene_) {
    throw ArgumentException("Only a root object of a scene can be moved to another scene.", "root");
  }
  if (root.scene_ == this) return;
  auto& from = root.scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &root; });
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(it);
  roots_.push_back(std::move(owned));
  // Each object in the subtree stores its scene, so all are repointed before Refresh is called on
  // the root.
  root.ForEachInSubtree([this](SceneObject& o) { o.scene_ = this; });
  Lifecycle::Refresh(root);
}

}  // namespace tv::platform
