/*
 * Adds the render library's reflected types to the given registry, then registers the resource
 * kinds that load textures, sprites and materials.
 */
#include "platform/render/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_assets.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/render/sorting_group.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform::render {

void RegisterTypes(TypeRegistry& r) {
  r.Add<Camera>();
  r.Add<MeshFilter>();
  r.Add<MeshRenderer>();
  r.Add<LineRenderer>();
  r.Add<Sprite>();
  r.Add<Texture2D>();
  r.Add<RenderTexture>();
  r.Add<Material>();
  r.Add<SortingGroup>();
  // The kinds go to Resources, not to `r`, and filling a second registry does not add them twice.
  RegisterAssetKinds();
}

}  // namespace tv::platform::render
