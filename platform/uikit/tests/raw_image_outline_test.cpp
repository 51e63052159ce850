// The raw image draws its own texture (else the material's, else the white
// one) and re-hands it only when it changes; the outline marks its graphic's
// mesh for a rebuild on a real change of colour or distance only.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/outline.hpp"
#include "platform/uikit/raw_image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/register_types.hpp"

namespace tv::platform::testing {
namespace {

// Puts one raw image on a canvas and watches what reaches its renderer and which dirty marks its
// setters leave. A setter marks the image, Frame() hands the change over and clears the mark, so a
// mark is read before the frame and the renderer's texture after it.
class RawImageOutlineTest : public EngineFixture {
 protected:
  RawImageOutlineTest() {
    render::RegisterTypes(TypeRegistry::Instance());
    uikit::RegisterTypes(TypeRegistry::Instance());
    Restart();
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    SceneObject* o = SceneObject::Create("Photo", root->transform());
    o->AddComponent<RectTransform>()->set_sizeDelta({64, 64});
    raw = o->AddComponent<RawImage>();
  }
  CanvasUpdateRegistry& Registry() { return CanvasUpdateRegistry::Of(engine()); }
  // Each call makes a separate texture, so comparing pointers tells which source was chosen.
  static AssetRef<Texture2D> Texture(int size) { return AssetRef<Texture2D>(std::make_shared<Texture2D>(size, size)); }

  RawImage* raw = nullptr;
};

TEST_F(RawImageOutlineTest, TheRawImageDrawsItsOwnTextureElseTheMaterialsElseWhite) {
  Frame();
  EXPECT_EQ(raw->canvasRenderer().GetTexture(), Registry().whiteTexture());
  auto material = Material::Create("UI/Textured");
  const auto fromMaterial = Texture(2);
  material->set_mainTexture(fromMaterial);
  raw->set_material(material);
  Frame();
  EXPECT_EQ(raw->canvasRenderer().GetTexture(), fromMaterial.get());
  // The material's texture stays set, which shows that the image's own one wins over it.
  const auto own = Texture(4);
  raw->set_texture(own);
  EXPECT_TRUE(raw->materialDirty());
  Frame();
  EXPECT_EQ(raw->canvasRenderer().GetTexture(), own.get());
  raw->set_texture(own);
  EXPECT_FALSE(raw->materialDirty()) << "the same texture marks nothing";
}

TEST_F(RawImageOutlineTest, AnOutlineMarksItsGraphicOnARealChangeOnly) {
  auto* outline = raw->sceneObject().AddComponent<Outline>();
  EXPECT_EQ(outline->effectColor(), Color(0, 0, 0, 0.5f));
  EXPECT_EQ(outline->effectDistance(), Vector2(1, -1));
  Frame();
  // The marks must be clear at this point, or the checks that follow would prove nothing about the
  // setters.
  ASSERT_FALSE(raw->verticesDirty());
  // These repeat the default values, so neither setter may mark the mesh.
  outline->set_effectColor(Color(0, 0, 0, 0.5f));
  outline->set_effectDistance(Vector2(1, -1));
  EXPECT_FALSE(raw->verticesDirty());
  outline->set_effectColor(Color::red);
  EXPECT_TRUE(raw->verticesDirty());
  // Clears the mark left by the colour, so that the next one can come only from the distance.
  Frame();
  outline->set_effectDistance(Vector2(2, -2));
  EXPECT_TRUE(raw->verticesDirty());
  EXPECT_EQ(outline->effectColor(), Color::red);
}

}  // namespace
}  // namespace tv::platform::testing
