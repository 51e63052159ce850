/*
 * Adds the image, mesh, audio clip and localised colour types to the registry in a single pass
 * that keeps no state of its own.
 */
#include "ui/nodes/register_image_node_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_image_reference.hpp"
#include "ui/nodes/ui_data_storage_node_image_url.hpp"
#include "ui/nodes/ui_data_storage_node_localised_colour_value.hpp"

namespace tv::ui {

void RegisterImageNodeTypes(platform::TypeRegistry& r) {
  r.Add<UiDataStorageNodeImage>();
  r.Add<UiDataStorageNodeImageSequence>();
  r.Add<UiDataStorageNodeRawImage>();
  r.Add<UiDataStorageNodeMaterial>();
  // A type nested in the mesh node gets its own Add, placed ahead of the node that encloses it.
  r.Add<UiDataStorageNodeMesh::ShaderColour>();
  r.Add<UiDataStorageNodeMesh>();
  r.Add<UiDataStorageNodeOutline>();
  r.Add<UiDataStorageNodeAudioClip>();
  r.Add<UiDataStorageNodeImageReference>();
  r.Add<UiDataStorageNodeImageUrl>();
  r.Add<UiDataStorageNodeLocalisedColourValue::Entry>();
  r.Add<UiDataStorageNodeLocalisedColourValue>();
}

}  // namespace tv::ui
