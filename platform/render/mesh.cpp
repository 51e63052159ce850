#include "platform/render/mesh.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(MeshFilter, Component, "Engine")
TV_TYPE_END

TV_TYPE(MeshRenderer, Behaviour, "Engine")
  TV_FIELD(lightmapIndex)
  TV_FIELD(lightmapScaleOffset)
TV_TYPE_END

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
  Vector3 min = vertices_.front();
  Vector3 max = min;
  for (const Vector3& v : vertices_) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
  bounds_.SetMinMax(min, max);
}

}  // namespace tv::platform
