// Procedural meshes (their vertex, normal, texture-coordinate and index tables,
// axis and origin) and the lightmap merger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/meshes/lightmap_merger.hpp"
#include "media/meshes/mesh_helper.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/mesh.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media {
namespace {

using framework::Angle;
using framework::Normal;
using platform::Mesh;
using platform::Vector2;
using platform::Vector3;

// Compares component by component and prints the whole vector on a miss, so one failed axis still
// shows the other two. The default tolerance absorbs the float error of the sines, cosines and
// rotations behind most of the expected positions.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// Checks the exact length of the zero padding: the last entries are all 0 and the one just before
// them is not. With the torus's 2850 indices and 150 zeros, the entry that must be non-zero is
// number 2699. Callers pass a count smaller than the table, because that entry is read too.
bool EndsInZeros(const std::vector<int>& indices, std::size_t zeros) {
  // The size test comes first so that the iterator is not moved back past the beginning of a short
  // table.
  return indices.size() >= zeros && std::all_of(indices.end() - std::ptrdiff_t(zeros), indices.end(), [](int i) { return i == 0; }) &&
         indices[indices.size() - zeros - 1] != 0;
}

TEST(MeshHelperTest, TheCuboidHasFourVerticesPerFaceInTheFixedCornerOrder) {
  // The three sizes differ, so the half extents 1, 2 and 3 show which axis each coordinate came
  // from. Four separate vertices on each of six faces make 24, and two triangles a face make 36
  // indices.
  const auto mesh = MeshHelper::GenerateCuboid(Vector3(2, 4, 6), Vector3::zero, Normal::up, "box");
  EXPECT_EQ(mesh->name, "box");
  ASSERT_EQ(mesh->vertexCount(), 24u);
  ASSERT_EQ(mesh->triangles().size(), 36u);
  ExpectNear(mesh->vertices()[0], Vector3(-1, -2, 3));
  ExpectNear(mesh->vertices()[22], Vector3(1, 2, 3));
  ExpectNear(mesh->vertices()[4], Vector3(-1, 2, -3));  // the left face starts at P7
  // The face is the vertex index divided by four: 8 opens the third face and 12 the fourth.
  ExpectNear(mesh->normals()[8], Vector3(0, 0, 1));     // front
  ExpectNear(mesh->normals()[12], Vector3(0, 0, -1));   // back
  // Each of these faces repeats the pattern 3 1 0, 3 2 1 with its first vertex added, so the
  // second face starts at 4 and gives 7 5 4, 7 6 5. The last face, starting at 20, is checked the
  // same way below.
  EXPECT_EQ(std::vector<int>(mesh->triangles().begin(), mesh->triangles().begin() + 12),
            (std::vector<int>{3, 1, 0, 3, 2, 1, 7, 5, 4, 7, 6, 5}));
  EXPECT_EQ(std::vector<int>(mesh->triangles().end() - 6, mesh->triangles().end()),
            (std::vector<int>{23, 21, 20, 23, 22, 21}));
  for (std::size_t face = 0; face < 6; ++face) {
    EXPECT_EQ(mesh->uv()[face * 4], Vector2(1, 1));
    EXPECT_EQ(mesh->uv()[face * 4 + 2], Vector2(0, 0));
  }
  EXPECT_EQ(mesh->bounds().size(), Vector3(2, 4, 6));
}

TEST(MeshHelperTest, TheGenerationAxisTurnsTheShapesUpAxisAndTheOriginMovesIt) {
  // Turning up to right sends y to x and x to minus y. Corner 22 is (1, 2, 3) before the turn, (2,
  // -1, 3) after it and (12, -1, 3) once the origin is added.
  const auto along = MeshHelper::GenerateCuboid(Vector3(2, 4, 6), Vector3(10, 0, 0), Normal::right, "x");
  // y now lies along x: the top face is at x = 10 + 2 and faces +x.
  ExpectNear(along->vertices()[22], Vector3(12, -1, 3));
  ExpectNear(along->normals()[20], Vector3(1, 0, 0));
  ExpectNear(along->vertices()[0], Vector3(8, 1, 3));
  // Normals turn but do not move.
  const std::vector<Vector3> vectors{Vector3(0, 1, 0)};
  // The three overloads turn only, move only, and do both. The last one turns first: (0, 1, 0)
  // becomes (0, 0, 1) and then (1, 1, 2). Moving first would turn the offset as well and end
  // elsewhere.
  ExpectNear(MeshHelper::Transform(vectors, Normal::forward)[0], Vector3(0, 0, 1));
  ExpectNear(MeshHelper::Transform(vectors, Vector3(1, 1, 1))[0], Vector3(1, 2, 1));
  ExpectNear(MeshHelper::Transform(vectors, Vector3(1, 1, 1), Normal::forward)[0], Vector3(1, 1, 2));
}

TEST(MeshHelperTest, AThreeSidedConeHasItsCountsAndTheDegenerateFirstFarCapTriangle) {
  // A near ring of radius 0.5 at height 1 and a far ring of radius 1.5 at height 3, with three
  // sides. Each cap has a centre and three rim vertices, and the side has four pairs because the
  // seam is doubled: 8 + 8 = 16. The indices are 9 for the near cap, 12 for the far cap and 18 for
  // the side.
  const auto cone = MeshHelper::GenerateCone(1, 0.5f, 3, 1.5f, 3, Vector3::zero, Normal::up, "cone");
  ASSERT_EQ(cone->vertexCount(), 16u);
  ASSERT_EQ(cone->triangles().size(), 39u);
  const auto& t = cone->triangles();
  EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 9), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 1}));
  // Two equal corners give this triangle no area, so it draws nothing, but it takes three places
  // in the table. That is why the far cap has four triangles for three sides and the side begins
  // at index 21.
  EXPECT_EQ(std::vector<int>(t.begin() + 9, t.begin() + 12), (std::vector<int>{5, 4, 4}));
  EXPECT_EQ(std::vector<int>(t.begin() + 18, t.begin() + 21), (std::vector<int>{5, 7, 4}));  // the closing far triangle
  // Side vertices come in pairs, the far one even and the near one odd. One side joins pair 8, 9
  // to pair 10, 11, and the last joins 12, 13 to the seam copies 14 and 15.
  EXPECT_EQ(std::vector<int>(t.begin() + 21, t.begin() + 27), (std::vector<int>{10, 9, 8, 10, 11, 9}));
  EXPECT_EQ(std::vector<int>(t.end() - 6, t.end()), (std::vector<int>{14, 13, 12, 14, 15, 13}));
  const float third = MeshHelper::kTwoPi / 3;
  // Cap rims start one step round, at 120 degrees, unlike the side vertices, which start at 0.
  ExpectNear(cone->vertices()[1], Vector3(std::cos(third) * 0.5f, 1, std::sin(third) * 0.5f));
  ExpectNear(cone->vertices()[4], Vector3(0, 3, 0));
  ExpectNear(cone->vertices()[5], Vector3(std::cos(third) * 1.5f, 3, std::sin(third) * 1.5f));
  // The far cap's texture coordinates run at the vertex's own index.
  const float ahead = 5.0f / 3.0f * MeshHelper::kTwoPi;
  // Five thirds of a turn is 600 degrees, which comes round to 240, so the expected pair is about
  // (0.25, 0.067). Halving and adding 0.5 maps the unit circle into the 0 to 1 square.
  EXPECT_NEAR(cone->uv()[5].x, std::cos(ahead) * 0.5f + 0.5f, 1e-5f);
  EXPECT_NEAR(cone->uv()[5].y, std::sin(ahead) * 0.5f + 0.5f, 1e-5f);
  // Side vertices start at angle 0; the seam copies carry u = 1.
  ExpectNear(cone->vertices()[8], Vector3(1.5f, 3, 0));
  ExpectNear(cone->vertices()[9], Vector3(0.5f, 1, 0));
  ExpectNear(cone->normals()[9], Vector3(1, 0, 0));  // straight out, whatever the radii
  // The seam copy shares its position with vertex 8 and differs in u, so the texture can run to 1
  // instead of jumping back to 0 within the last side.
  ExpectNear(cone->vertices()[14], cone->vertices()[8]);
  EXPECT_EQ(cone->uv()[14], Vector2(1, 1));
  EXPECT_EQ(cone->uv()[15], Vector2(1, 0));
  EXPECT_EQ(cone->uv()[10], Vector2(1.0f / 3.0f, 1));
}

TEST(MeshHelperTest, CylinderAndFrustumAreConesWithTheirOwnRadii) {
  // Height 2, radius 1 and four sides: two caps of five vertices and five side pairs give 20. The
  // near cap fills 0 to 4 at height 0, and the far cap starts at 5 at height 2.
  const auto cylinder = MeshHelper::GenerateCylinder(2, 1, 4, Vector3::zero, Normal::up, "cylinder");
  ASSERT_EQ(cylinder->vertexCount(), 20u);
  EXPECT_EQ(cylinder->vertices()[0].y, 0);
  EXPECT_EQ(cylinder->vertices()[3].y, 0);
  EXPECT_EQ(cylinder->vertices()[5].y, 2);
  EXPECT_EQ(cylinder->vertices()[7].y, 2);
  const auto frustum = MeshHelper::GenerateFrustum(1, 3, Angle::FromDegrees(30), Vector3::zero, Normal::up, "frustum");
  ASSERT_EQ(frustum->vertexCount(), 20u);
  const auto radius = [](Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
  // Vertices 0 and 5 are the cap centres, so 1 and 6 are the first rim corners. The radius is the
  // distance times the sine: 1 x 0.5 and 3 x 0.5. The tangent would give about 0.577 for the near
  // one.
  EXPECT_NEAR(radius(frustum->vertices()[1]), 0.5f, 1e-5f);  // sin 30 x near, not tan
  EXPECT_NEAR(radius(frustum->vertices()[6]), 1.5f, 1e-5f);
  ExpectNear(frustum->vertices()[4], Vector3(0.5f, 1, 0));  // the fourth corner at 360 degrees
}

TEST(MeshHelperTest, TheTorusHasItsFixedShapeAndPaddedIndices) {
  const auto torus = MeshHelper::GenerateTorus(Vector3::zero, Normal::up, "torus");
  // The table is 25 rings of 19 vertices, since both the 24 ring steps and the 18 tube steps
  // repeat their start. The index table has six places per vertex, 2850, of which 25 x 18 quads
  // use 2700, leaving 150 zeros.
  ASSERT_EQ(torus->vertexCount(), 475u);
  ASSERT_EQ(torus->triangles().size(), 2850u);
  EXPECT_TRUE(EndsInZeros(torus->triangles(), 150));
  // The same tube position on the next ring is 19 vertices further on, so the first quad joins 0
  // and 1 to 19 and 20.
  EXPECT_EQ(std::vector<int>(torus->triangles().begin(), torus->triangles().begin() + 6),
            (std::vector<int>{0, 19, 20, 0, 20, 1}));
  // The last segment wraps to the first.
  EXPECT_EQ(std::vector<int>(torus->triangles().begin() + 2694, torus->triangles().begin() + 2700),
            (std::vector<int>{17 + 24 * 19, 17, 18, 17 + 24 * 19, 18, 18 + 24 * 19}));
  ExpectNear(torus->vertices()[0], Vector3(1, 0.3f, 0));
  const float phi = 4.0f / 18.0f * MeshHelper::kTwoPi;
  // The ring has radius 1 and the tube 0.3. The tube angle is measured from the top, so its sine
  // points away from the ring's centre and its cosine points up; the normal is that same offset
  // without the 0.3.
  ExpectNear(torus->vertices()[4], Vector3(1 + std::sin(phi) * 0.3f, std::cos(phi) * 0.3f, 0));
  // A quarter round the ring the tube's offset points out along z.
  ExpectNear(torus->vertices()[4 + 6 * 19], Vector3(0, std::cos(phi) * 0.3f, 1 + std::sin(phi) * 0.3f));
  ExpectNear(torus->normals()[4], Vector3(std::sin(phi), std::cos(phi), 0));
  ExpectNear(torus->vertices()[24 * 19 + 18], torus->vertices()[0]);  // seams repeat the start
  EXPECT_EQ(torus->uv()[24 * 19 + 18], Vector2(1, 1));
}

TEST(MeshHelperTest, TheSphereHasPolesRingsAndPaddedIndicesAndIsOnlyMoved) {
  const auto sphere = MeshHelper::GenerateSphere(2, Vector3(1, 2, 3), "sphere");
  // Two poles and 16 rings of 25 vertices make 402. The caps use 72 indices each and the 15 bands
  // between rings 144 each, 2304 together, so 108 of the 6 x 402 places stay zero.
  ASSERT_EQ(sphere->vertexCount(), 402u);
  ASSERT_EQ(sphere->triangles().size(), 2412u);
  EXPECT_TRUE(EndsInZeros(sphere->triangles(), 108));
  const auto& t = sphere->triangles();
  EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 3), (std::vector<int>{2, 1, 0}));
  // The top cap's 24 triangles end at index 72. From there the quads join a vertex to the one 25
  // further on, in the next ring, until the bottom cap starts at 2232.
  EXPECT_EQ(std::vector<int>(t.begin() + 72, t.begin() + 78), (std::vector<int>{1, 2, 27, 1, 27, 26}));
  EXPECT_EQ(std::vector<int>(t.begin() + 2232, t.begin() + 2235), (std::vector<int>{401, 399, 400}));
  ExpectNear(sphere->vertices()[0], Vector3(1, 4, 3));
  ExpectNear(sphere->vertices()[401], Vector3(1, 0, 3));
  ExpectNear(sphere->normals()[0], Vector3(0, 1, 0));
  // Sixteen rings divide the way from pole to pole into 17 steps. The same seventeenth appears in
  // v, while vertex 25 closes the first ring with u = 1.
  const float a = MeshHelper::kPi / 17;
  ExpectNear(sphere->vertices()[1], Vector3(1 + std::sin(a) * 2, 2 + std::cos(a) * 2, 3));
  ExpectNear(sphere->normals()[1], Vector3(std::sin(a), std::cos(a), 0));
  EXPECT_EQ(sphere->uv()[0], Vector2(0, 1));
  EXPECT_EQ(sphere->uv()[401], Vector2(0, 0));
  EXPECT_NEAR(sphere->uv()[1].y, 1 - 1.0f / 17, 1e-6f);
  EXPECT_EQ(sphere->uv()[25].x, 1.0f);
}

TEST(MeshHelperTest, FillingAnExistingMeshReplacesEverything) {
  Mesh mesh("old");
  // The larger shape goes in first, so any of its 475 vertices or 2850 indices left behind would
  // show in the cuboid's counts.
  MeshHelper::GenerateTorus(mesh, Vector3::zero, Normal::up, "first");
  MeshHelper::GenerateCuboid(mesh, Vector3::one, Vector3::zero, Normal::up, "second");
  EXPECT_EQ(mesh.name, "second");
  EXPECT_EQ(mesh.vertexCount(), 24u);
  EXPECT_EQ(mesh.uv().size(), 24u);
  EXPECT_EQ(mesh.triangles().size(), 36u);
}

class LightmapMergerTest : public platform::testing::EngineFixture {};

TEST_F(LightmapMergerTest, EveryRendererBelowGetsTheLightmapOnceAndTheMergerRemovesItself) {
  auto* root = platform::SceneObject::Create("Root");
  auto* own = root->AddComponent<platform::MeshRenderer>();
  auto* child = platform::SceneObject::Create("Child", root->transform())->AddComponent<platform::MeshRenderer>();
  auto* outsider = platform::SceneObject::Create("Outsider")->AddComponent<platform::MeshRenderer>();
  // The root is inactive while the merger is added, so its index and scale can be set before it
  // runs. Activating the root applies them at once; no frame is stepped before the renderers are
  // checked.
  root->SetActive(false);
  auto* merger = root->AddComponent<LightmapMerger>();
  merger->lightMapIndex = 3;
  merger->lightmapScaleOffset = platform::Vector4(0.5f, 0.5f, 0.25f, 0);
  root->SetActive(true);
  for (auto* renderer : {own, child}) {
    EXPECT_EQ(renderer->lightmapIndex, 3);
    EXPECT_EQ(renderer->lightmapScaleOffset, platform::Vector4(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(renderer->giMaterialUpdates(), 1);
  }
  // This renderer is not below the root, so it keeps the index of an unmapped renderer.
  EXPECT_EQ(outsider->lightmapIndex, -1);
  // The removal is checked after two frames, not straight after activation. The component goes and
  // its object stays.
  Step(2);
  EXPECT_EQ(root->GetComponent<LightmapMerger>(), nullptr);
}

TEST_F(LightmapMergerTest, IndexMinusOneChangesNothingAndStillRemovesItself) {
  auto* root = platform::SceneObject::Create("Root");
  auto* renderer = root->AddComponent<platform::MeshRenderer>();
  // The index is not set here, so the merger runs with its default. The renderer must get neither
  // an index nor a material update, yet the component has to remove itself all the same.
  auto* merger = root->AddComponent<LightmapMerger>();
  EXPECT_EQ(merger->scaleInLightmap, 1);
  EXPECT_EQ(merger->lightmapScaleOffset, platform::Vector4(0, 0, 0, 0));
  Step(2);
  EXPECT_EQ(renderer->lightmapIndex, -1);
  EXPECT_EQ(renderer->giMaterialUpdates(), 0);
  EXPECT_EQ(root->GetComponent<LightmapMerger>(), nullptr);
}

}  // namespace
}  // namespace tv::media
