/*
 * Registers the visual node kinds for reflection and walks the typed values they hold. Cloning
 * calls RemapReferences on the copies, which passes the reference map to each value so that links
 * between template nodes become links between clones; ForEachNodeReference reports the same links
 * without changing them. Both call the base class first, and both list fields by hand, so a new
 * typed value needs its registration, its remap line and its visit line together. The mesh kind
 * also keeps a lookup by id over its own list, built on demand.
 */
#include "ui/nodes/ui_data_storage_node_image.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeImage, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(sprite)
  TV_FIELD(colour)
  TV_FIELD(disabled)
  TV_FIELD(material)
  TV_FIELD(fillAmount)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeImageSequence, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(spriteArray)
  TV_FIELD(colour)
  TV_FIELD(disabled)
  TV_FIELD(speed)
  TV_FIELD(index)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeRawImage, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(texture)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeMaterial, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(colourShaderValue)
  TV_FIELD(floatShaderValue)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeMesh::ShaderColour, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiDataStorageNodeMesh))
  TV_FIELD(id)
  TV_FIELD(colour)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeMesh, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(shaderColourList)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeOutline, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(colour)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeAudioClip, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(audioClipProperties)
TV_TYPE_END

namespace {

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

}  // namespace

void UiDataStorageNodeImage::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  sprite.RemapReference(referenceMap);
  colour.RemapReference(referenceMap);
  disabled.RemapReference(referenceMap);
  material.RemapReference(referenceMap);
  fillAmount.RemapReference(referenceMap);
}

// The names passed here match the registered field names, so a visitor can tell which field holds
// a link. Keep them in step when a field is renamed.
void UiDataStorageNodeImage::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(sprite.ReferenceNode(), "sprite");
  visit(colour.ReferenceNode(), "colour");
  visit(disabled.ReferenceNode(), "disabled");
  visit(material.ReferenceNode(), "material");
  visit(fillAmount.ReferenceNode(), "fillAmount");
}

// The sprites are one array value with a single reference, so one call covers them all, unlike the
// per-element loops of the material kind.
void UiDataStorageNodeImageSequence::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  spriteArray.RemapReference(referenceMap);
  colour.RemapReference(referenceMap);
  disabled.RemapReference(referenceMap);
  speed.RemapReference(referenceMap);
  index.RemapReference(referenceMap);
}

void UiDataStorageNodeImageSequence::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(spriteArray.ReferenceNode(), "spriteArray");
  visit(colour.ReferenceNode(), "colour");
  visit(disabled.ReferenceNode(), "disabled");
  visit(speed.ReferenceNode(), "speed");
  visit(index.ReferenceNode(), "index");
}

// The URL image kind calls this for the texture and then adds its own values.
void UiDataStorageNodeRawImage::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  texture.RemapReference(referenceMap);
}

void UiDataStorageNodeRawImage::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(texture.ReferenceNode(), "texture");
}

void UiDataStorageNodeMaterial::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  for (auto& value : colourShaderValue) value.RemapReference(referenceMap);
  for (auto& value : floatShaderValue) value.RemapReference(referenceMap);
}

// Elements are reported under their array's name without an index: two colours and one float give
// "colourShaderValue" twice, then "floatShaderValue" once.
void UiDataStorageNodeMaterial::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  for (const auto& value : colourShaderValue) visit(value.ReferenceNode(), "colourShaderValue");
  for (const auto& value : floatShaderValue) visit(value.ReferenceNode(), "floatShaderValue");
}

// The map holds pointers into the elements of shaderColourList, so a colour changed through it
// changes the list's own entry. After the first successful call the list must not grow, shrink or
// be replaced: its elements could move and leave the pointers dangling, and new ids would not be
// found.
const std::unordered_map<std::string, UiDataStorageNode::ColourValue*>& UiDataStorageNodeMesh::ShaderColourMap() {
  if (cachedShaderColourMapBuilt_) return cachedShaderColourMap;
  // Filled as a local first, so a throw halfway leaves the cached map and its flag untouched. Ids
  // "a", "b", "a" insert two entries, then the third emplace reports false and the exception names
  // key "a".
  std::unordered_map<std::string, ColourValue*> map;
  for (ShaderColour& entry : shaderColourList) {
    if (!map.emplace(entry.id, &entry.colour).second) {
      throw ArgumentException("An item with the same key has already been added. Key: " + entry.id, "key");
    }
  }
  cachedShaderColourMap = std::move(map);
  // A separate flag marks the map as built, so an empty list is also cached instead of being
  // walked on each call.
  cachedShaderColourMapBuilt_ = true;
  return cachedShaderColourMap;
}

// The entries are plain structs, not nodes, so the mesh must re-point their colours itself. It
// does so in place, which keeps pointers already handed out by ShaderColourMap valid.
void UiDataStorageNodeMesh::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  for (auto& entry : shaderColourList) entry.colour.RemapReference(referenceMap);
}

void UiDataStorageNodeMesh::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  for (const auto& entry : shaderColourList) visit(entry.colour.ReferenceNode(), "shaderColourList");
}

void UiDataStorageNodeOutline::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  colour.RemapReference(referenceMap);
}

void UiDataStorageNodeOutline::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(colour.ReferenceNode(), "colour");
}

}  // namespace tv::ui
