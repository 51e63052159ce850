// Simple meshes built in code: a cuboid, a cone (and the cylinder and four-sided
// frustum made from it), a torus and a sphere. Each shape is built along +y, then
// turned so that axis follows the generation axis and moved to the origin. The
// torus's and the sphere's index arrays are longer than their triangles and end
// in zeros (degenerate triangles at vertex 0), as the shapes have always had.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/maths/angle.hpp"
#include "framework/maths/normal.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/render/mesh.hpp"

namespace tv::media {

class MeshHelper {
  TV_REFLECTABLE(MeshHelper);

 public:
  MeshHelper() = delete;

  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
  static const framework::Normal defaultGenerationAxis;

  using Vectors = std::vector<platform::Vector3>;
  static Vectors Transform(const Vectors& vectors, platform::Vector3 origin);
  static Vectors Transform(const Vectors& vectors, const framework::Normal& generationAxis);
  static Vectors Transform(const Vectors& vectors, platform::Vector3 origin, const framework::Normal& generationAxis);

  // 24 vertices (four per face), 12 triangles.
  static void GenerateCuboid(platform::Mesh& mesh, platform::Vector3 size, platform::Vector3 origin,
                             const framework::Normal& generationAxis, const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateCuboid(platform::Vector3 size, platform::Vector3 origin,
                                                        const framework::Normal& generationAxis, const std::string& name);

  // Caps in the planes y = near and y = far; 4n + 4 vertices, 4n + 1 triangles.
  static void GenerateCone(platform::Mesh& mesh, float near, float nearRadius, float far, float farRadius, int numSides,
                           platform::Vector3 origin, const framework::Normal& generationAxis, const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateCone(float near, float nearRadius, float far, float farRadius,
                                                      int numSides, platform::Vector3 origin,
                                                      const framework::Normal& generationAxis, const std::string& name);
  // Radii sin(fov) x near and sin(fov) x far: the sine, not the tangent.
  static void GenerateCone(platform::Mesh& mesh, float near, float far, framework::Angle fov, int numSides,
                           platform::Vector3 origin, const framework::Normal& generationAxis, const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateCone(float near, float far, framework::Angle fov, int numSides,
                                                      platform::Vector3 origin,
                                                      const framework::Normal& generationAxis, const std::string& name);

  // The cone from 0 to height with both radii `radius`.
  static void GenerateCylinder(platform::Mesh& mesh, float height, float radius, int nbSides, platform::Vector3 origin,
                               const framework::Normal& generationAxis, const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateCylinder(float height, float radius, int nbSides,
                                                          platform::Vector3 origin,
                                                          const framework::Normal& generationAxis,
                                                          const std::string& name);

  // The field-of-view cone with four sides.
  static void GenerateFrustum(platform::Mesh& mesh, float near, float far, framework::Angle fov,
                              platform::Vector3 origin, const framework::Normal& generationAxis,
                              const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateFrustum(float near, float far, framework::Angle fov,
                                                         platform::Vector3 origin,
                                                         const framework::Normal& generationAxis,
                                                         const std::string& name);

  // Ring radius 1, tube radius 0.3, 24 segments by 18 sides: 475 vertices, 2850 indices.
  static void GenerateTorus(platform::Mesh& mesh, platform::Vector3 origin, const framework::Normal& generationAxis,
                            const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateTorus(platform::Vector3 origin,
                                                       const framework::Normal& generationAxis,
                                                       const std::string& name);

  // 24 longitudes by 16 rings plus the poles: 402 vertices, 2412 indices; moved, never turned.
  static void GenerateSphere(platform::Mesh& mesh, float radius, platform::Vector3 origin, const std::string& name);
  static std::shared_ptr<platform::Mesh> GenerateSphere(float radius, platform::Vector3 origin, const std::string& name);
};

}  // namespace tv::media
