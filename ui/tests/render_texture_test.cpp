// UI render textures: the render scene is prepared by the first target and torn
// down by the last release, needs the project's "RenderTexture" layer, keeps
// its targets inactive except while one renders, and a rendered texture stays
// the caller's after its target is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/tests/ui_manager_fixture.hpp"
#include "ui/widgets/ui_render_texture.hpp"

namespace tv::ui::testing {

// The manager as the engine would have it, with its deactivation at hand.
class TestRenderTextureManager final : public UiRenderTextureManager {
  TV_REFLECTABLE(TestRenderTextureManager);

 public:
  TestRenderTextureManager() = default;
  // OnDeactivate is run directly, so a test can deactivate the manager while the engine keeps
  // running and then look at what is left. Nothing else is shut down by this call.
  void Deactivate() { OnDeactivate(); }
  using UiRenderTextureManager::ManagedCount;
};

// Stands in for the game's own scene initialiser. It acquires the save game manager, which the
// saveGameManager() override has to hand out, and the test manager whose behaviour is checked
// here.
class RenderTextureTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(RenderTextureTestInitialiser);

 public:
  // The reference is filled in by OnInitialise, so there is no manager to hand out before that has
  // run.
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override {
    framework::SceneInitialiser::OnInitialise();
    saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
    // The returned reference is not kept. The tests reach the manager through ManagerRoot in
    // textures() instead.
    AcquireManager<TestRenderTextureManager>();
  }

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

TV_TYPE(TestRenderTextureManager, UiRenderTextureManager, "Tarvolin.UI.Tests")
TV_TYPE_END
TV_TYPE(RenderTextureTestInitialiser, framework::SceneInitialiser, "Tarvolin.UI.Tests")
TV_TYPE_END

namespace {

using platform::AssetRef;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

// Has to agree with the "12" key that StartRendering writes into the project file. The expected
// culling mask follows from it: 1 << 12 is 4096, a mask with only this layer in it.
constexpr int kRenderLayer = 12;

class UiRenderTextureTest : public UiManagerFixture {
 protected:
  UiRenderTextureTest() {
    platform::TypeRegistry& r = platform::TypeRegistry::Instance();
    // Both types are registered in the constructor, ahead of the Boot in StartRendering, so they
    // are known by the time the initialiser is added and acquires the test manager.
    r.Add<TestRenderTextureManager>();
    r.Add<RenderTextureTestInitialiser>();
  }

  // Brings the engine to the point where textures() can be used, and has to be the first call of a
  // test. With withLayer false the project names only layer 8, which leaves the render layer
  // unassigned while the rest of the start is the same.
  void StartRendering(bool withLayer = true) {
    Files().Add("project/project.json", withLayer ? R"({"scenes": ["Start"], "layers": {"8": "Road", "12": "RenderTexture"}})"
                                                  : R"({"scenes": ["Start"], "layers": {"8": "Road"}})");
    Boot("Start");
    SceneObject* object = SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
    object->AddComponent<RenderTextureTestInitialiser>();
    // The initialiser acquires its managers in OnInitialise, so a step is run before a test asks
    // for them.
    Step();
  }

  // Looks the manager up afresh on each call and dereferences both lookups unchecked, so it is
  // meant for use after StartRendering. Creating the first target is left to the test; the lookup
  // alone prepares no scene.
  TestRenderTextureManager& textures() const {
    return framework::ManagerRoot::Find()->GetManager<TestRenderTextureManager>();
  }
  // Finds the scene by name and gives null when there is none. The tests use that null to tell
  // that an unload has completed, which is later than the moment the manager lets go of the scene.
  platform::Scene* RenderScene() { return engine().GetScenes().Find("uirendertexturescene"); }

  // A model: a root with a visible child and an inactive one.
  AssetRef<SceneObject> Model(const std::string& name) {
    // The template is built detached, outside any scene, and the returned reference takes over the
    // shared pointer to its root. Later counts rest on this shape: three objects in all, of which
    // the root and "Body" are active and "Spare" is not.
    std::shared_ptr<SceneObject> root = SceneObject::CreateDetached(name);
    SceneObject::Create("Body", root->transform());
    SceneObject::Create("Spare", root->transform())->SetActive(false);
    return AssetRef<SceneObject>(root);
  }
  AssetRef<SceneObject> UiPiece(const std::string& name) {
    std::shared_ptr<SceneObject> root = SceneObject::CreateDetached(name);
    // The RectTransform makes this a UI template. It has no children, since the tests look only at
    // the instance itself.
    root->AddComponent<platform::RectTransform>();
    return AssetRef<SceneObject>(root);
  }
};

TEST_F(UiRenderTextureTest, WithoutTheRenderLayerNothingIsPrepared) {
  StartRendering(false);
  // The exception is caught by hand because its text is checked too. ADD_FAILURE is reached only
  // when the call returns normally.
  try {
    textures().CreateRenderTexture(false, false);
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "UiRenderTextureManager requires an assigned layer called \"RenderTexture\"");
  }
  // The refusal must leave nothing half made: no scene, no camera, no canvas and no counted
  // target. Otherwise a later attempt would start from leftovers.
  EXPECT_FALSE(textures().Prepared());
  EXPECT_EQ(RenderScene(), nullptr);
  EXPECT_EQ(SceneObject::FindByName("RenderTexture Camera"), nullptr);
  EXPECT_EQ(SceneObject::FindByName("RenderTexture Canvas"), nullptr);
  EXPECT_EQ(textures().ManagedCount(), 0);
}

TEST_F(UiRenderTextureTest, TheFirstTargetPreparesTheRenderScene) {
  StartRendering();
  UiRenderTexture* model = textures().CreateRenderTexture(false, false);
  ASSERT_TRUE(textures().Prepared());
  platform::Scene* scene = RenderScene();
  ASSERT_NE(scene, nullptr);
  // ElementsAre compares order as well as content, so the camera has to be the first root. The
  // check on GetRootObjects()[0] below relies on the same order.
  std::vector<std::string> roots;
  for (SceneObject* root : scene->GetRootObjects()) roots.push_back(root->name());
  EXPECT_THAT(roots, ::testing::ElementsAre("RenderTexture Camera", "RenderTexture Canvas"));

  platform::Camera& camera = *textures().renderCamera();
  EXPECT_EQ(&camera.sceneObject(), scene->GetRootObjects()[0]);
  EXPECT_EQ(camera.sceneObject().layer(), kRenderLayer);
  EXPECT_FALSE(camera.enabled()) << "renders only when asked";
  EXPECT_EQ(camera.clearFlags(), platform::CameraClearFlags::SolidColor);
  // Clearing to zero alpha leaves the untouched parts of a texture transparent. The pixel check in
  // the render test expects this same value.
  EXPECT_EQ(camera.backgroundColor(), platform::Color(0, 0, 0, 0));
  // The mask has the single bit of the render layer, so the game's own objects on other layers
  // stay out of the picture.
  EXPECT_EQ(camera.cullingMask(), 1 << kRenderLayer);
  platform::Canvas& canvas = *textures().renderCanvas();
  EXPECT_EQ(canvas.sceneObject().layer(), kRenderLayer);
  EXPECT_EQ(canvas.renderMode(), platform::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas.worldCamera(), &camera);
  EXPECT_NE(canvas.GetComponent<platform::StandardRaycaster>(), nullptr);
  // The canvas object's transform is itself a RectTransform, which UI targets need as a parent to
  // stretch over.
  EXPECT_NE(dynamic_cast<platform::RectTransform*>(&canvas.transform()), nullptr);
  EXPECT_EQ(textures().renderLayer(), kRenderLayer);

  // A model target hangs under the camera, a UI target fills the canvas; both wait inactive.
  UiRenderTexture* piece = textures().CreateRenderTexture(true, false);
  EXPECT_FALSE(model->Ui());
  EXPECT_TRUE(piece->Ui());
  // Both kinds share the name, scene, layer, inactive state and manager, and neither has a texture
  // before its first setup. They differ in their parent, which is checked after the loop.
  for (UiRenderTexture* target : {model, piece}) {
    SceneObject& object = target->sceneObject();
    EXPECT_EQ(object.name(), "RenderTexture Target");
    EXPECT_EQ(object.scene(), scene);
    EXPECT_EQ(object.layer(), kRenderLayer);
    EXPECT_FALSE(object.IsActiveSelf());
    EXPECT_EQ(target->manager(), &textures());
    EXPECT_FALSE(target->Texture());
  }
  EXPECT_EQ(model->sceneObject().parent(), &camera.sceneObject());
  EXPECT_EQ(piece->sceneObject().parent(), &canvas.sceneObject());
  auto* rect = dynamic_cast<platform::RectTransform*>(&piece->transform());
  ASSERT_NE(rect, nullptr);
  // Anchors at (0, 0) and (1, 1) span the whole parent, and a zero sizeDelta adds no margin, so
  // the target has exactly the size of the canvas whatever that is.
  EXPECT_EQ(rect->anchorMin(), platform::Vector2(0, 0));
  EXPECT_EQ(rect->anchorMax(), platform::Vector2(1, 1));
  EXPECT_EQ(rect->pivot(), platform::Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect->sizeDelta(), platform::Vector2(0, 0));
  EXPECT_EQ(rect->anchoredPosition(), platform::Vector2(0, 0));
  EXPECT_EQ(rect->localScale(), Vector3::one);
  EXPECT_EQ(textures().ManagedCount(), 2);
}

TEST_F(UiRenderTextureTest, ASetupOfTheWrongKindIsRefusedAndChangesNothing) {
  StartRendering();
  UiRenderTexture* model = textures().CreateRenderTexture(false, false);
  UiRenderTexture* piece = textures().CreateRenderTexture(true, false);
  AssetRef<SceneObject> avatar = Model("Avatar");
  // Each case pairs a call with the message it must raise. The lambdas capture by reference, which
  // holds because they run inside this test while the targets and the template are still alive.
  struct Case {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"Cannot call Setup() on a UI render texture",
       [&] { piece->Setup(64, 64, avatar, Vector3::zero, Quaternion::identity, 0.3f, 10, 30); }},
      {"Cannot call SetupOrthographic() on a UI render texture",
       [&] { piece->SetupOrthographic(64, 64, avatar, Vector3::zero, Quaternion::identity, 0.3f, 10, 2); }},
      {"Cannot call SetupUi() on a non-UI render texture", [&] { model->SetupUi(64, 64, UiPiece("Badge")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The kind is checked before anything is changed, so after the refused calls both targets are
  // still without texture, template, instance and children.
  for (UiRenderTexture* target : {model, piece}) {
    EXPECT_FALSE(target->Texture());
    EXPECT_EQ(target->PrefabInstance(), nullptr);
    EXPECT_FALSE(target->Prefab());
    EXPECT_EQ(target->sceneObject().transform().childCount(), 0u);
  }
  // No template, or a size the texture refuses: refused as well, the target as it was.
  EXPECT_THROW(model->Setup(64, 64, nullptr, Vector3::zero, Quaternion::identity, 0.3f, 10, 30),
               ArgumentNullException);
  // The template is valid here and only the width is wrong. The checks below find neither a
  // texture nor a template, so a refused size must not leave the template recorded.
  EXPECT_THROW(model->Setup(-1, 64, avatar, Vector3::zero, Quaternion::identity, 0.3f, 10, 30),
               ArgumentOutOfRangeException);
  EXPECT_FALSE(model->Texture());
  EXPECT_FALSE(model->Prefab());
}

TEST_F(UiRenderTextureTest, SetupUiWorksOnAModelTargetOnceItIsConfiguredForUi) {
  StartRendering();
  UiRenderTexture* target = textures().CreateRenderTexture(false, false);
  // The same call is refused first and accepted after ConfigureForUi, which shows that the
  // target's kind decides and not the arguments.
  EXPECT_THROW(target->SetupUi(128, 64, UiPiece("Badge")), InvalidOperationException);
  target->ConfigureForUi();
  EXPECT_TRUE(target->Ui());
  target->SetupUi(128, 64, UiPiece("Badge"));
  ASSERT_TRUE(target->Texture());
  EXPECT_EQ(target->Texture()->width(), 128);
  EXPECT_EQ(target->Texture()->height(), 64);
  EXPECT_EQ(target->Texture()->depth(), 16);
  // SetupUi is given only a size and a template. The clip planes, field of view, projection and
  // offset checked here are the values it sets by itself.
  EXPECT_FLOAT_EQ(target->Near(), 50);
  EXPECT_FLOAT_EQ(target->Far(), 150);
  EXPECT_FLOAT_EQ(target->Fov(), 45);
  EXPECT_FALSE(target->Orthographic());
  EXPECT_EQ(target->Offset(), Vector3::zero);
  ASSERT_NE(target->PrefabInstance(), nullptr);
  EXPECT_EQ(target->PrefabInstance()->name(), "Badge(Clone)");
  EXPECT_EQ(target->PrefabInstance()->parent(), &target->sceneObject());
  // Now a UI target, the model setups are refused.
  EXPECT_THROW(target->Setup(8, 8, Model("Avatar"), Vector3::zero, Quaternion::identity, 1, 2, 3),
               InvalidOperationException);
}

TEST_F(UiRenderTextureTest, ASetupInstantiatesTheTemplateOnTheRenderLayerAndAgainReplacesIt) {
  StartRendering();
  UiRenderTexture* target = textures().CreateRenderTexture(false, false);
  // An offset and a turn that both differ from the defaults, so that a setup which ignored either
  // one would fail the position or rotation check.
  const Vector3 offset(0, -1, 3);
  const Quaternion turned = Quaternion::Euler(0, 180, 0);
  target->Setup(256, 128, Model("Avatar"), offset, turned, 0.3f, 20, 35);
  EXPECT_FLOAT_EQ(target->Fov(), 35);
  EXPECT_FLOAT_EQ(target->Near(), 0.3f);
  EXPECT_FLOAT_EQ(target->Far(), 20);
  EXPECT_FALSE(target->Orthographic());
  SceneObject* first = target->PrefabInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), &target->sceneObject());
  // The offset is added to the target's world position. The comparison allows a small distance
  // because the position comes out of floating-point transform arithmetic.
  EXPECT_TRUE(platform::Vector3::Distance(first->transform().position(), target->transform().position() + offset) <
              1e-4f);
  EXPECT_TRUE(Quaternion::Angle(first->transform().rotation(), turned) < 0.01f);
  int parts = 0;
  // The final argument, true, takes inactive objects into the walk. That gives root, "Body" and
  // "Spare", and each must have been moved to the render layer, or it would be missing from the
  // picture once activated.
  first->ForEachInSubtree(
      [&](SceneObject& part) {
        ++parts;
        EXPECT_EQ(part.layer(), kRenderLayer) << part.name();
      },
      true);
  EXPECT_EQ(parts, 3) << "the inactive part too";
  // Holding the shared pointer keeps the first texture alive through the next setup. It also makes
  // the later comparison sound, since a new texture cannot be given the address of one that still
  // exists.
  std::shared_ptr<platform::RenderTexture> firstTexture = target->Texture().shared();

  target->SetupOrthographic(64, 64, Model("Dumbbell"), Vector3::zero, Quaternion::identity, 1, 5, 2.5f);
  EXPECT_TRUE(target->Orthographic());
  EXPECT_FLOAT_EQ(target->OrthographicSize(), 2.5f);
  EXPECT_NE(target->Texture().shared(), firstTexture) << "a new texture";
  EXPECT_EQ(firstTexture->width(), 256) << "the old one is left to whoever holds it";
  SceneObject* second = target->PrefabInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name(), "Dumbbell(Clone)");
  EXPECT_FALSE(first->IsActiveSelf()) << "out of the next render at once";
  // The old instance is switched off at once but destroyed only during the step. The Ref is taken
  // before that so it can report the loss; the raw pointer must not be used afterwards.
  platform::Ref<SceneObject> old(first);
  Step();
  EXPECT_FALSE(old) << "destroyed";
  EXPECT_EQ(target->sceneObject().transform().childCount(), 1u);
}

TEST_F(UiRenderTextureTest, ARenderShowsTheOneTargetAndLeavesItInactive) {
  StartRendering();
  UiRenderTexture* shown = textures().CreateRenderTexture(false, false);
  UiRenderTexture* other = textures().CreateRenderTexture(false, false);
  shown->SetupOrthographic(32, 16, Model("Avatar"), Vector3(0, 0, 2), Quaternion::identity, 0.5f, 9, 1.5f);
  // The second target is fully set up as well, so when it is absent from the first render the
  // reason is that it is inactive, not that it is empty.
  other->Setup(8, 8, Model("Bystander"), Vector3(0, 0, 2), Quaternion::identity, 0.3f, 10, 30);
  SceneObject* road = SceneObject::Create("Road");  // the game's, on its own layer
  road->set_layer(8);
  SceneObject* stray = SceneObject::Create("Stray");  // on the render layer, so the mask lets it in
  stray->set_layer(kRenderLayer);

  shown->Render();
  platform::Camera& camera = *textures().renderCamera();
  // The record belongs to the texture and describes its latest render, so it is read after
  // Render().
  const platform::CameraRenderRecord& record = shown->Texture()->lastRender();
  EXPECT_EQ(shown->Texture()->renderCount(), 1);
  EXPECT_EQ(record.camera.get(), &camera);
  EXPECT_TRUE(record.Saw(shown->sceneObject()));
  EXPECT_TRUE(record.Saw(*shown->PrefabInstance()));
  EXPECT_TRUE(record.Saw(*shown->PrefabInstance()->GetChild(0)));
  EXPECT_FALSE(record.Saw(other->sceneObject()));
  EXPECT_FALSE(record.Saw(*other->PrefabInstance()));
  EXPECT_FALSE(record.Saw(*road));
  // The layer mask does not tell targets from other objects on the same layer. That is why each
  // target has to be inactive while another one renders.
  EXPECT_TRUE(record.Saw(*stray));
  EXPECT_FALSE(shown->sceneObject().IsActiveSelf());
  EXPECT_EQ(other->Texture()->renderCount(), 0);
  // The camera keeps the target texture and the projection settings of the last render, so they
  // can still be compared with the values given to the setup.
  EXPECT_EQ(camera.targetTexture(), shown->Texture().get());
  EXPECT_TRUE(camera.orthographic());
  EXPECT_FLOAT_EQ(camera.orthographicSize(), 1.5f);
  EXPECT_FLOAT_EQ(camera.nearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(camera.farClipPlane(), 9);
  // The last pixel of a 32 by 16 texture, indices counting from zero. It holds the transparent
  // clear colour.
  EXPECT_EQ(shown->Texture()->GetPixel(31, 15), platform::Color32(0, 0, 0, 0));

  // The shared camera goes from orthographic back to perspective with a field of view of 30, so
  // each render has to apply its own target's settings and not rely on those left behind.
  other->Render();
  EXPECT_FALSE(camera.orthographic());
  EXPECT_FLOAT_EQ(camera.fieldOfView(), 30);
  EXPECT_TRUE(other->Texture()->lastRender().Saw(*other->PrefabInstance()));
  EXPECT_FALSE(other->Texture()->lastRender().Saw(*shown->PrefabInstance()));
}

TEST_F(UiRenderTextureTest, TwoTargetsKeepTheSceneUntilTheSecondIsReleased) {
  StartRendering();
  UiRenderTexture* first = textures().CreateRenderTexture(false, false);
  UiRenderTexture* second = textures().CreateRenderTexture(true, false);
  first->Setup(8, 8, Model("Avatar"), Vector3::zero, Quaternion::identity, 0.3f, 10, 30);
  // Taken before the release, because afterwards only a Ref can tell whether the objects still
  // exist.
  platform::Ref<SceneObject> firstObject(&first->sceneObject());
  platform::Ref<SceneObject> firstInstance(first->PrefabInstance());

  textures().Release(*first);
  EXPECT_TRUE(textures().Prepared());
  // The count drops as soon as Release returns, while the target's object goes during the
  // following step.
  EXPECT_EQ(textures().ManagedCount(), 1);
  Step();
  EXPECT_FALSE(firstObject);
  EXPECT_FALSE(firstInstance) << "the instance goes with its target";
  ASSERT_NE(RenderScene(), nullptr);

  platform::Ref<platform::Camera> camera(textures().renderCamera());
  textures().Release(*second);
  // The manager lets go of its camera and scene at once, though the unload is still under way. The
  // camera object therefore still exists here, already detached from its target texture.
  EXPECT_FALSE(textures().Prepared());
  EXPECT_EQ(textures().renderCamera(), nullptr);
  EXPECT_EQ(textures().scene(), nullptr);
  ASSERT_TRUE(camera) << "the scene's objects go with its unload";
  EXPECT_EQ(camera->targetTexture(), nullptr);
  // Until the unload completes the name is taken: a clear refusal, nothing made.
  EXPECT_THROW(textures().CreateRenderTexture(false, false), InvalidOperationException);
  EXPECT_EQ(textures().ManagedCount(), 0);
  // The unload takes engine time, so the engine runs until the scene can no longer be found by
  // name. Only then can the name be used for a new scene.
  engine().RunUntil([&] { return RenderScene() == nullptr; }, 1.0);
  EXPECT_EQ(RenderScene(), nullptr);
  EXPECT_FALSE(camera);

  // The next target prepares a new scene.
  UiRenderTexture* again = textures().CreateRenderTexture(false, false);
  EXPECT_TRUE(textures().Prepared());
  ASSERT_NE(RenderScene(), nullptr);
  EXPECT_EQ(again->sceneObject().scene(), RenderScene());
}

TEST_F(UiRenderTextureTest, ARenderedTextureOutlivesItsTarget) {
  StartRendering();
  UiRenderTexture* target = textures().CreateRenderTexture(false, false);
  target->Setup(48, 24, Model("Avatar"), Vector3(0, 0, 2), Quaternion::identity, 0.3f, 10, 30);
  platform::Ref<SceneObject> object(&target->sceneObject());
  // Renders, releases the target and hands the texture to the caller in one call. As this was the
  // only target, the render scene is torn down as well.
  AssetRef<platform::RenderTexture> portrait = target->RenderAndRelease();
  ASSERT_TRUE(portrait);
  EXPECT_FALSE(textures().Prepared()) << "it was the only target";
  // The texture is examined only after the scene and the target are really gone, so the checks
  // below cannot pass merely because the unload was pending.
  engine().RunUntil([&] { return RenderScene() == nullptr; }, 1.0);
  EXPECT_FALSE(object);
  ASSERT_TRUE(portrait);
  EXPECT_EQ(portrait->width(), 48);
  EXPECT_EQ(portrait->height(), 24);
  EXPECT_EQ(portrait->renderCount(), 1);
  // The template has three objects, but "Spare" is inactive and not seen. That leaves two from the
  // instance, plus the target, the camera and the canvas.
  EXPECT_EQ(portrait->lastRender().visibleObjects.size(), 5u)
      << "camera, canvas, target, instance and its active part were seen";
  EXPECT_EQ(portrait->GetPixels32().size(), 48u * 24u);
}

TEST_F(UiRenderTextureTest, OnlyPersistentTargetsSurviveTheManagersDeactivation) {
  StartRendering();
  UiRenderTexture* passing = textures().CreateRenderTexture(false, false);
  // The second argument marks a target as persistent, and it is the difference that matters here:
  // the first target passes false and goes with the deactivation, this one stays and still
  // renders.
  UiRenderTexture* kept = textures().CreateRenderTexture(true, true);
  platform::Ref<SceneObject> passingObject(&passing->sceneObject());
  textures().Deactivate();
  Step();
  EXPECT_FALSE(passingObject);
  EXPECT_EQ(textures().ManagedCount(), 1);
  EXPECT_EQ(kept->manager(), &textures());
  EXPECT_TRUE(textures().Prepared()) << "the render scene is persistent";
  kept->SetupUi(16, 16, UiPiece("Badge"));
  kept->Render();
  EXPECT_EQ(kept->Texture()->renderCount(), 1);

  // Released, a target refuses to render.
  textures().Release(*kept);
  EXPECT_FALSE(textures().Prepared());
  // No step has run since the release, so the object behind this pointer has not been destroyed
  // yet and the call can be made. A step in between would leave the pointer dangling.
  EXPECT_THROW(kept->Render(), InvalidOperationException);
}

}  // namespace
}  // namespace tv::ui::testing
