// Position, rotation and scale of a scene object, and its place in the
// hierarchy. Every scene object has exactly one, as component 0.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"

namespace tv::platform {

class Scene;
class SceneObject;

class Transform : public Component {
 public:
  Transform* parent() const;
  // Re-parents the object (none makes it a root of its scene). With
  // worldPositionStays the world pose is kept, else the local pose. A parent in
  // another scene moves the object to that scene; activation follows the new
  // parent; OnTransformParentChanged reaches the object's subtree.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root() const;
  bool IsChildOf(const Transform& other) const;  // true for itself too

  std::size_t childCount() const;
  Transform* GetChild(std::size_t index) const;
  // A child by path of names relative to this transform: "A/B".
  Transform* Find(std::string_view path) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling();
  void SetAsLastSibling();

 protected:
  friend class SceneObject;
  Transform() = default;
  // A replacing transform takes over the pose of the one it replaces.
  virtual void CopyPoseFrom(const Transform& other);

 private:
  static std::vector<std::unique_ptr<SceneObject>>* Siblings(Scene* scene, SceneObject* parent);
};

}  // namespace tv::platform
