// The framework's image widget and the image effects: the mesh order, the
// override layer and its dirt, the stored-field migrations, automatic pixels
// per unit, fills, the sprite sheet's frames, the skew sides, the gradient's
// own materials, the greyscale material and the auto-adjusted multiplier.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/sprite.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/image_effects.hpp"
#include "ui/widgets/tarvolin_image.hpp"
#include "ui/widgets/tarvolin_image_sheet.hpp"

namespace tv::ui::testing {
namespace {

using platform::AssetRef;
using platform::Color;
using platform::Color32;
using platform::Rect;
using platform::Sprite;
using platform::Texture2D;
using platform::Vector2;
using platform::Vector4;

// Puts widgets on a canvas, changes them through their setters, runs a frame and reads back the
// mesh, texture and material that reached the canvas renderer. The order matters: dirty flags have
// to be read before the next frame, which clears them, and meshes after it, which builds them.
// Rectangles are centred on the widget's origin, so a width of 100 runs from -50 to 50 in the
// expected positions. Textures and sprites are mostly made in memory as plain white, and tests
// that need stored assets add the files before anything loads them.
AssetRef<Texture2D> MakeTexture(int width, int height) {
  auto texture = AssetRef<Texture2D>(std::make_shared<Texture2D>(width, height));
  texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(width * height), Color32(255, 255, 255, 255)));
  return texture;
}

// The sprite covers its whole texture and has a centred pivot. The default of 100 pixels per unit
// equals the canvas's reference, so one pixel is one unit unless a test says otherwise.
AssetRef<Sprite> MakeSprite(int width, int height, Vector4 border = Vector4::zero, float ppu = 100) {
  return Sprite::Create(MakeTexture(width, height), Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                        {0.5f, 0.5f}, ppu, border);
}

class ImageWidgetsTest : public platform::testing::EngineFixture {
 protected:
  ImageWidgetsTest() {
    auto* o = platform::SceneObject::Create("Canvas");
    o->AddComponent<platform::RectTransform>();
    canvas = o->AddComponent<platform::Canvas>();
  }

  // The rectangle gets its size before the widget is added, so the first mesh is already built at
  // that size.
  template <class T>
  T& Add(const char* name, Vector2 size) {
    platform::SceneObject* o = platform::SceneObject::Create(name, canvas->transform());
    o->AddComponent<platform::RectTransform>()->set_sizeDelta(size);
    return *o->AddComponent<T>();
  }
  // Keeps the vertex order and drops z, so whole meshes can be compared in one check. It shows
  // what the last frame built, not changes made since.
  static std::vector<Vector2> Positions(const platform::Graphic& g) {
    std::vector<Vector2> out;
    for (const platform::UIVertex& v : g.canvasRenderer().mesh().vertices) out.emplace_back(v.position.x, v.position.y);
    return out;
  }
  static const platform::UiMesh& Mesh(const platform::Graphic& g) { return g.canvasRenderer().mesh(); }
  platform::CanvasUpdateRegistry& Registry() { return platform::CanvasUpdateRegistry::Of(engine()); }

  platform::Canvas* canvas = nullptr;
};

TEST_F(ImageWidgetsTest, SimpleMeshOrderAndTheUvHook) {
  auto& image = Add<TarvolinImage>("Image", {100, 50});
  image.set_sprite(MakeSprite(32, 32));
  Frame();
  // The corners run bottom left, top left, top right, bottom right. Later tests rely on this when
  // they take vertex 0 as the low corner of a quad and vertex 2 as the opposite one.
  EXPECT_EQ(Positions(image), (std::vector<Vector2>{{-50, -25}, {-50, 25}, {50, 25}, {50, -25}}));
  EXPECT_EQ(Mesh(image).indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(Mesh(image).vertices[0].uv0, Vector2(0, 0));
  EXPECT_EQ(Mesh(image).vertices[2].uv0, Vector2(1, 1));
  EXPECT_EQ(image.canvasRenderer().GetTexture(), image.sprite()->texture().get());

  // Without a sprite: the coloured rectangle, white texture, and zero UV rectangles.
  image.set_sprite(nullptr);
  Frame();
  EXPECT_EQ(Mesh(image).vertices.size(), 4u);
  EXPECT_EQ(image.canvasRenderer().GetTexture(), Registry().whiteTexture());
  EXPECT_EQ(image.GetUv(), Vector4::zero);
  EXPECT_EQ(image.GetInnerUv(), Vector4::zero);
}

TEST_F(ImageWidgetsTest, SettersStoreRealChangesAndMarkTheirDirt) {
  auto& image = Add<TarvolinImage>("Image", {100, 100});
  // A new widget starts out dirty, so a frame is run first; otherwise the checks below could not
  // tell a setter's mark from the one left by creation.
  Frame();
  image.set_fillAmount(1.5f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
  EXPECT_FALSE(image.verticesDirty()) << "1.5 clamps to the 1 it already was";
  image.set_fillAmount(-3);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0);
  Frame();

  image.set_fillMethod(TarvolinImage::FillMethod::Radial90);
  // Origin 2 exists for a radial fill, which can start from any of four corners, and is nonzero so
  // that a reset to 0 is noticeable.
  image.set_fillOrigin(2);
  image.set_fillMethod(TarvolinImage::FillMethod::Radial90);
  EXPECT_EQ(image.fillOrigin(), 2) << "the same method keeps the origin";
  image.set_fillMethod(TarvolinImage::FillMethod::Vertical);
  EXPECT_EQ(image.fillOrigin(), 0);
  EXPECT_TRUE(image.verticesDirty());
  EXPECT_FALSE(image.materialDirty()) << "a vertex setter marks only the vertices";
  EXPECT_FALSE(image.layoutDirty());
  // The vertex marks are cleared here so that those found after setting the sprite belong to the
  // sprite alone.
  Frame();

  image.set_sprite(MakeSprite(8, 8));
  EXPECT_TRUE(image.verticesDirty() && image.materialDirty() && image.layoutDirty()) << "redraw all";
  Frame();
  // This is a plain field, so a caller who wants the new value drawn must see to it that the
  // vertices are marked as well.
  image.alpha = 0.3f;
  EXPECT_FALSE(image.verticesDirty()) << "alpha marks nothing";

  // The two thresholds are one value seen from opposite ends: 0.25 is stored as 1 - 0.25 = 0.75
  // and converted back on reading.
  image.set_eventAlphaThreshold(0.25f);
  EXPECT_FLOAT_EQ(image.alphaHitTestMinimumThreshold(), 0.75f);
  EXPECT_FLOAT_EQ(image.eventAlphaThreshold(), 0.25f);
}

TEST_F(ImageWidgetsTest, OverrideLayerFallsBackToTheAuthoredValues) {
  auto& image = Add<TarvolinImage>("Image", {100, 100});
  AssetRef<Sprite> authored = MakeSprite(8, 8), other = MakeSprite(16, 16);
  image.set_sprite(authored);
  image.set_color(Color::blue);
  image.alpha = 0.5f;

  // Both the authored and the override colour have an alpha of 1, so the 0.5 read back comes from
  // the separate alpha field, which stays in force whichever layer supplies the colour.
  image.set_overrideColour(Color::red);
  EXPECT_EQ(image.color(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(image.overrideColour(), Color(1, 0, 0, 0.5f));
  Frame();
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(Mesh(image).vertices[0].color, Color32(255, 0, 0, 128));
  image.set_overrideColour(std::nullopt);
  EXPECT_EQ(image.color(), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(image.overrideColour(), Color(0, 0, 1, 0.5f)) << "the effective colour, override or not";
  EXPECT_EQ(image.activeColour(), Color(0, 0, 1, 0.5f));

  image.set_overrideSprite(other);
  EXPECT_EQ(image.overrideSprite(), other.get());
  EXPECT_EQ(image.activeSprite(), other.get());
  // An empty override is not the same as none. A null override sprite falls back to the authored
  // one, while this flag hides both, and the override has to be cleared separately afterwards.
  image.set_overrideEmptySprite(true);
  EXPECT_EQ(image.overrideSprite(), nullptr);
  Frame();
  EXPECT_EQ(image.canvasRenderer().GetTexture(), Registry().whiteTexture()) << "the coloured rectangle";
  EXPECT_EQ(Mesh(image).vertices.size(), 4u);
  image.set_overrideEmptySprite(false);
  image.set_overrideSprite(nullptr);
  EXPECT_EQ(image.activeSprite(), authored.get());

  // The material in use is read before the override is set, so that the last check can show that
  // exactly this one comes back.
  platform::Material* authoredMaterial = image.material();
  AssetRef<platform::Material> custom = platform::Material::Create("Custom");
  image.set_overrideMaterial(custom);
  EXPECT_EQ(image.material(), custom.get());
  EXPECT_EQ(image.overrideMaterial(), custom.get());
  Frame();
  EXPECT_EQ(image.canvasRenderer().GetMaterial(), custom.get());
  image.set_overrideMaterial(nullptr);
  EXPECT_EQ(image.material(), authoredMaterial);
}

TEST_F(ImageWidgetsTest, AlphaHitTestReadsTheActiveSprite) {
  // Left half opaque, right half transparent.
  AssetRef<Texture2D> texture = MakeTexture(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) texture->SetPixel(x, y, Color32(0, 0, 0, 0));
  }
  auto& image = Add<TarvolinImage>("Image", {400, 400});
  image.set_sprite(Sprite::Create(texture, Rect(0, 0, 4, 4)));
  // The image is 400 units wide around the screen's centre. The left point lies at (200 - 100) /
  // 400 = 0.25 of its width, in the opaque half, and the right one at 390 / 400 = 0.975, in the
  // transparent half.
  const Vector2 centre(Device().Screen().Width() / 2.0f, Device().Screen().Height() / 2.0f);
  const Vector2 left = centre + Vector2(-100, 0), right = centre + Vector2(190, 0);
  image.set_alphaHitTestMinimumThreshold(0.5f);
  EXPECT_TRUE(image.Raycast(left, nullptr));
  EXPECT_FALSE(image.Raycast(right, nullptr));
  image.set_overrideEmptySprite(true);
  EXPECT_TRUE(image.Raycast(right, nullptr)) << "without an active sprite every point hits";
  image.set_overrideEmptySprite(false);
  // With unreadable pixels the alpha cannot be tested, so the point counts as a hit and an error
  // is logged. The same point missed earlier, so the hit is due to this change.
  texture->set_isReadable(false);
  ExpectError("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be read. ");
  EXPECT_TRUE(image.Raycast(right, nullptr));
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ImageWidgetsTest, StoredFieldsMigrateAfterLoading) {
  // The first object has a sprite scale of 1, so its old pixel scale of 2 is carried over as 1 / 2
  // = 0.5 and then reset to 1. The second already has a sprite scale of its own, 3, and both of
  // its values must stay as stored.
  Files().Add("scenes/migrations.scene.json", R"({ "kind": "scene", "name": "migrations", "objects": [
      { "id": 1, "name": "Old", "rect": {}, "components": [ { "id": 2, "type": "TarvolinImage",
          "fields": { "pixelScale": 2, "spritePixelScale": 1, "m_FillMethod": "Horizontal", "m_FillOrigin": 2,
                      "m_FillAmount": 4 } } ] },
      { "id": 3, "name": "Kept", "rect": {}, "components": [ { "id": 4, "type": "TarvolinImage",
          "fields": { "pixelScale": 2, "spritePixelScale": 3, "m_FillMethod": "Radial90", "m_FillOrigin": 2 } } ] } ] })");
  platform::Scene& scene = engine().GetScenes().Load("migrations");
  ASSERT_EQ(scene.rootCount(), 2u);
  auto* old = scene.GetRoot(0)->GetComponent<TarvolinImage>();
  auto* kept = scene.GetRoot(1)->GetComponent<TarvolinImage>();
  ASSERT_TRUE(old && kept);
  EXPECT_FLOAT_EQ(old->spritePixelScale, 0.5f);
  EXPECT_FLOAT_EQ(old->pixelScale, 1);
  EXPECT_EQ(old->fillOrigin(), 0) << "origin 2 does not exist for a horizontal fill";
  // The stored amount of 4 is limited to 1 on loading, as the setter would do.
  EXPECT_FLOAT_EQ(old->fillAmount(), 1);
  EXPECT_FLOAT_EQ(kept->spritePixelScale, 3);
  EXPECT_FLOAT_EQ(kept->pixelScale, 2);
  // The same origin number survives here because a radial fill does have an origin 2.
  EXPECT_EQ(kept->fillOrigin(), 2);
}

TEST_F(ImageWidgetsTest, TheOlderFrameFieldLoadsAsTheSprite) {
  // The sprite's description, its image and the scene are all added before Load, whatever their
  // order among themselves, because loading the scene follows the reference from one to the next.
  Files().Add("sprites/frame.sprite.json", R"({ "rect": [0, 0, 1, 1] })");
  Files().Add("scenes/frame.scene.json", R"({ "kind": "scene", "name": "frame", "objects": [
      { "id": 1, "name": "Old", "rect": {}, "components": [ { "id": 2, "type": "TarvolinImage",
          "fields": { "m_Frame": { "asset": "sprites/frame" } } } ] } ] })");
  platform::CapturedImage pixel;
  pixel.width = pixel.height = 1;
  pixel.rgba = {255, 255, 255, 255};
  const platform::Bytes png = platform::EncodePng(pixel);
  Files().Add("sprites/frame.png", std::string(png.begin(), png.end()));
  platform::Scene& scene = engine().GetScenes().Load("frame");
  ASSERT_EQ(scene.rootCount(), 1u);
  auto* image = scene.GetRoot(0)->GetComponent<TarvolinImage>();
  ASSERT_TRUE(image);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_FLOAT_EQ(image->sprite()->rect().width, 1);
}

TEST_F(ImageWidgetsTest, AutomaticPixelsPerUnit) {
  auto& image = Add<TarvolinImage>("Image", {100, 100});
  image.set_sprite(MakeSprite(200, 100, Vector4(20, 20, 20, 20)));
  EXPECT_FLOAT_EQ(image.pixelsPerUnit(), 1) << "100 pixels per unit over the canvas's 100";
  // The sprite is 200 pixels wide and the rectangle 100 units, so automatic scaling packs 200 /
  // 100 = 2 pixels into a unit.
  image.set_autoPixelsPerUnit(true);
  EXPECT_FLOAT_EQ(image.pixelsPerUnit(), 2);
  // Borders drawn at half their pixel size.
  image.set_type(TarvolinImage::Type::Sliced);
  Frame();
  // Vertex 2 is the inner corner of the first patch. The border of 20 pixels at 2 pixels per unit
  // is 10 units wide, which puts it at -40.
  EXPECT_FLOAT_EQ(Mesh(image).vertices[2].position.x, -50 + 10);
  // The rectangle is now larger than the sprite both ways, so the automatic value no longer raises
  // the result. What remains is the plain ratio, 100 / 50 = 2, which equals the earlier number by
  // another route.
  image.rectTransform()->set_sizeDelta({400, 400});
  canvas->set_referencePixelsPerUnit(50);
  EXPECT_FLOAT_EQ(image.pixelsPerUnit(), 2) << "100 over the canvas's reference";
  canvas->set_referencePixelsPerUnit(100);
  // With the reference back at 100 the ratio is 1, and a sprite scale of 4 divides it to 0.25. A
  // scale of 0 cannot be divided by and counts as 1.
  image.spritePixelScale = 4;
  EXPECT_FLOAT_EQ(image.pixelsPerUnit(), 0.25f);
  image.spritePixelScale = 0;
  EXPECT_FLOAT_EQ(image.PixelScale(), 1);
}

TEST_F(ImageWidgetsTest, FillsDrawNothingBelowAThousandth) {
  auto& image = Add<TarvolinImage>("Image", {100, 100});
  image.set_sprite(MakeSprite(10, 10));
  image.set_type(TarvolinImage::Type::Filled);
  // The amount is above 0 but under the limit of 0.001, so the mesh is empty instead of holding a
  // sliver.
  image.set_fillAmount(0.0005f);
  Frame();
  EXPECT_TRUE(Mesh(image).empty());
  image.set_fillMethod(TarvolinImage::FillMethod::Horizontal);
  // Filling from the right keeps the last quarter: x starts at 50 - 25 = 25, and the texture
  // starts at 1 - 0.25 = 0.75, so the picture is cut and not squeezed.
  image.set_fillOrigin(static_cast<int>(TarvolinImage::OriginHorizontal::Right));
  image.set_fillAmount(0.25f);
  Frame();
  ASSERT_EQ(Mesh(image).vertices.size(), 4u);
  EXPECT_FLOAT_EQ(Mesh(image).vertices[0].position.x, 25);
  EXPECT_FLOAT_EQ(Mesh(image).vertices[0].uv0.x, 0.75f);
  // A quarter of a Radial90 fill cuts the quad to a triangle-shaped quad.
  image.set_fillMethod(TarvolinImage::FillMethod::Radial90);
  // Half of a 90 degree sweep is a 45 degree cut. In a square it passes through the far corner, so
  // vertex 2 stays at (50, 50). The tolerance allows for rounding in the angle arithmetic.
  image.set_fillAmount(0.5f);
  Frame();
  ASSERT_EQ(Mesh(image).vertices.size(), 4u);
  EXPECT_NEAR(Mesh(image).vertices[2].position.x, 50, 1e-3);
  EXPECT_NEAR(Mesh(image).vertices[2].position.y, 50, 1e-3);
}

TEST_F(ImageWidgetsTest, TooManyTilesAreEnlarged) {
  auto& image = Add<TarvolinImage>("Wall", {1000, 1000});
  // At 400 pixels per unit over the canvas's 100, four pixels make one unit. The border of 1 pixel
  // is 0.25 units wide, and the 2 pixels between the borders give a tile of half a unit.
  AssetRef<Sprite> sprite = MakeSprite(4, 4, Vector4(1, 1, 1, 1), 400);
  image.set_sprite(sprite);
  image.set_type(TarvolinImage::Type::Tiled);
  // The message is logged while the mesh is built, so it has to be announced before the frame
  // runs.
  ExpectError("Too many sprite tiles on Image \"Wall\"");
  Frame();
  ASSERT_EQ(Errors().size(), 1u);
  // Half-unit tiles: 1999 across and up; r = 1, s = sqrt(16250), 2 taken off for the border.
  const long across = static_cast<long>(std::floor(std::sqrt(16250.0) - 2));
  const float border = 1.0f / 4;
  // The limit of 65000 vertices allows 16250 quads, whose root is about 127.5; less 2 and rounded
  // down, that is 125 tiles. They share 999.5 units, so each is 7.996 wide. With the border
  // patches, 127 * 127 * 4 = 64516 vertices, just under the limit.
  const float tile = (1000 - 2 * border) / static_cast<float>(across);
  const platform::UiMesh& mesh = Mesh(image);
  EXPECT_LE(mesh.vertices.size(), 65000u);
  EXPECT_NEAR(mesh.vertices[2].position.x - mesh.vertices[0].position.x, tile, 1e-3);
}

TEST_F(ImageWidgetsTest, SheetFramesAtEightPerSecondOnAFourByTwoGrid) {
  auto& sheet = Add<TarvolinImageSheet>("Sheet", {100, 100});
  sheet.set_sprite(MakeSprite(64, 32));
  sheet.gridWidth = 4;
  sheet.gridHeight = 2;
  sheet.frameRate = 8;
  // A frame of no length builds the first mesh without moving the clock, so the times below count
  // from 0. They are exact binary fractions, so rounding cannot tip a frame boundary.
  Frame(0);
  EXPECT_EQ(sheet.currentFrame, 0);
  for (int i = 0; i < 5; ++i) Frame(0.125);
  EXPECT_EQ(sheet.currentFrame, 5);
  Frame(0.0625);  // 0.6875 s: still frame 5
  EXPECT_EQ(sheet.currentFrame, 5);
  // Frame 5 on a grid 4 wide is column 1 of the second row. Rows count from the top while v counts
  // from the bottom, hence u from 0.25 to 0.5 and v from 0 to 0.5.
  EXPECT_EQ(sheet.GetUv(), Vector4(0.25f, 0, 0.5f, 0.5f)) << "second column, lower row";
  EXPECT_EQ(Mesh(sheet).vertices[0].uv0, Vector2(0.25f, 0));
  EXPECT_EQ(Mesh(sheet).vertices[2].uv0, Vector2(0.5f, 0.5f));
  Frame(0.0625);
  // The eight frames at 8 a second last one second, so at this point frame 8 wraps round to 0.
  Frame(0.25);  // 1 s
  EXPECT_EQ(sheet.currentFrame, 0);
  EXPECT_EQ(sheet.GetUv(), Vector4(0, 0.5f, 0.25f, 1)) << "frame 0 is the top left";

  // A rate of 0 turns the sheet off: the frame stays at 0 and the whole sprite is shown, not just
  // the first cell.
  sheet.frameRate = 0;
  Frame();
  EXPECT_EQ(sheet.currentFrame, 0);
  EXPECT_EQ(sheet.GetUv(), Vector4(0, 0, 1, 1));

  // Enabling switches any mode back to simple.
  sheet.set_type(TarvolinImage::Type::Filled);
  sheet.set_enabled(false);
  sheet.set_enabled(true);
  EXPECT_EQ(sheet.type(), TarvolinImage::Type::Simple);
}

TEST_F(ImageWidgetsTest, SkewSidesAndTheFlatMesh) {
  struct Case {
    SkewImage::UniformSide side;
    float bottomShift, topShift;
  };
  // At 45 degrees the total shift equals the full 100. Side one puts it all on the bottom edge,
  // side two all on the top, and the centre splits it into -50 and 50.
  const Case cases[] = {
      {SkewImage::UniformSide::SideOne, 100, 0},
      {SkewImage::UniformSide::SideTwo, 0, 100},
      {SkewImage::UniformSide::Center, -50, 50},
  };
  for (const Case& c : cases) {
    auto& skew = Add<SkewImage>("Skew", {100, 100});
    skew.uniformSide = c.side;
    skew.skewAngle = 45;
    // The side and the angle are plain fields, so the mesh is marked by hand. Code that changes
    // them on a widget already drawn has to do the same.
    skew.SetVerticesDirty();
    Frame();
    SCOPED_TRACE(static_cast<int>(c.side));
    EXPECT_EQ(skew.maxDimensions, Vector2(100, 100));
    EXPECT_EQ(Positions(skew), (std::vector<Vector2>{{-50 + c.bottomShift, -50},
                                                     {-50 + c.topShift, 50},
                                                     {50 + c.topShift, 50},
                                                     {50 + c.bottomShift, -50}}));
    skew.sceneObject().SetActive(false);
  }
  auto& vertical = Add<SkewImage>("Vertical", {100, 40});
  vertical.skewingMode = SkewImage::SkewMode::Vertical;
  vertical.uniformSide = SkewImage::UniformSide::SideOne;
  // The shift grows in proportion to the angle and not with its tangent: 22.5 / 45 is half, and
  // half of the height of 40 is 20. Unlike the square above, unequal sides also show which
  // dimension is used.
  vertical.skewAngle = 22.5f;
  Frame();
  // Left edge (x = -50) moves up by half of 40; the right edge stays.
  EXPECT_EQ(Positions(vertical)[0], Vector2(-50, -20 + 20));
  EXPECT_EQ(Positions(vertical)[3], Vector2(50, -20));

  // No angle, no change; a flat mesh (every vertex on one line) divides by nothing.
  auto& flat = Add<SkewImage>("Flat", {100, 0});
  flat.skewAngle = 45;
  auto& straight = Add<SkewImage>("Straight", {100, 100});
  Frame();
  // A height of 0 would put infinities or NaN into the positions if the code divided by it.
  for (const Vector2& p : Positions(flat)) EXPECT_TRUE(std::isfinite(p.x));
  EXPECT_EQ(Positions(straight)[0], Vector2(-50, -50));

  // The cast makes a value outside the enumeration, which must be refused and not treated as one
  // of the sides.
  EXPECT_THROW(SkewImage::Distance(0, -1, 1, static_cast<SkewImage::UniformSide>(7)), NotImplementedException);
  // EXPECT_THROW checks only the type, so the call is repeated to read the message. If nothing
  // were thrown this block would pass silently, which is why the check above is needed too.
  try {
    SkewImage::Distance(0, -1, 1, static_cast<SkewImage::UniformSide>(7));
  } catch (const NotImplementedException& e) {
    EXPECT_STREQ(e.what(), "No such state was found: 7");
  }
}

TEST_F(ImageWidgetsTest, GradientImagesDrawThroughTheirOwnMaterials) {
  // The file has to exist before a gradient image asks for the default material. Both of its
  // colours are white, so a tint written to the shared material by mistake would show in the last
  // check.
  Files().Add("materials/material_ui_defaultgradient.mat.json",
              R"({ "shader": "UI/DefaultGradient", "colours": { "_Color": [1, 1, 1, 1], "_SecondaryColor": [1, 1, 1, 1] } })");
  auto& a = Add<GradientImage>("A", {100, 40});
  auto& b = Add<GradientImage>("B", {60, 20});
  a.primaryTint = Color::red;
  b.primaryTint = Color::green;
  b.secondaryTint = Color::black;
  b.rectTransform()->set_anchoredPosition({10, 5});
  Frame();
  platform::Material* ma = a.canvasRenderer().GetMaterial();
  platform::Material* mb = b.canvasRenderer().GetMaterial();
  ASSERT_TRUE(ma && mb);
  // Two widgets with different tints need two materials, since a shared one would draw both with
  // whichever tint was written last.
  EXPECT_NE(ma, mb);
  EXPECT_EQ(ma->shader(), "UI/DefaultGradient");
  EXPECT_NE(ma, GradientImage::cachedDefaultMaterial()) << "a copy, not the shared one";
  EXPECT_EQ(ma->GetColor("_Color"), Color::red);
  EXPECT_EQ(mb->GetColor("_Color"), Color::green);
  EXPECT_EQ(mb->GetColor("_SecondaryColor"), Color::black);
  EXPECT_EQ(ma->GetColor("_SecondaryColor"), Color::white);
  EXPECT_EQ(ma->GetVector("_Rectangle"), Vector4(-50, -20, 100, 40));
  // The rectangle is given as corner and size in the canvas's space, so the widget's offset is
  // part of it: its corner lies at (-20, -5), while the size stays 60 by 20.
  EXPECT_EQ(mb->GetVector("_Rectangle"), Vector4(-30 + 10, -10 + 5, 60, 20));
  EXPECT_EQ(GradientImage::cachedDefaultMaterial()->GetColor("_Color"), Color::white) << "the shared one is untouched";
}

TEST_F(ImageWidgetsTest, GreyscaleImagesShareTheGreyscaleMaterial) {
  Files().Add("materials/material_ui_defaultgreyscale.mat.json", R"({ "shader": "UI/DefaultGreyscale" })");
  auto& a = Add<GreyscaleImage>("A", {10, 10});
  auto& b = Add<GreyscaleImage>("B", {10, 10});
  Frame();
  // These widgets have no values of their own to pass to the shader, so one material serves both,
  // in contrast to the gradients.
  EXPECT_EQ(a.canvasRenderer().GetMaterial(), b.canvasRenderer().GetMaterial());
  EXPECT_EQ(a.canvasRenderer().GetMaterial()->shader(), "UI/DefaultGreyscale");
  AssetRef<platform::Material> own = platform::Material::Create("Own");
  // A material set on the widget takes the place of the default one.
  a.set_material(own);
  Frame();
  EXPECT_EQ(a.canvasRenderer().GetMaterial(), own.get());
}

TEST_F(ImageWidgetsTest, AutoAdjustFactors) {
  struct Case {
    float size;
    bool automatic;
    float multiplier;
  };
  // The multiplier is the sprite's 256 pixels over the size: 2 for 128 and 4 for 64. For 512 the
  // ratio would be 0.5, but it does not go below 1, and with the automatic mode off it stays at 1.
  const Case cases[] = {{128, true, 2}, {512, true, 1}, {64, true, 4}, {128, false, 1}};
  for (const Case& c : cases) {
    auto& image = Add<AutoAdjustImage>("Auto", {c.size, c.size});
    image.set_sprite(MakeSprite(256, 256, Vector4(32, 32, 32, 32)));
    image.autoPixelsPerUnit = c.automatic;
    image.set_type(platform::Image::Type::Sliced);
    SCOPED_TRACE(c.size);
    // Asking for a size adjusts first, as drawing does.
    EXPECT_FLOAT_EQ(image.preferredWidth(), 64 / c.multiplier);
    EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), c.multiplier);
    Frame();
    // Drawing adjusts a second time and must arrive at the same number; an adjustment built on the
    // previous result would keep growing.
    EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), c.multiplier);
    image.sceneObject().SetActive(false);
  }
  // Without a sprite there is no size to compare with the rectangle, so the multiplier stays at 1
  // even in automatic mode and the texture rectangle is zero.
  auto& none = Add<AutoAdjustImage>("None", {10, 10});
  none.autoPixelsPerUnit = true;
  EXPECT_EQ(none.GetUv(), Vector4::zero);
  Frame();
  EXPECT_FLOAT_EQ(none.pixelsPerUnitMultiplier(), 1);
}

}  // namespace
}  // namespace tv::ui::testing
