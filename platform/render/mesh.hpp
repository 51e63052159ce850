// Meshes as data, and the components that show them. Nothing is drawn headless:
// a mesh keeps its arrays and bounds, a renderer its lightmap settings and how often
// its global-illumination materials were refreshed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/component.hpp"
#include "platform/render/material.hpp"

namespace tv::platform {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  // Empties every array; the name stays.
  void Clear();
  void RecalculateBounds();

  void SetVertices(std::vector<Vector3> values) { vertices_ = std::move(values); }
  void SetNormals(std::vector<Vector3> values) { normals_ = std::move(values); }
  void SetUVs(std::vector<Vector2> values) { uv_ = std::move(values); }
  void SetTriangles(std::vector<int> values) { triangles_ = std::move(values); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }
  std::size_t vertexCount() const { return vertices_.size(); }
  const Bounds& bounds() const { return bounds_; }

  std::string name;

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<int> triangles_;
  Bounds bounds_;
};

// Holds the mesh an object shows.
class MeshFilter final : public Component {
  TV_REFLECTABLE(MeshFilter);

 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Behaviour {
  TV_REFLECTABLE(MeshRenderer);

 public:
  // -1: no baked lightmap.
  int lightmapIndex = -1;
  // Scale in x and y, offset in z and w.
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

  void UpdateGIMaterials() { ++giMaterialUpdates_; }
  int giMaterialUpdates() const { return giMaterialUpdates_; }

  // The materials of the mesh's sub-meshes, one slot each, as authored or
  // assigned (shared with every renderer that uses them). Empty slots draw nothing.
  const std::vector<AssetRef<Material>>& sharedMaterials() const { return materials_; }
  void set_sharedMaterials(std::vector<AssetRef<Material>> values);
  // The first slot, or none.
  Material* sharedMaterial() const;
  // Replaces the first slot (adds one when there is none).
  void set_sharedMaterial(AssetRef<Material> value);

  // This renderer's own copies: on first read every shared slot is replaced by
  // a copy, so changing them leaves other renderers alone.
  const std::vector<AssetRef<Material>>& materials();
  void set_materials(std::vector<AssetRef<Material>> values) { set_sharedMaterials(std::move(values)); }
  Material* material();
  void set_material(AssetRef<Material> value) { set_sharedMaterial(std::move(value)); }

 private:
  int giMaterialUpdates_ = 0;
  std::vector<AssetRef<Material>> materials_;
  // Slots already holding this renderer's own copies.
  std::vector<bool> ownCopy_;
};

}  // namespace tv::platform
