#include "platform/render/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/render/material.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture_resource.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh.hpp"

namespace tv::platform::render {

void RegisterTypes(TypeRegistry& r) {
  r.Add<Camera>();
  r.Add<MeshFilter>();
  r.Add<MeshRenderer>();
  r.Add<Sprite>();
  r.Add<Texture>();
  r.Add<Material>();
}

}  // namespace tv::platform::render
