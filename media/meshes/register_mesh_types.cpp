/*
 * Puts the mesh helper and the lightmap merger into the type registry the caller passes in.
 */
#include "media/meshes/register_mesh_types.hpp"

#include "media/meshes/lightmap_merger.hpp"
#include "media/meshes/mesh_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterMeshTypes(platform::TypeRegistry& r) {
  r.Add<MeshHelper>();
  r.Add<LightmapMerger>();
}

}  // namespace tv::media
