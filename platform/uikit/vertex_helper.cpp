/*
 * Builds up and hands over the mesh of a UI graphic. Quads are appended behind the vertices
 * already there, one vertex can be read or replaced by a bounds-checked index, and FillMesh copies
 * the result into a mesh the caller keeps.
 */
#include "platform/uikit/vertex_helper.hpp"

#include <string>

#include "platform/core/errors.hpp"

namespace tv::platform {

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the vertices are added, so the triangles refer to this quad: with 8 vertices
  // present they are 8-9-10 and 10-11-8.
  const int start = currentVertCount();
  for (const UIVertex& v : quad) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

UIVertex VertexHelper::PopulateUIVertex(int index) const {
  if (index < 0 || index >= currentVertCount()) {
    throw ArgumentOutOfRangeException("Vertex index " + std::to_string(index) + " is out of range.", "index");
  }
  return mesh_.vertices[static_cast<std::size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
  if (index < 0 || index >= currentVertCount()) {
    throw ArgumentOutOfRangeException("Vertex index " + std::to_string(index) + " is out of range.", "index");
  }
  mesh_.vertices[static_cast<std::size_t>(index)] = vertex;
}

void VertexHelper::FillMesh(UiMesh& out) const {
  out.vertices.assign(mesh_.vertices.begin(), mesh_.vertices.end());
  out.indices.assign(mesh_.indices.begin(), mesh_.indices.end());
}

}  // namespace tv::platform
