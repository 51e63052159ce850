// A readable path of a scene object: "Scene:Root/Child/Grandchild". An object
// outside every scene (a template) has an empty scene name. Main thread only.
#pragma once

#include <string>

#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/transform.hpp"

namespace tv::framework {

class TransformHelper {
  TV_REFLECTABLE(TransformHelper);

 public:
  TransformHelper() = delete;

  static std::string GetPathOfNames(const platform::Transform& transform);
};

}  // namespace tv::framework
