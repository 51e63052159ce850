// The mesh a UI graphic fills: vertices with a position in the graphic's own
// space, an RGBA8 colour and a UV, and triangles as index triples. A graphic
// fills a VertexHelper when its vertices are dirty; the helper keeps its
// capacity, so rebuilding a mesh of the same size allocates nothing.
//
//   vh.Clear();
//   vh.AddVert(Vector3(0, 0, 0), colour, Vector2(0, 0));   // ... four of them
//   vh.AddTriangle(0, 1, 2);
//   vh.AddTriangle(2, 3, 0);
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;
};

// What a canvas renderer keeps: the vertices and the triangle indices.
struct UiMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
};

class VertexHelper {
 public:
  VertexHelper() = default;

  void Clear() { mesh_.Clear(); }
  int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
  int currentIndexCount() const { return static_cast<int>(mesh_.indices.size()); }

  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { mesh_.vertices.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& vertex) { mesh_.vertices.push_back(vertex); }
  void AddTriangle(int a, int b, int c) {
    mesh_.indices.push_back(a);
    mesh_.indices.push_back(b);
    mesh_.indices.push_back(c);
  }
  // Four vertices in the order given, as triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);

  // ArgumentOutOfRangeException for an index outside the vertices.
  UIVertex PopulateUIVertex(int index) const;
  void SetUIVertex(const UIVertex& vertex, int index);

  const UiMesh& mesh() const { return mesh_; }
  // Copies the mesh into `out`, reusing its capacity.
  void FillMesh(UiMesh& out) const;

 private:
  UiMesh mesh_;
};

}  // namespace tv::platform
