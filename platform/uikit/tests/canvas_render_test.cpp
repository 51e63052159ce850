// Drawing state of the toolkit: meshes built through the vertex helper only
// in the canvas update and only when marked dirty, the renderer keeping what
// it was given, the frame snapshot (canvases by sort order, renderers in
// hierarchy order, canvas-group alpha), the toolkit image's four modes and the
// raycast filter, and a quiet frame that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/render/sprite.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::platform::testing {
namespace {

// Counts its mesh builds.
class CountingImage : public Image {
 public:
  // Goes up by one for each call of the override below, so a test can tell a frame that built the
  // mesh from one that only left the graphic marked.
  int builds = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    // Counted before the base class builds, so a build that ends in an empty mesh would count as
    // well.
    ++builds;
    Image::OnPopulateMesh(vh);
  }
};

// The pixel count is multiplied as int and widened afterwards, so callers pass small positive
// sizes; 64 by 64 gives 4096 copies of the fill colour.
AssetRef<Texture2D> MakeTexture(int width, int height, Color32 fill = Color32(255, 255, 255, 255)) {
  auto texture = AssetRef<Texture2D>(std::make_shared<Texture2D>(width, height));
  texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(width * height), fill));
  return texture;
}

class CanvasRenderTest : public EngineFixture {
 protected:
  // Types are registered and the screen size is set before Restart, so the engine that starts
  // there already has both. The raycast test relies on the 1000 by 1000 screen, whose centre is
  // (500, 500).
  CanvasRenderTest() {
    TypeRegistry& r = TypeRegistry::Instance();
    render::RegisterTypes(r);
    uikit::RegisterTypes(r);
    Config().device.screen_width = 1000;
    Config().device.screen_height = 1000;
    Restart();
  }

  // Inside the fixture and its tests this method's name hides the rectangle type, which is why the
  // tests write platform::Rect for the type. A null parent makes a root object.
  RectTransform& Rect(const char* name, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    return *o->AddComponent<RectTransform>();
  }
  // The rectangle transform goes on first and the canvas is then added to the same object, so the
  // returned canvas can serve as the parent for Box through its transform.
  Canvas& MakeCanvas(const char* name, int sortingOrder) {
    RectTransform& root = Rect(name);
    auto* canvas = root.sceneObject().AddComponent<Canvas>();
    canvas->set_sortingOrder(sortingOrder);
    return *canvas;
  }
  // The size is set before the widget is added, so creating the widget and giving it a size needs
  // one build, not two. With the default anchors and pivot, {100, 40} becomes a rectangle from
  // (-50, -20) to (50, 20).
  template <class T = Image>
  T& Box(const char* name, Transform& parent, Vector2 size) {
    RectTransform& rt = Rect(name, &parent);
    rt.set_sizeDelta(size);
    return *rt.sceneObject().AddComponent<T>();
  }
  CanvasUpdateRegistry& Registry() { return CanvasUpdateRegistry::Of(engine()); }
  // Refers to the registry's latest snapshot. Tests that run another frame call this again and do
  // not go on using the earlier reference.
  const FrameSnapshot& Snapshot() { return Registry().lastSnapshot(); }
  // Drops z, so the expected corners can be written and compared as plain 2-D points in vertex
  // order.
  static std::vector<Vector2> Positions(const UiMesh& mesh) {
    std::vector<Vector2> out;
    for (const UIVertex& v : mesh.vertices) out.emplace_back(v.position.x, v.position.y);
    return out;
  }
};

TEST_F(CanvasRenderTest, PlainQuadRunsBottomLeftTopLeftTopRightBottomRight) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  Image& image = Box(canvas.name().c_str(), canvas.transform(), {100, 40});
  image.set_color(Color(1, 0, 0, 0.5f));
  Frame();
  const UiMesh& mesh = image.canvasRenderer().mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  const std::vector<Vector2> expected = {{-50, -20}, {-50, 20}, {50, 20}, {50, -20}};
  EXPECT_EQ(Positions(mesh), expected);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // Half alpha becomes 128, because 0.5 * 255 = 127.5 is rounded up, not cut to 127.
  EXPECT_EQ(mesh.vertices[0].color, Color32(255, 0, 0, 128));
  // Without a sprite it draws the white texture with the default material.
  EXPECT_EQ(image.canvasRenderer().GetTexture(), Registry().whiteTexture());
  EXPECT_EQ(image.canvasRenderer().GetMaterial()->shader(), "UI/Default");
}

TEST_F(CanvasRenderTest, RebuildsOnlyWhatWasMarkedAndOnlyInTheCanvasUpdate) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  auto& image = Box<CountingImage>("Image", canvas.transform(), {100, 100});
  // A new graphic is queued as soon as it is added, before any frame has run, so its first build
  // needs no explicit marking.
  EXPECT_TRUE(Registry().IsQueued(image));
  Frame();
  EXPECT_EQ(image.builds, 1);
  EXPECT_FALSE(image.verticesDirty());
  Step(3);
  EXPECT_EQ(image.builds, 1) << "a quiet frame rebuilds nothing";
  // The count belongs to the latest update alone. It is 0 here although the image was built in an
  // earlier frame.
  EXPECT_EQ(Registry().lastRebuildCount(), 0);

  image.set_color(Color::green);
  EXPECT_TRUE(image.verticesDirty());
  EXPECT_EQ(image.builds, 1) << "marking does not build";
  // The repeated colour falls on an image that is already queued; the two calls still lead to one
  // build, taking the count from 1 to 2.
  image.set_color(Color::green);
  Frame();
  EXPECT_EQ(image.builds, 2);
  image.set_color(Color::green);  // no change, no dirt
  EXPECT_FALSE(Registry().IsQueued(image));

  // A material change rebuilds the material, not the mesh.
  image.set_material(Material::Create("Custom"));
  EXPECT_TRUE(image.materialDirty());
  EXPECT_FALSE(image.verticesDirty());
  Frame();
  // The frame has applied the new material, yet the count stays at 2 because the vertices were
  // never marked.
  EXPECT_EQ(image.builds, 2);
  EXPECT_EQ(image.canvasRenderer().GetMaterial()->shader(), "Custom");

  // A new size is a new mesh; disabling drops it, enabling builds it again.
  image.rectTransform()->set_sizeDelta({10, 10});
  Frame();
  EXPECT_EQ(image.builds, 3);
  image.set_enabled(false);
  // The mesh is gone at once, with no frame in between, so a disabled graphic does not linger
  // until the next canvas update.
  EXPECT_TRUE(image.canvasRenderer().mesh().empty());
  // The colour is stored even though nothing is queued. The build after enabling picks it up,
  // which the blue vertex at the end confirms.
  image.set_color(Color::blue);
  EXPECT_FALSE(Registry().IsQueued(image)) << "a disabled graphic waits for its enabling";
  image.set_enabled(true);
  Frame();
  // One build on top of the three before: the colour change made while disabled and the enabling
  // share it.
  EXPECT_EQ(image.builds, 4);
  EXPECT_EQ(image.canvasRenderer().mesh().vertices[0].color, Color32(0, 0, 255, 255));
}

TEST_F(CanvasRenderTest, SnapshotListsCanvasesBySortOrderAndRenderersInHierarchyOrder) {
  // The canvas with the higher order is created first, so the snapshot can only pass by sorting,
  // not by keeping creation order.
  Canvas& top = MakeCanvas("Top", 5);
  Canvas& bottom = MakeCanvas("Bottom", -1);
  Image& a = Box("A", top.transform(), {10, 10});
  Image& b = Box("B", top.transform(), {20, 20});
  Image& c = Box("C", bottom.transform(), {30, 30});
  auto* group = top.sceneObject().AddComponent<CanvasGroup>();
  group->set_alpha(0.25f);
  // The renderer's own alpha multiplies with the group's: B ends at 0.25 * 0.5 = 0.125, while A,
  // with no alpha of its own set, keeps the group's 0.25.
  b.canvasRenderer().SetAlpha(0.5f);
  RectTransform& hidden = Rect("Hidden", &top.transform());
  hidden.sceneObject().AddComponent<Image>();
  hidden.sceneObject().SetActive(false);
  Frame();

  const FrameSnapshot& snap = Snapshot();
  // The snapshot carries the number of the frame it was taken in, which lets a reader tell a fresh
  // one from a stale one.
  EXPECT_EQ(snap.frame, static_cast<std::uint64_t>(engine().Times().frameCount));
  ASSERT_EQ(snap.canvases.size(), 2u);
  EXPECT_EQ(snap.canvases[0].canvas.get(), &bottom);
  EXPECT_EQ(snap.canvases[1].canvas.get(), &top);
  EXPECT_EQ(snap.canvases[1].sortingOrder, 5);
  auto topRenderers = snap.RenderersOf(snap.canvases[1]);
  ASSERT_EQ(topRenderers.size(), 2u) << "an inactive object has no renderer in the frame";
  EXPECT_EQ(topRenderers[0].graphic.get(), &a);
  EXPECT_EQ(topRenderers[1].graphic.get(), &b);
  EXPECT_FLOAT_EQ(topRenderers[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(topRenderers[1].alpha, 0.125f);
  ASSERT_EQ(snap.RenderersOf(snap.canvases[0]).size(), 1u);
  EXPECT_EQ(snap.RenderersOf(snap.canvases[0])[0].graphic.get(), &c);
  const RendererSnapshot* cs = snap.Find(c);
  ASSERT_NE(cs, nullptr);
  ASSERT_EQ(snap.VerticesOf(*cs).size(), 4u);
  // Vertex 2 is the top right corner, so a 30-unit box centred on its pivot has it at x = 15.
  EXPECT_FLOAT_EQ(snap.VerticesOf(*cs)[2].position.x, 15);
  EXPECT_EQ(std::vector<int>(snap.IndicesOf(*cs).begin(), snap.IndicesOf(*cs).end()),
            (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // A, B and C across both canvases; the image on the inactive object is left out here too.
  EXPECT_EQ(snap.DrawingRendererCount(), 3u);

  // Re-sorting follows the canvases' orders.
  bottom.set_sortingOrder(10);
  b.canvasRenderer().EnableRectClipping(platform::Rect(0, 0, 5, 5));
  // The bottom canvas went from -1 to 10 and now comes after the one with order 5, although
  // neither object moved in the hierarchy.
  Frame();
  EXPECT_EQ(Snapshot().canvases[0].canvas.get(), &top);
  EXPECT_TRUE(Snapshot().Find(b)->clipping);
  EXPECT_FLOAT_EQ(Snapshot().Find(b)->clipRect.width, 5);
}

TEST_F(CanvasRenderTest, ImageModesBuildTheirMeshes) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  AssetRef<Texture2D> texture = MakeTexture(64, 64);
  // A 32-pixel border all round a 64-pixel sprite at 100 pixels per unit.
  AssetRef<Sprite> bordered = Sprite::Create(texture, platform::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, Vector4(16, 16, 16, 16));
  // At 200 by 100 around a centred pivot the drawn rectangle runs from (-100, -50) to (100, 50);
  // the positions checked below are measured from that left edge.
  Image& image = Box("Image", canvas.transform(), {200, 100});
  image.set_sprite(bordered);
  image.set_type(Image::Type::Sliced);
  Frame();
  // Nine cells of four vertices each. Without the centre cell, eight cells leave 32.
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), 36u);
  EXPECT_EQ(image.canvasRenderer().GetTexture(), texture.get());
  // The lower-left cell ends at the border (16 pixels at one unit per pixel).
  const UiMesh& sliced = image.canvasRenderer().mesh();
  EXPECT_FLOAT_EQ(sliced.vertices[0].position.x, -100);
  // The left edge at -100 plus the 16-unit border gives -84, and the matching UV is 16 / 64 =
  // 0.25. The border keeps its size while the middle stretches.
  EXPECT_FLOAT_EQ(sliced.vertices[2].position.x, -84);
  EXPECT_FLOAT_EQ(sliced.vertices[2].uv0.x, 0.25f);
  image.set_fillCenter(false);
  Frame();
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), 32u);

  image.set_type(Image::Type::Filled);
  image.set_fillMethod(Image::FillMethod::Horizontal);
  image.set_fillAmount(0.25f);
  Frame();
  const UiMesh& filled = image.canvasRenderer().mesh();
  ASSERT_EQ(filled.vertices.size(), 4u);
  // A quarter of the 200 units is 50, so the right edge is cut at -100 + 50 = -50, and the UV is
  // cut by the same fraction so the picture is cropped, not squeezed.
  EXPECT_FLOAT_EQ(filled.vertices[2].position.x, -50);
  EXPECT_FLOAT_EQ(filled.vertices[2].uv0.x, 0.25f);
  // A fraction this small would cover 0.1 of the 200 units. The builder emits no quad for it, not
  // even a sliver.
  image.set_fillAmount(0.0005f);
  Frame();
  EXPECT_TRUE(image.canvasRenderer().mesh().empty());

  // Radial fills: half a circle of a 360 fill covers two of the four quarters.
  image.set_fillMethod(Image::FillMethod::Radial360);
  image.set_fillAmount(0.5f);
  Frame();
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), 8u);
  image.set_fillAmount(1);
  Frame();
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), 4u) << "a full radial fill is the plain quad";

  // A repeating texture without border tiles in one quad whose UVs repeat.
  AssetRef<Sprite> plain = Sprite::Create(texture, platform::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100);
  image.set_sprite(plain);
  image.set_type(Image::Type::Tiled);
  // The sliced part switched the centre off, and the filled mode in between drew regardless. The
  // tiled checks need it back on, since the sprite has no border and the tiles are all centre.
  image.set_fillCenter(true);
  Frame();
  const UiMesh& tiled = image.canvasRenderer().mesh();
  ASSERT_EQ(tiled.vertices.size(), 4u);
  // The quad asks for 3.125 repeats across, which works only while the texture's wrap mode
  // repeats.
  EXPECT_FLOAT_EQ(tiled.vertices[2].uv0.x, 200.0f / 64);
  // Writing the texture's field does not mark the image, so the vertices are marked by hand;
  // otherwise the old single quad would stay. Clamping forces separate tiles: 4 across by 2 up, or
  // 32 vertices.
  texture->wrapMode = TextureWrapMode::Clamp;
  image.SetVerticesDirty();
  Frame();
  // ceil(200 / 64) by ceil(100 / 64) separate tiles.
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), 4u * 4 * 2);
}

TEST_F(CanvasRenderTest, PreferredAndNativeSizesFollowPixelsPerUnit) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  canvas.set_referencePixelsPerUnit(50);
  AssetRef<Sprite> sprite =
      Sprite::Create(MakeTexture(80, 40), platform::Rect(0, 0, 80, 40), {0.5f, 0.5f}, 100, Vector4(4, 2, 6, 8));
  Image& image = Box("Image", canvas.transform(), {10, 10});
  image.set_sprite(sprite);
  // The sprite's 100 pixels per unit over the canvas's reference of 50 gives 2, so 80 pixels
  // prefer 40 units. No frame is needed, as these sizes are worked out when asked for.
  EXPECT_FLOAT_EQ(image.pixelsPerUnit(), 2);
  EXPECT_FLOAT_EQ(image.preferredWidth(), 40);
  image.set_type(Image::Type::Sliced);
  // A sliced image prefers just its borders: left 4 plus right 6 is 10 pixels, or 5 units. Bottom
  // 2 plus top 8 gives the same height.
  EXPECT_FLOAT_EQ(image.preferredWidth(), 5);
  EXPECT_FLOAT_EQ(image.preferredHeight(), 5);
  image.set_pixelsPerUnitMultiplier(4);
  // Native size uses the whole sprite even in sliced mode, and the multiplier joins in: 2 * 4 = 8
  // pixels per unit, so 80 by 40 pixels become 10 by 5 units.
  image.SetNativeSize();
  EXPECT_FLOAT_EQ(image.rectTransform()->rect().width, 10);
  EXPECT_FLOAT_EQ(image.rectTransform()->rect().height, 5);
}

TEST_F(CanvasRenderTest, RaycastFilterAsksTheSpriteAlpha) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  // Left half opaque, right half transparent.
  AssetRef<Texture2D> texture = MakeTexture(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) texture->SetPixel(x, y, Color32(0, 0, 0, 0));
  }
  // The image covers 300 to 700 on both screen axes. The left point maps to (400 - 300) / 400 * 4
  // = 1, an opaque column; the right one maps to 3.9, inside the transparent column 3.
  Image& image = Box("Image", canvas.transform(), {400, 400});
  image.set_sprite(Sprite::Create(texture, platform::Rect(0, 0, 4, 4)));
  // The canvas covers the screen; its centre is the image's centre.
  const Vector2 left(400, 500), right(690, 500);
  EXPECT_TRUE(image.Raycast(right, nullptr)) << "a threshold of 0 lets everything through";
  image.set_alphaHitTestMinimumThreshold(0.5f);
  EXPECT_TRUE(image.Raycast(left, nullptr));
  EXPECT_FALSE(image.Raycast(right, nullptr));
  image.set_enabled(false);
  image.set_enabled(true);
  // No alpha can reach a threshold above 1, so even an opaque pixel is refused.
  image.set_alphaHitTestMinimumThreshold(2);
  EXPECT_FALSE(image.Raycast(left, nullptr));

  texture->set_isReadable(false);
  image.set_alphaHitTestMinimumThreshold(0.5f);
  ExpectError("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be read. ");
  // The same point was refused while the texture could be read. When the alpha cannot be read, the
  // ray is let through and an error is logged.
  EXPECT_TRUE(image.Raycast(right, nullptr));
  ASSERT_EQ(Errors().size(), 1u);
}

TEST_F(CanvasRenderTest, TileCountsAreCappedUnderTheVertexLimit) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  AssetRef<Texture2D> texture = MakeTexture(2, 2);
  texture->wrapMode = TextureWrapMode::Clamp;
  // One-unit tiles in a 1000 by 500 rectangle: 500000 tiles.
  Image& image = Box("Tiles", canvas.transform(), {1000, 500});
  // Two pixels at 200 per unit, against a canvas reference of 100, give tiles of one unit.
  // Uncapped, that would need 500000 * 4 = 2000000 vertices.
  image.set_sprite(Sprite::Create(texture, platform::Rect(0, 0, 2, 2), {0.5f, 0.5f}, 200));
  image.set_type(Image::Type::Tiled);
  ExpectError("Too many sprite tiles on Image \"Tiles\"");
  Frame();
  // The limit of 65000 vertices allows 16250 quads. With r = 2 the root of 8125 is about 90.14, so
  // the counts are 90 across and 180 up: 16200 tiles and 64800 vertices.
  const double r = 1000.0 / 500.0;
  const long across = static_cast<long>(std::floor(std::sqrt(16250 / r)));
  const long up = static_cast<long>(std::floor(r * std::sqrt(16250 / r)));
  EXPECT_EQ(image.canvasRenderer().mesh().vertices.size(), static_cast<std::size_t>(across * up * 4));
  EXPECT_LE(image.canvasRenderer().mesh().vertices.size(), 65000u);
  // Vertices 0 and 2 are opposite corners of the first tile. The tiles are enlarged to 1000 / 90,
  // about 11.1 units, so fewer of them still fill the width.
  EXPECT_FLOAT_EQ(image.canvasRenderer().mesh().vertices[2].position.x -
                      image.canvasRenderer().mesh().vertices[0].position.x,
                  1000.0f / static_cast<float>(across));
}

TEST_F(CanvasRenderTest, QuietFrameAllocatesNothing) {
  Canvas& canvas = MakeCanvas("Canvas", 0);
  AssetRef<Sprite> sprite = Sprite::Create(MakeTexture(8, 8), platform::Rect(0, 0, 8, 8));
  for (int i = 0; i < 50; ++i) Box("Image", canvas.transform(), {10, 10}).set_sprite(sprite);
  // The first builds happen in these frames, before counting starts, so the scope measures the
  // steady state only.
  Step(3);
  AllocationScope scope;
  Step(50);
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(Snapshot().renderers.size(), 50u);
  EXPECT_EQ(Registry().lastRebuildCount(), 0);
  // The screen turning still refits the canvas (and so rebuilds the images).
  Device().Screen().SetResolution(500, 800);
  Frame();
  EXPECT_FLOAT_EQ(canvas.GetComponent<RectTransform>()->rect().width, 500);
  // Each image is counted once, though none of them was touched directly.
  EXPECT_EQ(Registry().lastRebuildCount(), 50);
}

}  // namespace
}  // namespace tv::platform::testing
