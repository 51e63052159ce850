/*
 * On enable, copies the authored lightmap index and scale-offset to the mesh renderers found from
 * this object down; at start it destroys itself, and the renderers keep the values.
 */
#include "media/meshes/lightmap_merger.hpp"

#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/mesh.hpp"

namespace tv::media {

TV_TYPE(LightmapMerger, platform::Behaviour, "Tarvolin")
  TV_FIELD(scaleInLightmap)
  TV_FIELD(lightMapIndex)
  TV_FIELD(lightmapScaleOffset)
TV_TYPE_END

void LightmapMerger::OnEnable() {
  if (lightMapIndex == -1) return;
  std::vector<platform::MeshRenderer*> renderers;
  GetComponentsInChildren(renderers);
  for (platform::MeshRenderer* renderer : renderers) {
    renderer->lightmapIndex = lightMapIndex;
    renderer->lightmapScaleOffset = lightmapScaleOffset;
    // Comes after both assignments so that the update sees the new values.
    renderer->UpdateGIMaterials();
  }
}

// Passes the component, not its object, so the object and its renderers stay.
void LightmapMerger::OnStart() { platform::Destroy(this); }

}  // namespace tv::media
