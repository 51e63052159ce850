// Render textures: a camera renders into one only when asked, clears it by its
// clear flags, sees only the layers of its culling mask, and the texture keeps
// what the render left after the camera has gone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/register_types.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

// Its mask bit is 1 << 12 = 4096, the number the authored scene at the end writes out.
constexpr int kRenderLayer = 12;

// Runs each test on a 1080 by 1920 device with the render types registered.
class RenderTextureTest : public EngineFixture {
 protected:
  RenderTextureTest() {
    render::RegisterTypes(TypeRegistry::Instance());
    DeviceConfig device;
    device.screen_width = 1080;
    device.screen_height = 1920;
    // The fixture's engine is started again so that the screen size set above takes effect; the
    // view test reads it back through the camera.
    Restart(device);
  }

  // Creates an object at the root, or under `parent` when one is given. The layer is set on this
  // object alone, so a child can sit on another layer than its parent.
  SceneObject& Make(const char* name, int layer, Transform* parent = nullptr) {
    SceneObject* object = parent ? SceneObject::Create(name, *parent) : SceneObject::Create(name);
    object->set_layer(layer);
    return *object;
  }

  // The camera's own object is on kRenderLayer, so a mask with that bit sees the camera itself
  // too. Tests that count visible objects must include it.
  Camera& MakeCamera(std::int32_t mask) {
    Camera& camera = *Make("Eye", kRenderLayer).AddComponent<Camera>();
    camera.set_cullingMask(mask);
    return camera;
  }
};

// Depth takes 0, 16, 24 or 32 here and refuses the others tried, and a new texture is transparent
// black with no render counted.
TEST_F(RenderTextureTest, SizeAndDepthAreCheckedWhenMade) {
  auto texture = std::make_shared<RenderTexture>(64, 32, 16);
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->height(), 32);
  EXPECT_EQ(texture->depth(), 16);
  ASSERT_EQ(texture->GetPixels32().size(), 64u * 32u);
  // The last valid pixel is (63, 31); x = 64 below is one past the row.
  EXPECT_EQ(texture->GetPixel(63, 31), Color32(0, 0, 0, 0));
  EXPECT_EQ(texture->renderCount(), 0);
  EXPECT_THROW(texture->GetPixel(64, 0), IndexOutOfRangeException);

  struct Case {
    int width, height, depth;
  } bad[] = {{-1, 8, 16}, {8, -1, 16}, {8, 8, 15}, {8, 8, 8}, {1 << 15, 1 << 14, 16}};
  for (const Case& c : bad) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " depth " << c.depth);
    EXPECT_THROW(RenderTexture(c.width, c.height, c.depth), ArgumentOutOfRangeException);
  }
  for (int depth : {0, 24, 32}) EXPECT_EQ(RenderTexture(1, 1, depth).depth(), depth);
}

TEST_F(RenderTextureTest, TheClearFlagsDecideWhetherTheTextureTakesTheBackgroundColour) {
  const Color32 background(0, 0, 0, 0);
  // A colour unlike the background, so that a pixel left alone can be told from a cleared one.
  const Color32 earlier(10, 20, 30, 40);
  struct Case {
    CameraClearFlags flags;
    bool clears;
  } cases[] = {{CameraClearFlags::Skybox, true},
               {CameraClearFlags::SolidColor, true},
               {CameraClearFlags::Depth, false},
               {CameraClearFlags::Nothing, false}};
  Camera& camera = MakeCamera(-1);
  camera.set_backgroundColor(Color::clear);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    // A new texture for each flag keeps the render count at 1 and lets no earlier clear show
    // through.
    auto texture = std::make_shared<RenderTexture>(4, 2, 16);
    // A new texture is already transparent black, the same as the background. Without this fill a
    // missing clear would go unnoticed.
    texture->Fill(earlier);
    camera.set_clearFlags(c.flags);
    camera.set_targetTexture(texture);
    camera.Render();
    for (const Color32& pixel : texture->GetPixels32()) EXPECT_EQ(pixel, c.clears ? background : earlier);
    EXPECT_EQ(texture->renderCount(), 1);
    EXPECT_EQ(texture->lastRender().clearFlags, c.flags);
  }
}

// Visibility is decided object by object, from its active state and its own layer, not its
// parent's.
TEST_F(RenderTextureTest, ARenderSeesOnlyActiveObjectsOnTheLayersOfTheMask) {
  Camera& camera = MakeCamera(1 << kRenderLayer);
  camera.set_clearFlags(CameraClearFlags::SolidColor);
  camera.set_backgroundColor(Color(1, 0, 0, 1));
  SceneObject& model = Make("Model", kRenderLayer);
  SceneObject& arm = Make("Arm", kRenderLayer, &model.transform());
  SceneObject& foreign = Make("Foreign", 0, &model.transform());  // under a seen object, on another layer
  SceneObject& road = Make("Road", 8);
  SceneObject& hidden = Make("Hidden", kRenderLayer);
  hidden.SetActive(false);

  auto texture = std::make_shared<RenderTexture>(8, 8, 16);
  camera.set_targetTexture(texture);
  // The camera is enabled during this frame, yet the count stays 0 because Render was not called.
  Step();
  EXPECT_EQ(texture->renderCount(), 0) << "a camera with a target texture renders only on request";

  camera.set_enabled(false);  // renders on request all the same
  camera.Render();
  const CameraRenderRecord& record = texture->lastRender();
  // The record is stamped with the frame in which Render was called.
  EXPECT_EQ(record.frame, engine().Times().frameCount);
  EXPECT_EQ(record.cullingMask, 1 << kRenderLayer);
  EXPECT_TRUE(record.Saw(model));
  EXPECT_TRUE(record.Saw(arm));
  // The camera sits on the mask's layer and counts as seen like other objects.
  EXPECT_TRUE(record.Saw(camera.sceneObject()));
  EXPECT_FALSE(record.Saw(foreign));
  EXPECT_FALSE(record.Saw(road));
  EXPECT_FALSE(record.Saw(hidden));
  // The background (1, 0, 0, 1) in floats becomes 255, 0, 0, 255 in bytes.
  EXPECT_EQ(texture->GetPixel(3, 3), Color32(255, 0, 0, 255));

  // A mask of every layer sees the road too; an empty one nothing.
  camera.set_cullingMask(-1);
  camera.Render();
  EXPECT_TRUE(texture->lastRender().Saw(road));
  EXPECT_TRUE(texture->lastRender().Saw(foreign));
  camera.set_cullingMask(0);
  camera.Render();
  EXPECT_TRUE(texture->lastRender().visibleObjects.empty());
  // Three Render calls were made; the Step added none. Texture and camera agree because this
  // camera drew into this texture only.
  EXPECT_EQ(texture->renderCount(), 3);
  EXPECT_EQ(camera.renderCount(), 3);
}

TEST_F(RenderTextureTest, TheViewIsTheTexturesSizeWhileOneIsTheTarget) {
  Camera& camera = MakeCamera(-1);
  EXPECT_EQ(camera.pixelWidth(), 1080);
  EXPECT_EQ(camera.pixelHeight(), 1920);
  // The camera's view follows the target at once, with no render in between, and aspect is width
  // over height: 200 / 100 = 2.
  camera.set_targetTexture(std::make_shared<RenderTexture>(200, 100, 16));
  EXPECT_EQ(camera.pixelWidth(), 200);
  EXPECT_EQ(camera.pixelHeight(), 100);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.f);
  // A null target gives the view back to the screen.
  camera.set_targetTexture(nullptr);
  EXPECT_EQ(camera.pixelWidth(), 1080);

  // To the screen: recorded on the camera, no texture.
  camera.Render();
  EXPECT_EQ(camera.renderCount(), 1);
  EXPECT_FALSE(camera.lastRender().target);
  EXPECT_TRUE(camera.lastRender().Saw(camera.sceneObject()));
}

// The record and pixels belong to the texture, while its camera only holds a reference that must
// end with the camera.
TEST_F(RenderTextureTest, TheTextureKeepsItsRenderAfterTheCameraAndTheModelHaveGone) {
  Camera& camera = MakeCamera(1 << kRenderLayer);
  camera.set_clearFlags(CameraClearFlags::SolidColor);
  // The alpha tests rounding: 0.5 x 255 = 127.5 is stored as 128.
  camera.set_backgroundColor(Color(0, 0, 1, 0.5f));
  SceneObject& model = Make("Model", kRenderLayer);
  std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(16, 16, 16);
  camera.set_targetTexture(texture);
  camera.Render();
  // A weak pointer adds no owner, so it shows when the last real one lets go.
  std::weak_ptr<RenderTexture> watch = texture;

  DestroyNow(&camera.sceneObject());
  DestroyNow(&model);
  // A frame runs after both objects are destroyed, so the checks also cover what a frame does to
  // the texture.
  Step();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(texture->GetPixel(15, 15), Color32(0, 0, 255, 128));
  EXPECT_EQ(texture->renderCount(), 1);
  EXPECT_FALSE(texture->lastRender().camera) << "the record reads the destroyed camera as none";
  // The two entries are the camera's own object and the model. They stay in the list although both
  // objects are destroyed.
  EXPECT_EQ(texture->lastRender().visibleObjects.size(), 2u);

  // This was the test's own reference. If the texture outlived it, the destroyed camera or its
  // record would still be holding on.
  texture.reset();
  EXPECT_TRUE(watch.expired()) << "nothing else holds the texture";
}

// The first camera sets its fields in the scene file and the second sets none, which separates
// what is read from what is default.
TEST_F(RenderTextureTest, AuthoredCamerasCarryTheirClearFlagsBackgroundAndMask) {
  Files().Add("scenes/Portrait.scene.json", R"({ "kind": "scene", "name": "Portrait", "objects": [
    { "name": "Portrait Camera", "layer": 12,
      "components": [{"type": "Camera", "fields": {"clear flags": "SolidColor", "background color": [0, 1, 0, 1],
                                                   "culling mask": 4096}}] },
    { "name": "Default Camera", "components": [{"type": "Camera"}] } ] })");
  engine().GetScenes().Load("Portrait");
  Camera* portrait = SceneObject::FindByName("Portrait Camera")->GetComponent<Camera>();
  Camera* plain = SceneObject::FindByName("Default Camera")->GetComponent<Camera>();
  ASSERT_TRUE(portrait && plain);
  EXPECT_EQ(portrait->clearFlags(), CameraClearFlags::SolidColor);
  EXPECT_EQ(portrait->backgroundColor(), Color(0, 1, 0, 1));
  // The file's 4096 is 1 << 12, the layer its object is on.
  EXPECT_EQ(portrait->cullingMask(), 1 << kRenderLayer);
  EXPECT_TRUE(portrait->Sees(kRenderLayer));
  EXPECT_FALSE(portrait->Sees(0));
  // A mask has bits for layers 0 to 31, so 32 is simply not seen.
  EXPECT_FALSE(portrait->Sees(32));
  // The engine's defaults: the skybox, every layer.
  EXPECT_EQ(plain->clearFlags(), CameraClearFlags::Skybox);
  EXPECT_EQ(plain->cullingMask(), -1);
  // The default background is compared as bytes, which avoids exact float comparison.
  EXPECT_EQ(Color32(plain->backgroundColor()), Color32(49, 77, 121, 5));
}

}  // namespace
}  // namespace tv::platform::testing
