// The touch manager driven by injected touches on the stepped clock: the
// notifications of taps, holds, swipes and two-finger gestures in order,
// touches over the interface, touchable objects hit by layer, the double tap,
// a sixth finger and records that keep their finger when the engine reorders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/startup/initialiser.hpp"
#include "media/startup/media_startup_initialiser.hpp"
#include "media/touch/touch_manager.hpp"
#include "media/touch/touchable_object.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/pointer_query.hpp"

namespace tv::media::testing {
namespace {

using platform::Vector2;

struct Listener : framework::INotificationListener {};

// A linked behaviour that counts its touches.
class Counter : public framework::FrameworkBehaviour, public ITouchableBehaviour {
  TV_REFLECTABLE(Counter);

 public:
  void OnTouched() override { ++count; }
  int count = 0;
};

TV_TYPE(Counter, framework::FrameworkBehaviour, "Tarvolin.Tests")
TV_TYPE_END

struct FakeEventSystem : platform::IPointerOverInterface {
  bool HasEventSystem() const override { return true; }
  bool IsPointerOverObject(int) const override { return over; }
  bool over = true;
};

class TouchManagerTest : public platform::testing::EngineFixture {
 protected:
  TouchManagerTest() {
    platform::TypeRegistry::Instance().Add<Counter>();
    engine();
    auto* object = platform::SceneObject::Create("Initialiser");
    initialiser = object->AddComponent<MediaStartupInitialiser>();
    Step(2);
    manager = &initialiser->GetManager<TouchManager>();
    ListenAll();
  }

  template <class T>
  void Note(const char* name, std::function<std::string(const T&)> detail = {}) {
    manager->Listen<T>(&listener, [this, name, detail](const T& n) {
      const std::string extra = detail ? detail(n) : std::string();
      log.push_back(std::string(name) + (extra.empty() ? "" : "(" + extra + ")"));
    });
  }

  void ListenAll() {
    Note<NotificationIsTouchingScreen>("Touching");
    Note<NotificationFirstTouchBegun>("FirstBegun");
    Note<NotificationFirstTouchBegunOverUi>("FirstBegunOverUi");
    Note<NotificationAdditionalTouchBegun>("AdditionalBegun", [](const NotificationAdditionalTouchBegun& n) {
      return std::to_string(n.ActiveTouchesCount());
    });
    Note<NotificationSingleTouchContinues>("SingleContinues");
    Note<NotificationSingleTouchContinuesOverUi>("SingleContinuesOverUi");
    Note<NotificationMultiTouchContinues>("MultiContinues");
    Note<NotificationNoTouches>("NoTouches", [](const NotificationNoTouches& n) {
      return std::to_string(int(n.InactivityTimeInSeconds * 600 + 0.5f));  // in tenths of a 60th
    });
    Note<NotificationTouchedLifted>("Lifted", [](const NotificationTouchedLifted& n) {
      return n.NoTouchesRemain() ? "none left" : "some left";
    });
    Note<NotificationSingleTouchAndLift>("Tap", [](const NotificationSingleTouchAndLift& n) {
      return n.TouchedObjectOrUi ? "object" : "nothing";
    });
    Note<NotificationSingleUiTouchAndLift>("UiTap");
    Note<NotificationInputSwipe>("Swipe", [](const NotificationInputSwipe& n) {
      const char* names[] = {"Left", "Right", "Up", "Down", "Unknown"};
      return names[int(n.SwipeData->SwipeDirection())];
    });
    Note<NotificationInputTilt>("Tilt", [this](const NotificationInputTilt& n) {
      lastTilt = n.TiltData->DeltaTilt;
      return std::string();
    });
    Note<NotificationInputZoom>("Zoom", [this](const NotificationInputZoom& n) {
      lastZoom = n.ZoomData->DeltaZoom;
      return std::string();
    });
    Note<NotificationInputRotate>("Rotate", [this](const NotificationInputRotate& n) {
      lastRotate = n.RotateData->DeltaRotate;
      return std::string();
    });
  }

  // The log of one frame, without the idle and gesture-free noise asked to skip.
  std::string FrameLog(bool withNoTouches = true) {
    log.clear();
    Frame();
    std::string text;
    for (const std::string& entry : log) {
      if (!withNoTouches && entry.rfind("NoTouches", 0) == 0) continue;
      text += (text.empty() ? "" : " ") + entry;
    }
    return text;
  }

  platform::InputSim& In() { return engine().Input(); }

  platform::Camera& MakeCamera() {
    auto* eye = platform::SceneObject::Create("Main Camera");
    eye->set_tag("MainCamera");
    eye->transform().set_position({0, 0, -10});
    return *eye->AddComponent<platform::Camera>();
  }

  // A touchable box straight ahead of the camera at the screen's centre.
  TouchableObject& MakeTouchable(const char* name, int layer, std::int32_t mask, float z = 0) {
    auto* object = platform::SceneObject::Create(name);
    object->set_layer(layer);
    object->transform().set_position({0, 0, z});
    object->AddComponent<platform::BoxCollider>();
    auto* touchable = object->AddComponent<TouchableObject>();
    touchable->SetTouchLayerMask(mask);
    touchable->CacheAllChildColliders();
    manager->RegisterAsset(object);
    return *touchable;
  }

  Vector2 Centre() const { return {540, 960}; }

  MediaStartupInitialiser* initialiser = nullptr;
  TouchManager* manager = nullptr;
  Listener listener;
  std::vector<std::string> log;
  float lastTilt = 0, lastZoom = 0, lastRotate = 0;
};

TEST_F(TouchManagerTest, ALoneTapRaisesItsNotificationsInOrder) {
  Frame();
  In().Tap({100, 100});
  EXPECT_EQ(FrameLog(), "Touching FirstBegun AdditionalBegun(1)");
  EXPECT_EQ(FrameLog(), "Lifted(none left) NoTouches(0) Tap(nothing)");
  EXPECT_EQ(FrameLog(), "NoTouches(10)");
  EXPECT_EQ(FrameLog(), "NoTouches(20)");
}

TEST_F(TouchManagerTest, AHoldContinuesEveryFrameAndADragIsNoTap) {
  In().TouchDown(0, {100, 100});
  FrameLog();
  EXPECT_EQ(FrameLog(), "Touching SingleContinues MultiContinues");
  // 0.05 inch at 420 dpi is 21 pixels: 30 pixels is intentional, even back at the start.
  In().TouchMove(0, {130, 100});
  FrameLog();
  In().TouchMove(0, {100, 100});
  FrameLog();
  EXPECT_TRUE(manager->Slot(0)->HasBeenIntentionallyMovedDuringLifespan);
  In().TouchUp(0);
  // No tap; the swipe is decided by the first movement sample alone, so a
  // quick drag out and back still swipes.
  EXPECT_EQ(FrameLog(false), "Lifted(none left) Swipe(Right)");
}

TEST_F(TouchManagerTest, QuickFlicksSwipeEachWayAndSlowDragsDoNot) {
  struct Case {
    Vector2 from, to;
    const char* expected;
  } cases[] = {
      {{500, 500}, {900, 500}, "Swipe(Right)"},
      {{500, 500}, {100, 500}, "Swipe(Left)"},
      {{500, 500}, {500, 900}, "Swipe(Up)"},
      {{500, 500}, {500, 100}, "Swipe(Down)"},
  };
  for (const Case& c : cases) {
    In().Swipe(c.from, c.to, 0.1);
    std::string all;
    for (int i = 0; i < 12; ++i) all += FrameLog(false) + " ";
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    EXPECT_EQ(all.find("Tap("), std::string::npos) << all;
  }
  // Slow: the first movement sample is only a few pixels from the start.
  In().Swipe({500, 500}, {900, 500}, 2);
  std::string all;
  for (int i = 0; i < 130; ++i) all += FrameLog(false) + " ";
  EXPECT_EQ(all.find("Swipe("), std::string::npos);
}

TEST_F(TouchManagerTest, TwoFingersGiveTiltZoomAndRotateDeltas) {
  In().TouchDown(0, {400, 900});
  In().TouchDown(1, {600, 900});
  EXPECT_EQ(FrameLog(), "Touching AdditionalBegun(2)");
  // First persistent frame: fresh records with zero deltas.
  EXPECT_EQ(FrameLog(), "Touching MultiContinues Tilt Zoom Rotate");
  EXPECT_FLOAT_EQ(lastTilt, 0);
  EXPECT_FLOAT_EQ(lastZoom, 0);
  EXPECT_FLOAT_EQ(lastRotate, 0);
  // Both up by 10: tilt 10.
  In().TouchMove(0, {400, 910});
  In().TouchMove(1, {600, 910});
  FrameLog();
  EXPECT_FLOAT_EQ(lastTilt, 10);
  EXPECT_NEAR(lastZoom, 0, 1e-4);
  // Apart by 5 each: zoom 10.
  In().TouchMove(0, {395, 910});
  In().TouchMove(1, {605, 910});
  FrameLog();
  EXPECT_NEAR(lastZoom, 10, 1e-4);
  // Both right by 60 on a 1080-pixel screen: a pan of 10.
  In().TouchMove(0, {455, 910});
  In().TouchMove(1, {665, 910});
  FrameLog();
  EXPECT_NEAR(lastRotate, 10, 1e-3);
  // A twist in place: the second finger swings about the first.
  In().TouchMove(1, {455 + 210 * 0.9659258f, 910 + 210 * 0.2588190f});
  In().TouchMove(0, {455 - 0.f, 910});
  FrameLog();
  EXPECT_GT(std::abs(lastRotate), 5);
  // One finger up: the records are dropped and no gesture is raised.
  In().TouchUp(1);
  const std::string lifted = FrameLog();
  EXPECT_EQ(lifted.find("Tilt"), std::string::npos) << lifted;
}

TEST_F(TouchManagerTest, ATouchOverTheInterfaceStaysOnTheInterfacePath) {
  auto events = std::make_shared<FakeEventSystem>();
  platform::PointerOverInterface::Of(engine()).Install(events);
  In().TouchDown(0, {100, 100});
  EXPECT_EQ(FrameLog(), "FirstBegunOverUi Touching");
  EXPECT_EQ(FrameLog(), "SingleContinuesOverUi Touching");
  In().TouchUp(0);
  EXPECT_EQ(FrameLog(false), "Lifted(none left) UiTap");
}

TEST_F(TouchManagerTest, TouchablesAreHitByLayerWithOneRayPerMask) {
  MakeCamera();
  TouchableObject& road = MakeTouchable("Road", 8, 1 << 8, 0);
  TouchableObject& sky = MakeTouchable("Sky", 9, 1 << 9, 5);
  MakeTouchable("Also road", 8, 1 << 8, 10);
  EXPECT_EQ(manager->CurrentLayerMasks().size(), 2u);

  std::vector<std::string> touched;
  Listener hits;
  manager->Listen<NotificationFirstTouchBegun>(&hits, [&](const NotificationFirstTouchBegun& n) {
    touched.clear();
    if (n.TouchedObjectsInfo->TouchedObjects)
      for (TouchableObject* t : *n.TouchedObjectsInfo->TouchedObjects) touched.push_back(t->sceneObject().name());
  });
  In().Tap(Centre());
  Step(2);
  // The nearest hit of each mask: the road box in front, the sky box behind it.
  EXPECT_EQ(touched, (std::vector<std::string>{"Road", "Sky"}));
  (void)road;
  (void)sky;
}

TEST_F(TouchManagerTest, ADoubleTapInteractsOnTheSecondTapWithinTheThreshold) {
  MakeCamera();
  TouchableObject& touchable = MakeTouchable("Button", 0, -1);
  auto* counter = touchable.sceneObject().AddComponent<Counter>();
  touchable.SetLinkedBehaviour(counter);
  touchable.SetRequiresDoubleTap(true);

  RunFor(1);
  In().Tap(Centre());
  Step(2);
  EXPECT_EQ(counter->count, 0);  // recorded only
  const float recorded = touchable.LastValidInteractionTime();
  EXPECT_GT(recorded, 0);
  Step(6);
  In().Tap(Centre());
  Step(2);
  EXPECT_EQ(counter->count, 1);
  // The recorded time is not renewed by the double tap.
  EXPECT_FLOAT_EQ(touchable.LastValidInteractionTime(), recorded);
}

TEST_F(TouchManagerTest, PerTouchCallbacksMayChangeTheirListWhileCalled) {
  std::vector<std::string> calls;
  TouchManager::CallbackId once = 0;
  once = manager->AddOnTouchBegin([&](TouchData& t) {
    calls.push_back("once " + std::to_string(t.FingerId));
    manager->RemoveOnTouchBegin(once);
    manager->AddOnTouchBegin([&](TouchData& later) { calls.push_back("later " + std::to_string(later.FingerId)); });
  });
  manager->AddOnTouchEnd([&](TouchData& t) { calls.push_back("end " + std::to_string(t.FingerId)); });
  In().TouchDown(0, {100, 100});
  In().TouchDown(1, {300, 100});
  Frame();
  // Removed during the walk, it is not called again, not even for the second
  // finger of that walk; the one it added waits for the next walk.
  EXPECT_EQ(calls, (std::vector<std::string>{"once 0"}));
  calls.clear();
  In().TouchUp(0);
  In().TouchUp(1);
  Frame();
  Frame();  // the lifted fingers are gone
  In().Tap({100, 100});
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"end 0", "end 1", "later 0"}));
}

TEST_F(TouchManagerTest, WarmFramesWithFiveFingersHeldAllocateNothing) {
  manager->StopListener(&listener);  // the suite's own log allocates
  MakeCamera();
  for (int i = 0; i < 20; ++i) MakeTouchable("Crate", 8 + i % 3, 1 << (8 + i % 3), float(i));
  for (int id = 0; id < 5; ++id) In().TouchDown(id, {float(100 + 150 * id), 900});
  Step(5);
  const platform::testing::AllocationScope allocations;
  Step(30);
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(manager->PersistentTouchesCount(), 5);
}

TEST_F(TouchManagerTest, ASixthFingerIsIgnored) {
  int begun = 0;
  manager->AddOnTouchBegin([&](TouchData&) { ++begun; });
  for (int id = 0; id < 6; ++id) In().TouchDown(id, {float(100 + 100 * id), 500});
  Frame();
  EXPECT_EQ(manager->TouchesCount(), 5);
  EXPECT_EQ(begun, 5);
  for (TouchData* t : manager->NonNullTouches()) EXPECT_NE(t->FingerId, 5);
}

TEST_F(TouchManagerTest, ARecordKeepsItsFingerWhenTheEngineReordersTouches) {
  In().TouchDown(0, {100, 100});
  In().TouchDown(1, {500, 500});
  Frame();
  TouchData* first = manager->Slot(0);
  TouchData* second = manager->Slot(1);
  ASSERT_EQ(first->FingerId, 0);
  ASSERT_EQ(second->FingerId, 1);
  In().TouchMove(1, {560, 500});
  Frame();
  ASSERT_TRUE(second->HasBeenIntentionallyMovedDuringLifespan);

  // The engine now lists finger 0 last: finger 1's record must not be lost.
  In().MoveTouchToEnd(0);
  Frame();
  EXPECT_EQ(manager->Slot(0), second);
  EXPECT_EQ(manager->Slot(1), first);
  EXPECT_EQ(second->FingerId, 1);
  EXPECT_EQ(first->FingerId, 0);
  EXPECT_TRUE(second->HasBeenIntentionallyMovedDuringLifespan);
  EXPECT_EQ(second->startPosition, Vector2(500, 500));
}

TEST_F(TouchManagerTest, TheTouchOffsetMovesPositionsButNotMovementOrStart) {
  manager->SetTouchOffset({0, 100});
  In().TouchDown(0, {200, 200});
  Frame();
  TouchData* t = manager->Slot(0);
  EXPECT_EQ(t->Position, Vector2(200, 300));
  EXPECT_EQ(t->startPosition, Vector2(200, 200));
  In().TouchMove(0, {210, 200});
  Frame();
  EXPECT_EQ(t->DeltaPositionFromTouchStart(), Vector2(10, 0));
  EXPECT_FALSE(t->HasBeenIntentionallyMovedDuringLifespan);
}

}  // namespace
}  // namespace tv::media::testing
