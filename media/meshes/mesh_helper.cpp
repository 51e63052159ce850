/*
 * Builds cuboids, cones, cylinders, frustums, tori and spheres as vertex, normal, UV and triangle
 * lists. Each shape is computed around the local origin with up as its axis; Transform then turns
 * it to the requested axis and moves it, and Fill loads the lists into the mesh. Cylinders and
 * frustums are cones with particular arguments. The overloads that return a mesh create one and
 * run the in-place version on it. Vertices are repeated wherever neighbouring faces need different
 * normals or UVs, so the index arithmetic depends on the exact order in which they are written.
 */
#include "media/meshes/mesh_helper.hpp"

#include <cmath>

#include "platform/core/maths/quaternion.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

using framework::Normal;
using platform::Mesh;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

TV_TYPE(MeshHelper, void, "Tarvolin")
TV_TYPE_END

const Normal MeshHelper::defaultGenerationAxis = Normal::up;

namespace {

// The rotation that carries up onto the requested axis; asking for up leaves the shape as
// generated.
Quaternion TurnTo(const Normal& generationAxis) {
  return Quaternion::FromToRotation(MeshHelper::defaultGenerationAxis.ToVector3(), generationAxis.ToVector3());
}

void Fill(Mesh& mesh, const std::string& name, std::vector<Vector3> vertices, std::vector<Vector3> normals,
          std::vector<Vector2> uv, std::vector<int> triangles) {
  // Cleared first, so that a reused mesh does not hold old triangle indices against a new, perhaps
  // shorter, vertex list.
  mesh.Clear();
  mesh.name = name;
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUVs(std::move(uv));
  mesh.SetTriangles(std::move(triangles));
  // Last, because the bounds depend on the vertices just set.
  mesh.RecalculateBounds();
}

// Takes the generator as a callable, so each returning overload only has to forward its arguments
// to the in-place version.
template <class Generate>
std::shared_ptr<Mesh> Made(Generate&& generate) {
  auto mesh = std::make_shared<Mesh>();
  generate(*mesh);
  return mesh;
}

}  // namespace

MeshHelper::Vectors MeshHelper::Transform(const Vectors& vectors, Vector3 origin) {
  Vectors out(vectors.size());
  for (std::size_t i = 0; i < vectors.size(); ++i) out[i] = vectors[i] + origin;
  return out;
}

// Rotation without an offset, as normals need: adding the origin to a direction would spoil it.
MeshHelper::Vectors MeshHelper::Transform(const Vectors& vectors, const Normal& generationAxis) {
  const Quaternion q = TurnTo(generationAxis);
  Vectors out(vectors.size());
  for (std::size_t i = 0; i < vectors.size(); ++i) out[i] = q * vectors[i];
  return out;
}

// Turns first and moves second, so the origin is given in final coordinates and is not turned
// itself. With the axis along +x and origin (5, 0, 0), vertex (0, 2, 0) goes to (2, 0, 0) and ends
// at (7, 0, 0).
MeshHelper::Vectors MeshHelper::Transform(const Vectors& vectors, Vector3 origin, const Normal& generationAxis) {
  const Quaternion q = TurnTo(generationAxis);
  Vectors out(vectors.size());
  for (std::size_t i = 0; i < vectors.size(); ++i) out[i] = q * vectors[i] + origin;
  return out;
}

// ---- cuboid ----------------------------------------------------------------------

void MeshHelper::GenerateCuboid(Mesh& mesh, Vector3 size, Vector3 origin, const Normal& generationAxis,
                                const std::string& name) {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
  // Corners 0 to 3 are the lower square and 4 to 7 the upper one, with corner i + 4 straight above
  // corner i.
  const Vector3 p[8] = {{-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz}, {-hx, -hy, -hz},
                        {-hx, hy, hz},  {hx, hy, hz},  {hx, hy, -hz},  {-hx, hy, -hz}};
  struct Face {
    int corners[4];
    Vector3 normal;
  };
  // The corner order sets both the winding and which UV each corner gets, so reordering a face can
  // turn it inside out or rotate its texture.
  const Face faces[6] = {
      {{0, 1, 2, 3}, Vector3(0, -1, 0)},  // bottom
      {{7, 4, 0, 3}, Vector3(-1, 0, 0)},  // left
      {{4, 5, 1, 0}, Vector3(0, 0, 1)},   // front
      {{6, 7, 3, 2}, Vector3(0, 0, -1)},  // back
      {{5, 6, 2, 1}, Vector3(1, 0, 0)},   // right
      {{7, 6, 5, 4}, Vector3(0, 1, 0)},   // top
  };
  const Vector2 faceUv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  Vectors vertices, normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (int f = 0; f < 6; ++f) {
    // Each face has four vertices of its own, 24 in all, because the three faces that meet at a
    // corner need different normals. Face 1 starts at vertex 4.
    const int b = f * 4;
    for (int c = 0; c < 4; ++c) {
      vertices.push_back(p[faces[f].corners[c]]);
      normals.push_back(faces[f].normal);
      uv.push_back(faceUv[c]);
    }
    // Two triangles sharing the diagonal from corner 3 to corner 1; for face 1 they are 7, 5, 4
    // and 7, 6, 5. Both run the same way round, so both face along the normal.
    for (int index : {b + 3, b + 1, b, b + 3, b + 2, b + 1}) triangles.push_back(index);
  }
  Fill(mesh, name, Transform(vertices, origin, generationAxis), Transform(normals, generationAxis), std::move(uv),
       std::move(triangles));
}

std::shared_ptr<Mesh> MeshHelper::GenerateCuboid(Vector3 size, Vector3 origin, const Normal& generationAxis,
                                                 const std::string& name) {
  return Made([&](Mesh& m) { GenerateCuboid(m, size, origin, generationAxis, name); });
}

// ---- cone and its variants ----------------------------------------------------------

void MeshHelper::GenerateCone(Mesh& mesh, float near, float nearRadius, float far, float farRadius, int numSides,
                              Vector3 origin, const Normal& generationAxis, const std::string& name) {
  const int n = numSides;
  // Near centre and ring take n + 1 vertices, far centre and ring n + 1, and the wall two for each
  // of n sides plus a closing pair. With 4 sides that is 5 + 5 + 8 + 2 = 20.
  const auto count = std::size_t(4 * n + 4);
  Vectors vertices(count), normals(count);
  std::vector<Vector2> uv(count);
  const auto angle = [n](int k) { return float(k) / float(n) * kTwoPi; };
  // Maps the unit circle into the 0 to 1 texture square: angle 0 gives (1, 0.5), and the cap's
  // centre is (0.5, 0.5).
  const auto capUv = [](float theta) { return Vector2(std::cos(theta) * 0.5f + 0.5f, std::sin(theta) * 0.5f + 0.5f); };

  vertices[0] = Vector3(0, near, 0);
  normals[0] = Vector3(0, -1, 0);
  uv[0] = Vector2(0.5f, 0.5f);
  // Ring vertices count from 1 because 0 is the centre; the last one, k = n, lies at a full turn,
  // which is angle 0. A radius of 0 collapses the ring to a tip but still writes every vertex, so
  // the layout stays the same.
  for (int k = 1; k <= n; ++k) {
    const float theta = angle(k);
    vertices[std::size_t(k)] = Vector3(std::cos(theta) * nearRadius, near, std::sin(theta) * nearRadius);
    normals[std::size_t(k)] = Vector3(0, -1, 0);
    uv[std::size_t(k)] = capUv(theta);
  }
  vertices[std::size_t(n + 1)] = Vector3(0, far, 0);
  normals[std::size_t(n + 1)] = Vector3(0, 1, 0);
  uv[std::size_t(n + 1)] = Vector2(0.5f, 0.5f);
  for (int k = 1; k <= n; ++k) {
    const float theta = angle(k);
    const auto u = std::size_t(n + 1 + k);
    vertices[u] = Vector3(std::cos(theta) * farRadius, far, std::sin(theta) * farRadius);
    normals[u] = Vector3(0, 1, 0);
    // Taken at the vertex's own index: a step ahead of the ring's angle.
    uv[u] = capUv(angle(int(u)));
  }
  // The wall repeats the ring positions with outward normals, since the caps' vertices already
  // carry normals along the axis.
  for (int m = 0; m < n; ++m) {
    const float theta = angle(m);
    const Vector3 side(std::cos(theta), 0, std::sin(theta));
    // Wall vertices come in pairs, far end at the even index and near end right after it. With 4
    // sides, m = 1 writes 12 and 13.
    const auto top = std::size_t(2 * n + 2 + 2 * m);
    vertices[top] = Vector3(std::cos(theta) * farRadius, far, std::sin(theta) * farRadius);
    normals[top] = side;
    uv[top] = Vector2(float(m) / float(n), 1);
    vertices[top + 1] = Vector3(std::cos(theta) * nearRadius, near, std::sin(theta) * nearRadius);
    normals[top + 1] = side;
    uv[top + 1] = Vector2(float(m) / float(n), 0);
  }
  // A second copy of the first wall pair with u = 1 instead of 0. Without it the last side would
  // run its texture backwards from (n - 1) / n to 0.
  const auto seamTop = std::size_t(4 * n + 2);
  vertices[seamTop] = vertices[std::size_t(2 * n + 2)];
  normals[seamTop] = normals[std::size_t(2 * n + 2)];
  uv[seamTop] = Vector2(1, 1);
  vertices[seamTop + 1] = vertices[std::size_t(2 * n + 3)];
  normals[seamTop + 1] = normals[std::size_t(2 * n + 3)];
  uv[seamTop + 1] = Vector2(1, 0);

  std::vector<int> triangles;
  // Counts n triangles for the near cap, n + 1 for the far cap and 2n for the wall: 17 triangles,
  // or 51 indices, with 4 sides.
  triangles.reserve(std::size_t(3 * (4 * n + 1)));
  const auto add = [&triangles](int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); };
  // A fan around vertex 0; the separate call below closes it from ring vertex n back to 1.
  for (int k = 0; k <= n - 2; ++k) add(0, k + 1, k + 2);
  add(0, n, 1);
  // The far cap lists its centre last and the ring backwards, winding opposite to the near cap
  // because it faces the other way.
  for (int t = n; t <= 2 * n - 1; ++t) add(t + 2, t + 1, n + 1);
  add(n + 2, 2 * n + 1, n + 1);
  // Each step joins one wall pair to the next with two triangles. With 4 sides t runs 10, 12, 14,
  // 16, and the last step ends on the seam pair 18 and 19.
  for (int t = 2 * n + 2; t <= 4 * n; t += 2) {
    add(t + 2, t + 1, t);
    add(t + 2, t + 3, t + 1);
  }
  Fill(mesh, name, Transform(vertices, origin, generationAxis), Transform(normals, generationAxis), std::move(uv),
       std::move(triangles));
}

std::shared_ptr<Mesh> MeshHelper::GenerateCone(float near, float nearRadius, float far, float farRadius, int numSides,
                                               Vector3 origin, const Normal& generationAxis, const std::string& name) {
  return Made([&](Mesh& m) { GenerateCone(m, near, nearRadius, far, farRadius, numSides, origin, generationAxis, name); });
}

void MeshHelper::GenerateCone(Mesh& mesh, float near, float far, framework::Angle fov, int numSides, Vector3 origin,
                              const Normal& generationAxis, const std::string& name) {
  // Each end's radius is its distance times the sine of the angle: at 30 degrees, near 2 and far
  // 10 give radii 1 and 5.
  const float s = std::sin(fov.ToRadians());
  GenerateCone(mesh, near, s * near, far, s * far, numSides, origin, generationAxis, name);
}

std::shared_ptr<Mesh> MeshHelper::GenerateCone(float near, float far, framework::Angle fov, int numSides,
                                               Vector3 origin, const Normal& generationAxis, const std::string& name) {
  return Made([&](Mesh& m) { GenerateCone(m, near, far, fov, numSides, origin, generationAxis, name); });
}

void MeshHelper::GenerateCylinder(Mesh& mesh, float height, float radius, int nbSides, Vector3 origin,
                                  const Normal& generationAxis, const std::string& name) {
  // Equal radii at both ends make the cone a cylinder; it stands on the origin and rises to the
  // height instead of being centred.
  GenerateCone(mesh, 0, radius, height, radius, nbSides, origin, generationAxis, name);
}

std::shared_ptr<Mesh> MeshHelper::GenerateCylinder(float height, float radius, int nbSides, Vector3 origin,
                                                   const Normal& generationAxis, const std::string& name) {
  return Made([&](Mesh& m) { GenerateCylinder(m, height, radius, nbSides, origin, generationAxis, name); });
}

void MeshHelper::GenerateFrustum(Mesh& mesh, float near, float far, framework::Angle fov, Vector3 origin,
                                 const Normal& generationAxis, const std::string& name) {
  // Four sides put the corners at 0, 90, 180 and 270 degrees, so before any turn they lie on the x
  // and z axes.
  GenerateCone(mesh, near, far, fov, 4, origin, generationAxis, name);
}

std::shared_ptr<Mesh> MeshHelper::GenerateFrustum(float near, float far, framework::Angle fov, Vector3 origin,
                                                  const Normal& generationAxis, const std::string& name) {
  return Made([&](Mesh& m) { GenerateFrustum(m, near, far, fov, origin, generationAxis, name); });
}

// ---- torus -------------------------------------------------------------------------

void MeshHelper::GenerateTorus(Mesh& mesh, Vector3 origin, const Normal& generationAxis, const std::string& name) {
  constexpr float kRingRadius = 1.0f;
  constexpr float kTubeRadius = 0.3f;
  constexpr int kSegments = 24;
  constexpr int kSides = 18;
  constexpr int kRow = kSides + 1;
  // One extra row and one extra column repeat the first, so that UVs can reach 1 at the seams: 25
  // * 19 = 475 vertices.
  constexpr std::size_t kVertices = (kSegments + 1) * kRow;
  Vectors vertices(kVertices), normals(kVertices);
  std::vector<Vector2> uv(kVertices);
  for (int s = 0; s <= kSegments; ++s) {
    // The closing row reuses angle 0 instead of a full turn, so rounding cannot open a gap between
    // it and row 0.
    const float theta = float(s == kSegments ? 0 : s) / float(kSegments) * kTwoPi;
    const Vector3 centre(std::cos(theta) * kRingRadius, 0, std::sin(theta) * kRingRadius);
    // AngleAxis takes degrees, hence the factor 180 / pi. The negative angle turns local x to
    // point outward from the ring's centre at theta.
    const Quaternion turn = Quaternion::AngleAxis(-theta * 57.29578f, Vector3::up);
    for (int j = 0; j <= kSides; ++j) {
      const float phi = float(j == kSides ? 0 : j) / float(kSides) * kTwoPi;
      const auto index = std::size_t(j + s * kRow);
      // A phi of 0 is the top of the tube and a quarter turn its outermost point, 1.3 from the
      // axis.
      vertices[index] = centre + turn * Vector3(std::sin(phi) * kTubeRadius, std::cos(phi) * kTubeRadius, 0);
      // Measured from the tube's centre, not the torus's, so the normal points straight out of the
      // tube.
      normals[index] = (vertices[index] - centre).normalized();
      uv[index] = Vector2(float(s) / float(kSegments), float(j) / float(kSides));
    }
  }
  // Sized at six indices per vertex, 2850 in all. The loops write 2700; the rest stay 0 and form
  // triangles with no area at vertex 0.
  std::vector<int> triangles(kVertices * 6, 0);
  std::size_t written = 0;
  for (int s = 0; s <= kSegments; ++s) {
    for (int j = 0; j < kSides; ++j) {
      const int current = j + s * kRow;
      // The last row has no row after it, so it takes row 0 as its next, which keeps the index in
      // range.
      const int next = s == kSegments ? j : j + (s + 1) * kRow;
      if (written >= triangles.size() - 6) continue;
      for (int index : {current, next, next + 1, current, next + 1, current + 1}) triangles[written++] = index;
    }
  }
  Fill(mesh, name, Transform(vertices, origin, generationAxis), Transform(normals, generationAxis), std::move(uv),
       std::move(triangles));
}

std::shared_ptr<Mesh> MeshHelper::GenerateTorus(Vector3 origin, const Normal& generationAxis, const std::string& name) {
  return Made([&](Mesh& m) { GenerateTorus(m, origin, generationAxis, name); });
}

// ---- sphere ------------------------------------------------------------------------

void MeshHelper::GenerateSphere(Mesh& mesh, float radius, Vector3 origin, const std::string& name) {
  constexpr int kLongitudes = 24;
  constexpr int kRings = 16;
  constexpr int kRow = kLongitudes + 1;
  // 16 rings of 25 vertices plus the two poles: 402, with the north pole at 0 and the south pole
  // at 401.
  constexpr std::size_t kVertices = kRow * kRings + 2;
  constexpr int kSouth = int(kVertices) - 1;
  Vectors vertices(kVertices), normals(kVertices);
  std::vector<Vector2> uv(kVertices);
  vertices[0] = Vector3(0, radius, 0);
  vertices[std::size_t(kSouth)] = Vector3(0, -radius, 0);
  for (int r = 0; r < kRings; ++r) {
    // Angle down from the north pole. Dividing by 17 with r + 1 running from 1 to 16 keeps every
    // ring off the poles, which have their own vertices.
    const float a = kPi * float(r + 1) / float(kRings + 1);
    for (int l = 0; l <= kLongitudes; ++l) {
      // The repeated last longitude reuses angle 0, so both sides of the seam match exactly while
      // u still reaches 1.
      const float b = kTwoPi * float(l == kLongitudes ? 0 : l) / float(kLongitudes);
      const auto index = std::size_t(1 + r * kRow + l);
      vertices[index] = Vector3(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)) * radius;
      uv[index] = Vector2(float(l) / float(kLongitudes), 1.0f - float(r + 1) / float(kRings + 1));
    }
  }
  uv[0] = Vector2(0, 1);
  uv[std::size_t(kSouth)] = Vector2(0, 0);
  // Relies on the sphere still being centred at zero, so it must run before the origin is added.
  // The radius must not be 0, as a zero vector has no direction.
  for (std::size_t i = 0; i < kVertices; ++i) normals[i] = vertices[i].normalized();

  std::vector<int> triangles(kVertices * 6, 0);
  std::size_t written = 0;
  const auto put = [&](std::initializer_list<int> indices) {
    for (int index : indices) triangles[written++] = index;
  };
  // The fan around the north pole; the last triangle is 25, 24, 0, ending on the ring's repeated
  // vertex.
  for (int l = 0; l < kLongitudes; ++l) put({l + 2, l + 1, 0});
  for (int r = 0; r < kRings - 1; ++r) {
    for (int l = 0; l < kLongitudes; ++l) {
      // c is a vertex on ring r and d the one directly below it, one row of 25 further on: with r
      // = 1 and l = 0 they are 26 and 51.
      const int c = l + r * kRow + 1;
      const int d = c + kRow;
      put({c, c + 1, d + 1, c, d + 1, d});
    }
  }
  // The south fan counts back from the end of the last ring: 401, 399, 400 first and 401, 376, 377
  // last.
  for (int l = 0; l < kLongitudes; ++l) put({kSouth, kSouth - 2 - l, kSouth - 1 - l});
  // Only the vertices are moved; a sphere looks the same along any axis, so no turn is applied and
  // the normals go in unchanged.
  Fill(mesh, name, Transform(vertices, origin), std::move(normals), std::move(uv), std::move(triangles));
}

std::shared_ptr<Mesh> MeshHelper::GenerateSphere(float radius, Vector3 origin, const std::string& name) {
  return Made([&](Mesh& m) { GenerateSphere(m, radius, origin, name); });
}

}  // namespace tv::media
