/*
 * Keeps a renderer's material slots, shared or privately copied, and a mesh's arrays and bounds.
 * Assigning materials marks the slots as shared, and the first call to materials() swaps in copies
 * and marks them as owned. Setting vertices does not touch the bounds, so RecalculateBounds must
 * follow.
 */
#include "platform/render/mesh.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(MeshFilter, Component, "Engine")
TV_TYPE_END

TV_TYPE(MeshRenderer, Behaviour, "Engine")
  TV_FIELD(lightmapIndex)
  TV_FIELD(lightmapScaleOffset)
  tv_b_.template Field<&MeshRenderer::materials_>("materials", TV_PRIVATE);
TV_TYPE_END

void MeshRenderer::set_sharedMaterials(std::vector<AssetRef<Material>> values) {
  materials_ = std::move(values);
  ownCopy_.assign(materials_.size(), false);
}

Material* MeshRenderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }

void MeshRenderer::set_sharedMaterial(AssetRef<Material> value) {
  if (materials_.empty()) {
    materials_.push_back(std::move(value));
    ownCopy_.assign(1, false);
    return;
  }
  materials_.front() = std::move(value);
  // Reflection registers materials_ but not ownCopy_, so the lengths may differ until resized.
  ownCopy_.resize(materials_.size(), false);
  ownCopy_.front() = false;
}

const std::vector<AssetRef<Material>>& MeshRenderer::materials() {
  ownCopy_.resize(materials_.size(), false);
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    // Owned slots are skipped so that repeated reads keep changes made to the copy; empty ones
    // have nothing to copy.
    if (ownCopy_[i] || !materials_[i]) continue;
    materials_[i] = Material::Copy(*materials_[i]);
    ownCopy_[i] = true;
  }
  return materials_;
}

Material* MeshRenderer::material() {
  // Copies every shared slot, not just the first.
  const auto& own = materials();
  return own.empty() ? nullptr : own.front().get();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  bounds_ = Bounds();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a vertex rather than zero keeps the origin out: x values 5 and 8 give 5 to 8,
  // not 0 to 8.
  Vector3 min = vertices_.front();
  Vector3 max = min;
  for (const Vector3& v : vertices_) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
  bounds_.SetMinMax(min, max);
}

}  // namespace tv::platform
