/*
 * Builds an object's path by recursing from its transform up to the root and joining the names on
 * the way back.
 */
#include "framework/maths/transform_helper.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

TV_TYPE(TransformHelper, void, "Tarvolin")
TV_TYPE_END

std::string TransformHelper::GetPathOfNames(const platform::Transform& transform) {
  // The parent's path already carries the scene prefix, so a child adds just its name.
  if (const platform::Transform* parent = transform.parent()) return GetPathOfNames(*parent) + "/" + transform.name();
  const platform::Scene* scene = transform.sceneObject().scene();
  return (scene ? scene->name() : std::string()) + ":" + transform.name();
}

}  // namespace tv::framework
