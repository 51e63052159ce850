#include "media/startup/register_types.hpp"

#include "media/meshes/register_mesh_types.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterTypes(platform::TypeRegistry& r) {
  // Start-up
  r.Add<MediaStartupInitialiser>();
  // Procedural meshes
  RegisterMeshTypes(r);
}

}  // namespace tv::media
