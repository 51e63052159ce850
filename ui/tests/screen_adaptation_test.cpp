// Screen adaptation: the reference resolution turned to the orientation, the
// physical-size correction curve, the per-orientation aspect ratio, the
// camera viewport over a UI rectangle and the adjust components driven by
// their scene controller through rotations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/anim/clip_player.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_scaler.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/elements/ui_animate_populator.hpp"
#include "ui/screen/camera_viewport_fitter.hpp"
#include "ui/screen/tarvolin_ratio_fitter.hpp"
#include "ui/screen/tarvolin_canvas_scaler.hpp"
#include "ui/screen/ui_adjust.hpp"
#include "ui/screen/ui_adjust_scene_controller.hpp"
#include "ui/screen/vexel_canvas_scaler.hpp"

namespace tv::ui::testing {
namespace {

using platform::ScreenOrientation;
using platform::Vector2;
using platform::Vector3;

// Keys at 4, 5.5 and 10 inches; half the pixels of a 1080 x 1920 screen.
class TestScaler : public VexelCanvasScaler {
 public:
  // The first two pairs are a screen size in inches and its multiplier, 4 with 0.8 and 10 with
  // 1.5. The last value is the reference size, 5.5 inches, where the multiplier is 1.
  ScaleValues DefaultScaleValues() const override { return ScaleValues(4, 0.8f, 10, 1.5f, 5.5f); }
  // On a 1080 x 1920 screen both ratios are 2, so the toolkit's factor is 2 whichever way it
  // matches width and height. What is left in the result is the physical-size multiplier.
  Vector2 DefaultReferenceResolution() const override { return {540, 960}; }
};

// The diagonal in pixels, about 2203 for 1080 x 1920. Dividing it by a length in inches gives the
// density that makes the screen that large: 5.5 inches need about 400 dpi.
float Diagonal(int width, int height) { return std::hypot(static_cast<float>(width), static_cast<float>(height)); }

class ScreenAdaptationTest : public platform::testing::EngineFixture {
 protected:
  // Restarts the engine with a changed copy of the current device settings. Scene objects belong
  // to the engine that was running when they were made, so a test creates them after this call,
  // not before.
  void UseScreen(int width, int height, float dpi = 420) {
    platform::DeviceConfig device = Config().device;
    device.screen_width = width;
    device.screen_height = height;
    device.screen_dpi = dpi;
    // Cleared so that no orientation from the earlier settings is carried over to a screen of a
    // different shape.
    device.orientation.reset();
    Restart(device);
  }
  platform::Screen& Screen() { return Device().Screen(); }

  // An inactive object, so that authored fields are in place before the
  // components are enabled.
  static platform::SceneObject& Inactive(const char* name) {
    platform::SceneObject* o = platform::SceneObject::Create(name);
    o->SetActive(false);
    return *o;
  }
  // Makes a child whose sizeDelta is its size. That holds while its anchors lie together, as they
  // do in these tests; with spread anchors sizeDelta would be a difference from the parent's size.
  static platform::RectTransform& Rect(const char* name, platform::Transform& parent, Vector2 size) {
    platform::SceneObject* o = platform::SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->set_sizeDelta(size);
    return *rt;
  }
};

// Orientation-turned reference resolution.

TEST_F(ScreenAdaptationTest, AutoModesTurnTheReferenceResolutionToTheScreenAndMatchByExpanding) {
  struct Case {
    TarvolinCanvasScaler::Mode mode;
    int width, height;
    // The reference resolution expected after enabling, already turned to the orientation of the
    // screen.
    Vector2 reference;
  };
  const Case cases[] = {
      {TarvolinCanvasScaler::Mode::Auto1080p, 1080, 2340, {1080, 1920}},
      {TarvolinCanvasScaler::Mode::Auto1080p, 2340, 1080, {1920, 1080}},
      // A square screen is not wider than tall: portrait.
      {TarvolinCanvasScaler::Mode::Auto1080p, 1500, 1500, {1080, 1920}},
      {TarvolinCanvasScaler::Mode::Auto1440p, 1440, 3040, {1440, 2560}},
      {TarvolinCanvasScaler::Mode::Auto1440p, 3040, 1440, {2560, 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    UseScreen(c.width, c.height);
    platform::SceneObject& o = Inactive("Canvas");
    o.AddComponent<platform::RectTransform>();
    auto* canvas = o.AddComponent<platform::Canvas>();
    auto* scaler = o.AddComponent<TarvolinCanvasScaler>();
    scaler->mode = c.mode;
    // The mode has to be set before this, because the scaler picks its reference resolution when
    // it is enabled.
    o.SetActive(true);
    EXPECT_EQ(scaler->referenceResolution(), c.reference);
    EXPECT_EQ(scaler->screenMatchMode(), platform::ScreenMatchMode::Expand);
    EXPECT_EQ(scaler->uiScaleMode(), platform::ScaleMode::ScaleWithScreenSize);
    Frame();
    // Expanding takes the smaller of the two ratios, so the whole reference area fits. For 1080 x
    // 2340 they are 1 and about 1.22, giving 1; for the square screen about 1.39 and 0.78, giving
    // 0.78.
    const float expected = std::min(c.width / c.reference.x, c.height / c.reference.y);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), expected);
  }
}

TEST_F(ScreenAdaptationTest, ScalerOrientationIsReadOnlyWhenEnabledAndDefaultModeLeavesTheAuthoredValues) {
  UseScreen(1080, 2340);
  platform::SceneObject& o = Inactive("Canvas");
  o.AddComponent<platform::RectTransform>();
  o.AddComponent<platform::Canvas>();
  auto* scaler = o.AddComponent<TarvolinCanvasScaler>();
  // Left in the default mode with an authored 800 x 600, to show that enabling changes neither the
  // resolution nor the match mode of such a scaler.
  auto* untouched = Inactive("Other").AddComponent<TarvolinCanvasScaler>();
  scaler->mode = TarvolinCanvasScaler::Mode::Auto1080p;
  untouched->set_referenceResolution({800, 600});
  o.SetActive(true);
  untouched->sceneObject().SetActive(true);
  EXPECT_EQ(untouched->referenceResolution(), Vector2(800, 600));
  EXPECT_EQ(untouched->screenMatchMode(), platform::ScreenMatchMode::MatchWidthOrHeight);

  Screen().SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();
  // The screen is landscape by now, yet the scaler still has the portrait values. Only switching
  // it off and on again makes it read the orientation anew.
  EXPECT_EQ(scaler->referenceResolution(), Vector2(1080, 1920));
  scaler->set_enabled(false);
  scaler->set_enabled(true);
  EXPECT_EQ(scaler->referenceResolution(), Vector2(1920, 1080));
}

// Physical-size correction.

TEST_F(ScreenAdaptationTest, PhysicalSizeCurveMultipliesTheToolkitFactorAndHoldsItsEndValues) {
  struct Case {
    float inches, multiplier;
  };
  // Flat tangents: a quarter of the way from 4 to 5.5 inches the curve has
  // risen by smoothstep(0.25) = 0.15625 of the step, not by a quarter.
  const Case cases[] = {{5.5f, 1}, {12, 1.5f}, {3, 0.8f}, {4, 0.8f}, {10, 1.5f}, {4.375f, 0.83125f}, {4.75f, 0.9f}};
  // For 4.375 inches the curve gives 0.8 + 0.2 * 0.15625 = 0.83125. For 4.75, halfway between the
  // keys, it gives exactly 0.9. The sizes 3 and 12 lie outside the keys and take the end values
  // 0.8 and 1.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inches);
    // The size in inches cannot be set directly, so the density is chosen to produce it. The
    // comparison below allows a small error, as the scaler has to work back from the density.
    UseScreen(1080, 1920, Diagonal(1080, 1920) / c.inches);
    // This object is active from the start, so the scaler takes its defaults as it is added. The
    // scale mode and reference are checked before any frame has run.
    platform::SceneObject* o = platform::SceneObject::Create("Canvas");
    o->AddComponent<platform::RectTransform>();
    auto* canvas = o->AddComponent<platform::Canvas>();
    auto* scaler = o->AddComponent<TestScaler>();
    EXPECT_EQ(scaler->uiScaleMode(), platform::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution(), Vector2(540, 960));
    Frame();
    // The toolkit's factor here is 2 (the reference is half the screen).
    EXPECT_NEAR(canvas->scaleFactor(), 2 * c.multiplier, 1e-5f);
  }
}

TEST_F(ScreenAdaptationTest, PhysicalSizeCorrectionCanBeSwitchedOffAndANoDensityDeviceCountsAsTheReferenceSize) {
  // At 12 inches the multiplier is the end value 1.5, so the corrected factor of 3 is easily told
  // from the plain factor of 2.
  UseScreen(1080, 1920, Diagonal(1080, 1920) / 12);
  platform::SceneObject* o = platform::SceneObject::Create("Canvas");
  o->AddComponent<platform::RectTransform>();
  auto* canvas = o->AddComponent<platform::Canvas>();
  auto* scaler = o->AddComponent<TestScaler>();
  // Width and height both give a ratio of 2 here, so shrinking leaves the toolkit's factor as it
  // was, and the correction must be applied in this match mode as well.
  scaler->set_screenMatchMode(platform::ScreenMatchMode::Shrink);
  Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 2 * 1.5f, 1e-5f);
  // The switch is changed on a running scaler and takes effect with the next frame, without
  // enabling the component again.
  scaler->adjustScaleFromPhysicalScreenSize = false;
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);

  // 0 dpi: the screen is taken to be 5.5 inches, where the multiplier is 1.
  UseScreen(1080, 1920, 0);
  // The restart calls for a new canvas and scaler, so the variables are pointed at new objects. A
  // density of 0 gives no physical size to work with, which is why the reference size stands in
  // for it.
  o = platform::SceneObject::Create("Canvas");
  o->AddComponent<platform::RectTransform>();
  canvas = o->AddComponent<platform::Canvas>();
  o->AddComponent<TestScaler>();
  Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5f);
}

TEST_F(ScreenAdaptationTest, ScalerWithoutDefaultsOnCreationKeepsItsAuthoredModeAndAnEmptyReferenceStaysFinite) {
  UseScreen(1080, 1920);
  platform::SceneObject& o = Inactive("Canvas");
  o.AddComponent<platform::RectTransform>();
  auto* canvas = o.AddComponent<platform::Canvas>();
  // Created inactive: the creation step has not run yet, so the flag still counts.
  auto* scaler = o.AddComponent<TestScaler>();
  scaler->setupWithDefaultValuesOnAwake = false;
  scaler->set_uiScaleMode(platform::ScaleMode::ScaleWithScreenSize);
  // A zero reference would make the ratio of screen to reference a division by zero. The final
  // check asks only that the factor stays finite, not for a particular value.
  scaler->set_referenceResolution({0, 0});
  o.SetActive(true);
  EXPECT_EQ(scaler->referenceResolution(), Vector2(0, 0));
  // The curve is filled in along with the other defaults, so with the flag off it has no keys. The
  // scaler must then cope with an empty curve as well as an empty reference.
  EXPECT_TRUE(scaler->scaleScreenSizeCurve.keys().empty());
  Frame();
  EXPECT_TRUE(std::isfinite(canvas->scaleFactor()));
}

// Per-orientation aspect ratio.

TEST_F(ScreenAdaptationTest, AspectRatioFitterTakesTheRatioOfTheOrientationWhenEnabled) {
  struct Case {
    TarvolinAspectRatioFitter::Mode mode;
    int width, height;
    // The ratio expected once the fitter is enabled. The square screen counts as portrait, as it
    // does for the canvas scaler.
    float ratio;
  };
  const Case cases[] = {
      {TarvolinAspectRatioFitter::Mode::Orientation, 1080, 1920, 0.5f},
      {TarvolinAspectRatioFitter::Mode::Orientation, 1920, 1080, 2},
      {TarvolinAspectRatioFitter::Mode::Orientation, 1200, 1200, 0.5f},
      {TarvolinAspectRatioFitter::Mode::Default, 1920, 1080, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    UseScreen(c.width, c.height);
    platform::SceneObject& o = Inactive("Fitted");
    o.AddComponent<platform::RectTransform>();
    auto* fitter = o.AddComponent<TarvolinAspectRatioFitter>();
    fitter->mode = c.mode;
    fitter->portraitAspectRatio = 0.5f;
    fitter->landscapeAspectRatio = 2;
    // The authored ratio of 3 differs from both orientation ratios. It survives in the default
    // mode and is replaced in the orientation mode, so each result shows which value was used.
    fitter->set_aspectRatio(3);
    o.SetActive(true);
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), c.ratio);
  }
}

// Camera viewport.

TEST_F(ScreenAdaptationTest, CameraViewportFollowsTheScreenAreaOfTheRectangle) {
  UseScreen(1080, 1920);
  platform::SceneObject* root = platform::SceneObject::Create("Canvas");
  root->AddComponent<platform::RectTransform>();
  auto* canvas = root->AddComponent<platform::Canvas>();
  // Centred in a 1080 x 1920 canvas, this area reaches from 270 to 810 across and from 480 to 1440
  // up. As parts of the screen that is an origin of 0.25 and a size of 0.5 in both directions.
  platform::RectTransform& area = Rect("Area", root->transform(), {540, 960});
  auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
  auto* fitter = platform::SceneObject::Create("Fitter")->AddComponent<CameraViewportFitter>();
  fitter->rectTransform = &area;
  fitter->canvas = canvas;
  fitter->targetCamera = camera;
  // The second frame sees the canvas fitted to the screen.
  Step(2);
  const platform::Rect quarter = camera->rect();
  EXPECT_FLOAT_EQ(quarter.x, 0.25f);
  EXPECT_FLOAT_EQ(quarter.y, 0.25f);
  EXPECT_FLOAT_EQ(quarter.width, 0.5f);
  EXPECT_FLOAT_EQ(quarter.height, 0.5f);

  // Every frame: the rectangle moves to the lower-left corner.
  area.set_anchoredPosition({-270, -480});
  // The shift of -270 and -480 takes the left edge from 270 to 0 and the lower edge from 480 to 0.
  // The viewport follows within this one frame, while its size stays the same.
  Frame();
  EXPECT_FLOAT_EQ(camera->rect().x, 0);
  EXPECT_FLOAT_EQ(camera->rect().y, 0);
  EXPECT_FLOAT_EQ(camera->rect().width, 0.5f);
}

TEST_F(ScreenAdaptationTest, CameraViewportFitterMissingAReferenceDisablesItselfAndLeavesTheCamera) {
  UseScreen(1080, 1920);
  platform::SceneObject* root = platform::SceneObject::Create("Canvas");
  platform::RectTransform* rt = root->AddComponent<platform::RectTransform>();
  auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
  auto* fitter = platform::SceneObject::Create("Fitter")->AddComponent<CameraViewportFitter>();
  // The canvas is deliberately left unset while the other two references are given, so one missing
  // reference is enough for the fitter to switch itself off.
  fitter->rectTransform = rt;
  fitter->targetCamera = camera;
  Frame();
  EXPECT_FALSE(fitter->enabled());
  // The full viewport the camera started with. The fitter must give up before it writes anything
  // to the camera.
  EXPECT_EQ(camera->rect(), platform::Rect(0, 0, 1, 1));
}

// The adjust family.

class UiAdjustTest : public ScreenAdaptationTest {
 protected:
  UiAdjustTest() {
    // Comes before the panel is made, since the call restarts the engine. The screen starts in
    // portrait, which the controller tests count on for their first adjustment.
    UseScreen(1080, 1920);
    root = platform::SceneObject::Create("Panel")->AddComponent<platform::RectTransform>();
    root->set_sizeDelta({1000, 2000});
  }

  // Adds the component to an active child of the panel. It records its unadjusted value as it is
  // added, so the given size is already in place by then, and later changes to the rectangle are
  // not picked up.
  template <class T>
  T& Adjuster(const char* name, Vector2 size = {100, 100}) {
    return *Rect(name, *root, size).sceneObject().AddComponent<T>();
  }
  // The entry type has to be named by the caller, while the type of the delta is deduced and
  // converted on assignment. Entries are for iPhoneX unless another type is given.
  template <class TInfo, class TValue>
  static TInfo Entry(ScreenOrientation orientation, TValue delta,
                     UiAdjustDisplayType type = UiAdjustDisplayType::iPhoneX) {
    TInfo info;
    info.adjustType = type;
    info.screenOrientation = orientation;
    info.adjustDelta = delta;
    return info;
  }
  // The forced type is set while the object is inactive. Activating it makes the controller
  // collect the adjust components, so those a test wants handled must exist and be active before
  // this call.
  UiAdjustSceneController& Controller(UiAdjustDisplayType force) {
    platform::SceneObject& o = Inactive("Controller");
    auto* controller = o.AddComponent<UiAdjustSceneController>();
    controller->forceAdjustType = force;
    o.SetActive(true);
    return *controller;
  }

  platform::RectTransform* root = nullptr;
};

TEST_F(UiAdjustTest, FirstMatchingEntryWinsAndEachAdjustmentStartsFromTheUnadjustedValue) {
  auto& position = Adjuster<UiAdjustAnchoredPosition>("Position");
  auto& rt = static_cast<platform::RectTransform&>(position.transform());
  rt.set_anchoredPosition({5, 7});
  // Set by hand because the component recorded its value when it was added, before the rectangle
  // was moved to (5, 7).
  position.unadjustedValue = {5, 7, 0};
  using Info = UiAdjustAnchoredPosition::AdjustInfoVector3;
  position.adjustInfos = {
      Entry<Info>(ScreenOrientation::Portrait, Vector3(1, 1, 0), UiAdjustDisplayType::None),
      Entry<Info>(ScreenOrientation::LandscapeLeft, Vector3(10, 0, 0)),
      Entry<Info>(ScreenOrientation::LandscapeLeft, Vector3(99, 0, 0)),
  };
  // The type matches nothing in the first entry, so the second one applies: 5 + 10 = 15. The third
  // entry fits the same pair but is not reached, or x would be 104.
  position.AdjustUi(UiAdjustDisplayType::iPhoneX, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(15, 7));
  // Repeating the call must give 15 again and not 25, since the delta is added to the unadjusted
  // value and not to what is on screen.
  position.AdjustUi(UiAdjustDisplayType::iPhoneX, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(15, 7));
  // No entry for this pair: back to the unadjusted value.
  position.AdjustUi(UiAdjustDisplayType::iPhoneX, ScreenOrientation::LandscapeRight);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(5, 7));
  // None is matched like any other display type, so the first entry applies and gives 5 + 1 and 7
  // + 1.
  position.AdjustUi(UiAdjustDisplayType::None, ScreenOrientation::Portrait);
  EXPECT_EQ(rt.anchoredPosition(), Vector2(6, 8));
}

TEST_F(UiAdjustTest, MembersReadAndWriteTheirTargets) {
  auto& height = Adjuster<UiAdjustRectHeight>("Height", {100, 40});
  platform::SceneObject& matchObject = Rect("Match", *root, {10, 10}).sceneObject();
  auto* scaler = matchObject.AddComponent<platform::CanvasScaler>();
  // Set before the adjust component is added, because that component records the current match as
  // its unadjusted value.
  scaler->set_matchWidthOrHeight(0.8f);
  auto& match = *matchObject.AddComponent<UiAdjustCanvasScalerWidthHeightMatch>();
  auto& anchor = Adjuster<UiAdjustUiAnchor>("Anchor", {100, 40});
  auto& local = Adjuster<UiAdjustLocalPosition>("Local");
  EXPECT_FLOAT_EQ(height.unadjustedValue, 40);
  // Centred anchors and pivot: the corners sit half the size from the anchors.
  EXPECT_EQ(anchor.unadjustedValue, AnchorInfo(-50, 50, 20, -20));
  EXPECT_FLOAT_EQ(match.unadjustedValue, 0.8f);

  // The delta is added to the height alone, 40 + 30 = 70, and the width of 100 stays.
  height.ApplyAdjustDelta(30);
  EXPECT_EQ(static_cast<platform::RectTransform&>(height.transform()).sizeDelta(), Vector2(100, 70));

  // The delta replaces the match instead of adding to it.
  match.ApplyAdjustDelta(0.3f);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.3f);
  match.ApplyAdjustDelta(0.3f);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.3f);

  auto& anchorRect = static_cast<platform::RectTransform&>(anchor.transform());
  anchor.ApplyAdjustDelta(AnchorInfo(10, -20, -5, 15));
  // The four values are the left, right, top and bottom offsets, each moved by its own delta: -50
  // + 10, 50 - 20, 20 - 5 and -20 + 15. The width becomes 30 - (-40) = 70 and the height 15 - (-5)
  // = 20, with the centre at (-5, 5).
  EXPECT_EQ(anchor.CurrentUiValue(), AnchorInfo(-40, 30, 15, -5));
  EXPECT_EQ(anchorRect.sizeDelta(), Vector2(70, 20));
  EXPECT_EQ(anchorRect.anchoredPosition(), Vector2(-5, 5));
  // Writing back the recorded value restores both the size and the position, so the conversion
  // between offsets and rectangle works in both directions.
  anchor.SetUiValue(anchor.unadjustedValue);
  EXPECT_EQ(anchorRect.sizeDelta(), Vector2(100, 40));
  EXPECT_EQ(anchorRect.anchoredPosition(), Vector2(0, 0));

  local.ApplyAdjustDelta({1, 2, 3});
  EXPECT_EQ(local.CurrentUiValue(), local.unadjustedValue + Vector3(1, 2, 3));
}

// An animate populator that only reports the node's time.
class ClipTimePopulator : public UiAnimatePopulator {
 protected:
  void RefreshAnimate() override {}
  // Equal to the length of the clips in the test below, so a normalised time means the same point
  // in the node and in the clip.
  float TotalAnimationTime() const override { return 2; }
};

TEST_F(UiAdjustTest, AnimationSwapsTheClipAndShowsItWhereThePopulatorHasGot) {
  // Inactive until the player has its clip and the entries are set, so that the adjust component
  // finds the authored clip when it records its unadjusted value.
  platform::SceneObject& o = Inactive("Pulse");
  platform::SceneObject* arm = platform::SceneObject::Create("Arm", o.transform());
  auto clipFor = [](const char* name, float end) {
    auto clip = platform::DataObject::CreateInstance<platform::AnimationClip>();
    clip->set_name(name);
    clip->length = 2;
    // The curve rises linearly from 0 to the given end over two seconds and moves the child "Arm".
    // The position of the arm therefore tells both which clip was sampled and at what time.
    clip->SetCurve("Arm", "localPosition.x", platform::Curve::Linear(0, 0, 2, end));
    return platform::AssetRef<platform::AnimationClip>(clip);
  };
  const auto portrait = clipFor("Portrait", 10);
  const auto landscape = clipFor("Landscape", 100);
  auto* player = o.AddComponent<platform::ClipPlayer>();
  // Without automatic playback, any playing seen later must come from the adjustment.
  player->playAutomatically = false;
  player->set_clip(portrait);
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeAnimate>();
  auto* populator = o.AddComponent<ClipTimePopulator>();
  populator->Register(node.get());
  auto* adjust = o.AddComponent<UiAdjustAnimation>();
  // Only LandscapeLeft has an entry. In portrait the component has to fall back to the clip it
  // recorded at the start.
  adjust->adjustInfos = {Entry<UiAdjustAnimation::AdjustInfoAnimationClip>(ScreenOrientation::LandscapeLeft, landscape)};
  o.SetActive(true);
  EXPECT_EQ(adjust->CurrentUiValue(), portrait);
  EXPECT_EQ(adjust->unadjustedValue, portrait);

  // Mid-play the new clip is sampled at the node's time at once.
  node->AnimateState(UiDataStorageNodeAnimate::State::Forward);
  node->NormalizedPlaybackTime(0.25f);
  adjust->AdjustUi(UiAdjustDisplayType::iPhoneX, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(player->clip(), landscape);
  EXPECT_TRUE(player->IsPlaying("Landscape"));
  // A quarter of two seconds is 0.5, where the landscape curve stands at 25. No frame has run
  // since the adjustment, so the value comes from sampling during the call itself.
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 25);

  // Rotated back while resting at the end: the authored clip at its last frame.
  node->AnimateState(UiDataStorageNodeAnimate::State::End);
  adjust->AdjustUi(UiAdjustDisplayType::iPhoneX, ScreenOrientation::Portrait);
  EXPECT_EQ(player->clip(), portrait);
  // At its end the portrait curve stands at 10, while the landscape clip would have left the arm
  // at 100.
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 10);
}

TEST_F(UiAdjustTest, ForcedControllerAdjustsAtStartOnRotationAndRestoresEveryValueWhenRotatedBack) {
  auto& position = Adjuster<UiAdjustAnchoredPosition>("Position");
  auto& height = Adjuster<UiAdjustRectHeight>("Height", {100, 40});
  auto& anchor = Adjuster<UiAdjustUiAnchor>("Anchor", {100, 40});
  auto& matchObject = Rect("Scaler", *root, {10, 10}).sceneObject();
  auto* scaler = matchObject.AddComponent<platform::CanvasScaler>();
  scaler->set_matchWidthOrHeight(0.8f);
  auto& match = *matchObject.AddComponent<UiAdjustCanvasScalerWidthHeightMatch>();

  position.adjustInfos = {
      Entry<UiAdjustVector3::AdjustInfoVector3>(ScreenOrientation::Portrait, Vector3(0, -50, 0)),
      Entry<UiAdjustVector3::AdjustInfoVector3>(ScreenOrientation::LandscapeLeft, Vector3(30, 0, 0))};
  // There is no landscape entry here and no portrait entry for the match or the anchors. In those
  // orientations the controller must bring back the unadjusted value instead of keeping the last
  // one.
  height.adjustInfos = {Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::Portrait, 30.0f)};
  match.adjustInfos = {Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::LandscapeLeft, 0.3f)};
  anchor.adjustInfos = {
      Entry<UiAdjustUiAnchor::AdjustInfoAnchor>(ScreenOrientation::LandscapeLeft, AnchorInfo(20, -20, -10, 10))};

  auto& positionRect = static_cast<platform::RectTransform&>(position.transform());
  auto& heightRect = static_cast<platform::RectTransform&>(height.transform());
  auto& anchorRect = static_cast<platform::RectTransform&>(anchor.transform());
  // Compared exactly: a restored value must not drift by rounding.
  using Snapshot = std::array<float, 9>;
  // In order: the position, the adjusted height, the anchored rectangle's size and position, the
  // match and finally the width of the height object, which no adjustment may touch.
  auto snapshot = [&] {
    return Snapshot{positionRect.anchoredPosition().x, positionRect.anchoredPosition().y, heightRect.sizeDelta().y,
                    anchorRect.sizeDelta().x,          anchorRect.sizeDelta().y,          anchorRect.anchoredPosition().x,
                    anchorRect.anchoredPosition().y,   scaler->matchWidthOrHeight(),      heightRect.sizeDelta().x};
  };

  UiAdjustSceneController& controller = Controller(UiAdjustDisplayType::iPhoneX);
  // All four components are collected on activation, before a frame has run. The first adjustment
  // follows in the next frame.
  EXPECT_EQ(controller.cachedUiAdjustComponents.size(), 4u);
  Frame();
  const Snapshot portrait = snapshot();
  // Portrait has entries for the position, moved down by 50, and the height, 40 + 30 = 70. The
  // anchored rectangle and the match of 0.8 keep their unadjusted values.
  EXPECT_EQ(portrait, (Snapshot{0, -50, 70, 100, 40, 0, 0, 0.8f, 100}));

  Screen().SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();
  EXPECT_EQ(controller.lastRecordedScreenOrientation, ScreenOrientation::LandscapeLeft);
  // The anchor offsets become -50 + 20, 50 - 20, 20 - 10 and -20 + 10, which makes 60 by 20 around
  // an unchanged centre. The height is back at 40, and the match is replaced by 0.3.
  EXPECT_EQ(snapshot(), (Snapshot{30, 0, 40, 60, 20, 0, 0, 0.3f, 100}));

  Screen().SetOrientation(ScreenOrientation::Portrait);
  Frame();
  EXPECT_EQ(snapshot(), portrait);
  // A second full turn, because an error that builds up with each adjustment could be too small to
  // show after one.
  Screen().SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();
  Screen().SetOrientation(ScreenOrientation::Portrait);
  Frame();
  EXPECT_EQ(snapshot(), portrait);
}

TEST_F(UiAdjustTest, UnforcedControllerOnAnUnnotchedDeviceTouchesNothing) {
  auto& height = Adjuster<UiAdjustRectHeight>("Height", {100, 40});
  // Both orientations have an entry, so a controller that adjusted by mistake would show as 70 or
  // 45. The None type passed below forces nothing, and the device is not an iPhone X.
  height.adjustInfos = {Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::Portrait, 30.0f),
                        Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::LandscapeLeft, 5.0f)};
  auto& heightRect = static_cast<platform::RectTransform&>(height.transform());
  UiAdjustSceneController& controller = Controller(UiAdjustDisplayType::None);
  EXPECT_FALSE(UiAdjustSceneController::DeviceIsIPhoneX());
  // Changed after creation: not even restored to the unadjusted 40.
  heightRect.set_sizeDelta({100, 55});
  Frame();
  Screen().SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();
  // The controller still follows the rotation in its record even though it leaves the components
  // alone.
  EXPECT_EQ(controller.lastRecordedScreenOrientation, ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(heightRect.sizeDelta(), Vector2(100, 55));
}

TEST_F(UiAdjustTest, ControllerCollectsActiveComponentsOnceAndPassesOverDestroyedOnes) {
  auto& early = Adjuster<UiAdjustRectHeight>("Early", {100, 40});
  auto& hidden = Adjuster<UiAdjustRectHeight>("Hidden", {100, 40});
  auto& doomed = Adjuster<UiAdjustRectHeight>("Doomed", {100, 40});
  // Switched off before the controller is activated, so it is not collected, even though its entry
  // is the same as the others'.
  hidden.sceneObject().SetActive(false);
  for (UiAdjustRectHeight* h : {&early, &hidden, &doomed})
    h->adjustInfos = {Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::LandscapeLeft, 10.0f)};
  UiAdjustSceneController& controller = Controller(UiAdjustDisplayType::iPhoneX);
  // Made after the controller has collected its components. It is active and has a matching entry,
  // yet the list is not gathered again.
  auto& late = Adjuster<UiAdjustRectHeight>("Late", {100, 40});
  late.adjustInfos = early.adjustInfos;
  EXPECT_EQ(controller.cachedUiAdjustComponents.size(), 2u);
  // The destroyed component was collected with "Early", so the controller still has a place for it
  // in its list. The rotation below must pass over it and still adjust the one that is left.
  platform::Destroy(&doomed.sceneObject());
  Frame();

  Screen().SetOrientation(ScreenOrientation::LandscapeLeft);
  Frame();
  auto size = [](UiAdjustRectHeight& h) { return static_cast<platform::RectTransform&>(h.transform()).sizeDelta().y; };
  // The collected component gets 40 + 10 = 50. The late and the hidden one keep 40, and for the
  // hidden one being activated after the rotation changes nothing.
  EXPECT_FLOAT_EQ(size(early), 50);
  EXPECT_FLOAT_EQ(size(late), 40);
  hidden.sceneObject().SetActive(true);
  EXPECT_FLOAT_EQ(size(hidden), 40);
}

TEST_F(UiAdjustTest, WarmFramesOfTheScalerFitterAndControllerAllocateNothing) {
  platform::SceneObject* canvasObject = platform::SceneObject::Create("Canvas");
  canvasObject->AddComponent<platform::RectTransform>();
  auto* canvas = canvasObject->AddComponent<platform::Canvas>();
  canvasObject->AddComponent<TestScaler>();
  platform::RectTransform& area = Rect("Area", canvasObject->transform(), {540, 960});
  auto* fitter = platform::SceneObject::Create("Fitter")->AddComponent<CameraViewportFitter>();
  fitter->rectTransform = &area;
  fitter->canvas = canvas;
  fitter->targetCamera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
  auto& height = Adjuster<UiAdjustRectHeight>("Height", {100, 40});
  height.adjustInfos = {Entry<UiAdjustFloat::AdjustInfoFloat>(ScreenOrientation::Portrait, 30.0f)};
  Controller(UiAdjustDisplayType::iPhoneX);
  // Lets the canvas settle and the controller make its first adjustment before counting starts, so
  // that one-time work is not mistaken for a cost of each frame.
  Step(3);
  // Counting starts where this object is created, so it has to stand after the warm-up steps and
  // before the measured ones.
  const platform::testing::AllocationScope allocations;
  Step(3);
  EXPECT_EQ(allocations.count(), 0u);
  // Shows that the controller really was at work, 40 + 30 = 70. Without this check the count of
  // zero could also come from components that did nothing.
  EXPECT_FLOAT_EQ(static_cast<platform::RectTransform&>(height.transform()).sizeDelta().y, 70);
}

}  // namespace
}  // namespace tv::ui::testing
