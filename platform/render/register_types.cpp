#include "platform/render/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh.hpp"

namespace tv::platform::render {

void RegisterTypes(TypeRegistry& r) {
  r.Add<Camera>();
  r.Add<MeshFilter>();
  r.Add<MeshRenderer>();
}

}  // namespace tv::platform::render
