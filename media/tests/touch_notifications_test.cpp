// Touch notifications' derived values, the interaction notifications closed
// over a behaviour class chosen at run time, touchable objects' collider links
// and the swipe direction rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "media/touch/touch_data.hpp"
#include "media/touch/touch_notifications.hpp"
#include "media/touch/touchable_object.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::Vector2;

// Machine and Treadmill form a chain of two classes under FrameworkBehaviour, which gives the
// parent-name test both a direct parent and a farther ancestor of the treadmill's class to ask
// for.
class Machine : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(Machine);
};
class Treadmill : public Machine {
  TV_REFLECTABLE(Treadmill);
};
TV_TYPE(Machine, framework::FrameworkBehaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Treadmill, Machine, "Tarvolin.Tests")
TV_TYPE_END

class TouchNotificationsTest : public platform::testing::EngineFixture {
 protected:
  TouchNotificationsTest() {
    auto& r = platform::TypeRegistry::Instance();
    r.Add<Machine>();
    r.Add<Treadmill>();
    engine();
    // The name "Belt" reappears in the exception text that the interaction test expects, so
    // renaming this object breaks that test.
    treadmill = platform::SceneObject::Create("Belt")->AddComponent<Treadmill>();
  }
  // Returns the record by value. The touch lists hold pointers, so a test must keep each record in
  // a named local for as long as a list refers to it.
  static TouchData Record(int finger, TouchPhase phase) {
    TouchData t;
    t.FingerId = finger;
    t.Phase = phase;
    return t;
  }
  Treadmill* treadmill = nullptr;
};

TEST_F(TouchNotificationsTest, LiftedAndBegunCountTheirRecords) {
  // The three phases cover both outcomes: Ended and Canceled count as lifted, Stationary as still
  // down. That leaves one active touch in the first list below and none in the second.
  TouchData up = Record(3, TouchPhase::Ended), held = Record(4, TouchPhase::Stationary),
            gone = Record(5, TouchPhase::Canceled);
  const TouchList oneLeft{&up, &held};
  const NotificationTouchedLifted lifted(&oneLeft);
  EXPECT_FALSE(lifted.NoTouchesRemain());
  EXPECT_EQ(lifted.RemainingActiveTouchesCount(), 1);
  EXPECT_TRUE(lifted.WasFingerIdLifted(3));
  EXPECT_FALSE(lifted.WasFingerIdLifted(4));  // still down
  EXPECT_FALSE(lifted.WasFingerIdLifted(9));  // absent
  const TouchList noneLeft{&up, &gone};
  EXPECT_TRUE(NotificationTouchedLifted(&noneLeft).NoTouchesRemain());
  const TouchList empty;
  EXPECT_TRUE(NotificationTouchedLifted(&empty).NoTouchesRemain());
  // The begun notification also counts only fingers still down: two records, one of them Ended,
  // give 1.
  EXPECT_EQ(NotificationAdditionalTouchBegun(&oneLeft).ActiveTouchesCount(), 1);
}

TEST_F(TouchNotificationsTest, InteractionNotificationsAreClosedOverTheChosenClass) {
  const auto own = NotificationTouchableObjectTouchedCarrier::CreateNotification(treadmill);
  // Types are compared by address, so this relies on GetType() and TypeOf yielding the same
  // TypeInfo object for one class.
  EXPECT_EQ(&own->GetType(), &platform::TypeOf<NotificationTouchableObjectTouched<Treadmill>>());
  EXPECT_EQ(own->TouchLinkedBehaviour, treadmill);

  struct Case {
    // No value selects the direct parent, Machine. That differs from an empty string, which is
    // looked up as a name and throws.
    std::optional<std::string> parent;
    const platform::TypeInfo* expected;
  } cases[] = {
      {std::nullopt, &platform::TypeOf<NotificationTouchDownOnTouchableObject<Machine>>()},
      {"Machine", &platform::TypeOf<NotificationTouchDownOnTouchableObject<Machine>>()},
      {"FrameworkBehaviour", &platform::TypeOf<NotificationTouchDownOnTouchableObject<framework::FrameworkBehaviour>>()},
  };
  for (const Case& c : cases) {
    const auto made = NotificationTouchDownOnTouchableObjectCarrier::CreateNotificationFromParentName(treadmill, c.parent);
    EXPECT_EQ(&made->GetType(), c.expected) << c.parent.value_or("(none)");
    EXPECT_EQ(made->TouchLinkedBehaviour, treadmill);
  }
  // The class itself is never a candidate, and an empty name matches nothing.
  for (const char* name : {"Treadmill", ""}) {
    try {
      NotificationTouchableObjectTouchedCarrier::CreateNotificationFromParentName(treadmill, std::string(name));
      // Reached only when nothing was thrown. The try block is used in place of EXPECT_THROW so
      // that the message can be checked too.
      ADD_FAILURE() << name;
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()),
                "Class: 'Belt' does not have a parent: '" + std::string(name) + "' within its hierarchy");
    }
  }
}

TEST_F(TouchNotificationsTest, CollidersAreLinkedOnceAndNestedTouchablesKeepTheirOwn) {
  auto* root = platform::SceneObject::Create("Station");
  auto* rootBox = root->AddComponent<platform::BoxCollider>();
  auto* station = root->AddComponent<TouchableObject>();
  auto* arm = platform::SceneObject::Create("Arm", root->transform());
  auto* armBox = arm->AddComponent<platform::SphereCollider>();
  // Deactivated before the colliders are gathered, so the search has to reach inactive children as
  // well.
  arm->SetActive(false);
  auto* button = platform::SceneObject::Create("Button", root->transform());
  auto* buttonBox = button->AddComponent<platform::BoxCollider>();
  // This component makes the button a touchable of its own, which keeps its box out of the
  // station's links although it is a child of the station.
  button->AddComponent<TouchableObject>();

  station->CacheAllChildColliders();
  const auto& list = station->Colliders();
  // Equal addresses show that the accessor hands out one lasting list, not a fresh copy for each
  // call.
  EXPECT_EQ(&list, &station->Colliders());
  EXPECT_TRUE(station->IsLinkedToCollider(rootBox));
  EXPECT_TRUE(station->IsLinkedToCollider(armBox));  // inactive, still collected
  EXPECT_FALSE(station->IsLinkedToCollider(buttonBox));
  EXPECT_FALSE(station->IsLinkedToCollider(nullptr));
  // The root box is already linked, so the count stays at two: the root's box and the arm's
  // sphere.
  station->AddColliderLink(rootBox);
  EXPECT_EQ(station->Colliders().size(), 2u);
  station->EnableColliders(false);
  EXPECT_FALSE(rootBox->enabled());
  station->RemoveAllColliderLinks();
  EXPECT_TRUE(station->Colliders().empty());
}

TEST_F(TouchNotificationsTest, SwipeDirectionComesFromTheFirstTwoSamples) {
  struct Case {
    Vector2 second;
    InputSwipeData::Direction expected;
  } cases[] = {
      {{130, 110}, InputSwipeData::Direction::Right},  // about 18 degrees
      {{100, 80}, InputSwipeData::Direction::Down},
      {{80, 100}, InputSwipeData::Direction::Left},
      {{110, 110}, InputSwipeData::Direction::Up},     // exactly 45 upward
      {{90, 110}, InputSwipeData::Direction::Left},    // exactly 135
  };
  for (const Case& c : cases) {
    InputSwipeData swipe;
    // Measured from the start, the last sample lies at 45 degrees, which would read as Up. The
    // Right, Down and Left cases would therefore fail if it were used.
    swipe.touchPositions = {{100, 100}, c.second, {500, 500}};  // the last sample never counts
    EXPECT_EQ(swipe.SwipeDirection(), c.expected) << c.second.ToString();
  }
  // Built from a direction and given no samples, the data returns that direction unchanged.
  EXPECT_EQ(InputSwipeData(InputSwipeData::Direction::Down).SwipeDirection(), InputSwipeData::Direction::Down);
}

TEST_F(TouchNotificationsTest, RotateTakesTheLargerOfTwistAndPanAcrossTheBoundary) {
  // From 170 to -170 degrees: a change of +20.
  const Vector2 origin(500, 500);
  // Gives the point 100 units from the origin at the given angle, so moving the second finger
  // between two such points is a pure twist about the first.
  auto at = [&](float degrees) {
    const float r = degrees * platform::Mathf::Deg2Rad;
    return origin + Vector2(std::cos(r), std::sin(r)) * 100.f;
  };
  InputRotateData rotate(origin, at(170));
  EXPECT_FLOAT_EQ(rotate.DeltaRotate, 0);
  // Plain subtraction gives -170 - 170 = -340. Taken the short way round, by adding 360, it is the
  // expected 20.
  rotate.UpdateRotate(origin, at(-170), nullptr, nullptr);
  EXPECT_NEAR(rotate.DeltaRotate, 20, 1e-2);
}

}  // namespace
}  // namespace tv::media::testing
