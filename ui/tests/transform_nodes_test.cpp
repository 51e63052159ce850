// The transform and screen nodes: the instance registry (insertion order, one
// record per identifier, the event on every registration, the errors of an
// empty or unknown registry), following by position and by rectangle, with and
// without an instance identifier, unfollowing, a followed node shutting down,
// the rect-transform registry reset by enabling, and the follower node.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/data_object.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using platform::Rect;
using platform::Vector3;
using Mode = UiDataStorageNodeTransform::FollowMode;

// These tests pin how screen data recorded in one node reaches the nodes that follow it. A test
// registers instances by hand; a registration stores the record first and then raises
// registerInstanceEvent, on which a follower reads the first or the named record back and writes
// it, shifted by its offset, into screenPosition or screenRectangle. Following is therefore event
// driven, and a follower stays unassigned until the followed node registers something. The later
// tests use the same approach for the registry of live rect transforms and for the node that reads
// a rectangle on demand.
class TransformNodesTest : public platform::testing::EngineFixture {
 protected:
  TransformNodesTest() { engine(); }
  // Returns the owning reference. Tests keep it in a local for their whole length, because
  // following takes raw pointers obtained with get().
  static platform::AssetRef<UiDataStorageNodeTransform> Node() {
    return platform::DataObject::CreateInstance<UiDataStorageNodeTransform>();
  }
  template <class T>
  static std::string ErrorOf(T&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return std::string(e.KindName()) + ": " + e.Message();
    }
    return "<none>";
  }
};

TEST_F(TransformNodesTest, RegistryKeepsOneRecordPerIdentifierInRegistrationOrder) {
  auto node = Node();
  std::vector<std::string> heard;
  node->registerInstanceEvent += [&](const std::string& id, UiDataStorageNodeTransform* from) {
    EXPECT_EQ(from, node.get());
    heard.push_back(id);
  };
  EXPECT_EQ(ErrorOf([&] { node->FirstInstance(); }), "InvalidOperationException: Sequence contains no elements");
  EXPECT_EQ(ErrorOf([&] { node->GetInstancePosition("a"); }),
            "KeyNotFoundException: The given key 'a' was not present in the dictionary.");

  node->RegisterInstance("b", false, {1, 1, 0}, Rect(0, 0, 1, 1), 10);
  node->RegisterInstance("a", true, {2, 2, 0}, Rect(0, 0, 2, 2), 20);
  node->RegisterInstance("b", true, {3, 3, 0}, Rect(0, 0, 3, 3), 30);  // same data is raised too
  node->RegisterInstance("b", true, {3, 3, 0}, Rect(0, 0, 3, 3), 30);
  node->RegisterInstance("", true, {9, 9, 9}, Rect(), 0);  // ignored
  EXPECT_THAT(heard, ElementsAre("b", "a", "b", "b"));
  // Four registrations with an identifier raised four events but left two records, since "b" was
  // overwritten in place. Its values are those of the last call: position (3, 3, 0), rotation 30,
  // enabled, although it started disabled at 10.
  EXPECT_EQ(node->InstanceCount(), 2u);
  EXPECT_EQ(node->FirstInstancePosition(), Vector3(3, 3, 0)) << "the first registered keeps its place";
  EXPECT_FLOAT_EQ(node->FirstInstanceRotation(), 30);
  EXPECT_TRUE(node->FirstInstanceEnabled());
  EXPECT_EQ(node->GetInstanceRectangle("a").width, 2);
  EXPECT_TRUE(node->GetInstanceEnabled("a"));

  node->UnregisterInstance("b");
  node->RegisterInstance("c", true, {4, 4, 0}, Rect(), 0);
  // With "b" gone, "a" moves up to be the first record and "c" is appended behind it, so the first
  // position is a's (2, 2, 0).
  EXPECT_EQ(node->FirstInstancePosition(), Vector3(2, 2, 0));
  EXPECT_THAT(heard, ElementsAre("b", "a", "b", "b", "c")) << "unregistering raises nothing";
}

TEST_F(TransformNodesTest, EnabledInstanceIsTheFirstEnabledRecord) {
  auto node = Node();
  // Starts with text so that the later check for an empty id shows that a failed lookup clears the
  // output instead of leaving the caller's old value.
  std::string id = "stale";
  EXPECT_FALSE(node->TryGetEnabledInstance(id));
  node->RegisterInstance("a", false, {}, Rect(), 0);
  node->RegisterInstance("b", false, {}, Rect(), 0);
  EXPECT_FALSE(node->TryGetEnabledInstance(id));
  EXPECT_TRUE(id.empty());
  EXPECT_FALSE(node->HasEnabledInstance());
  node->RegisterInstance("c", true, {}, Rect(), 0);
  // "c" was enabled earlier, but "b" holds the earlier place in the registry and keeps it when
  // registered again. The search goes by place, so it answers "b".
  node->RegisterInstance("b", true, {}, Rect(), 0);
  ASSERT_TRUE(node->TryGetEnabledInstance(id));
  EXPECT_EQ(id, "b");
  EXPECT_TRUE(node->HasEnabledInstance());
}

TEST_F(TransformNodesTest, PositionFollowWithoutIdCopiesTheFirstInstanceOnAnyRegistration) {
  auto followed = Node();
  auto follower = Node();
  std::vector<Vector3> seen;
  follower->screenPosition.onChanged += [&](Vector3, Vector3 now) { seen.push_back(now); };
  follower->FollowOtherElement(followed.get(), Mode::Position, {0, 10, 0}, "");
  EXPECT_TRUE(follower->IsInFollowMode());
  EXPECT_FALSE(follower->screenPosition.Assigned()) << "nothing is copied until the next registration";
  followed->RegisterInstance("first", true, {1, 2, 3}, Rect(), 0);
  followed->RegisterInstance("second", true, {50, 50, 0}, Rect(), 0);
  EXPECT_EQ(follower->screenPosition.Value(), Vector3(1, 12, 3)) << "the first instance, whoever registered";
  // The second registration makes the follower copy again, but it copies the first record: (1, 2,
  // 3) plus (0, 10, 0) is (1, 12, 3) both times. The value is equal to the stored one, so
  // onChanged is heard once.
  EXPECT_THAT(seen, ElementsAre(Vector3(1, 12, 3)));
  EXPECT_FALSE(follower->screenRectangle.Assigned());
}

TEST_F(TransformNodesTest, FollowWithIdIgnoresOtherIdentifiers) {
  auto followed = Node();
  auto follower = Node();
  // The offset's z of 99 has no effect in rectangle mode. Only x and y are added: 10 + 5 = 15 and
  // 20 - 5 = 15.
  follower->FollowOtherElement(followed.get(), Mode::Rectangle, {5, -5, 99}, "wallet");
  followed->RegisterInstance("other", true, {}, Rect(0, 0, 1, 1), 0);
  EXPECT_FALSE(follower->screenRectangle.Assigned());
  followed->RegisterInstance("wallet", true, {}, Rect(10, 20, 30, 40), 0);
  const Rect r = follower->screenRectangle.Value();
  EXPECT_EQ(r, Rect(15, 15, 30, 40)) << "moved by the offset's x and y, same size";
  followed->RegisterInstance("other", true, {}, Rect(0, 0, 1, 1), 0);
  EXPECT_EQ(follower->screenRectangle.Value(), Rect(15, 15, 30, 40));
  EXPECT_FALSE(follower->screenPosition.Assigned());
}

TEST_F(TransformNodesTest, FollowingAgainOrUnfollowingDropsTheOldSubscription) {
  auto first = Node();
  auto second = Node();
  auto follower = Node();
  follower->FollowOtherElement(first.get(), Mode::Position, {}, "");
  follower->FollowOtherElement(second.get(), Mode::Position, {}, "");
  // The second follow call detached the follower from the first node by itself, so callers need no
  // unfollow in between. Without that, the registration on the first node below would still write
  // (7, 7, 7).
  EXPECT_EQ(first->registerInstanceEvent.Count(), 0u);
  EXPECT_EQ(second->registerInstanceEvent.Count(), 1u);
  first->RegisterInstance("a", true, {7, 7, 7}, Rect(), 0);
  EXPECT_FALSE(follower->screenPosition.Assigned());
  second->RegisterInstance("a", true, {8, 8, 8}, Rect(), 0);
  EXPECT_EQ(follower->screenPosition.Value(), Vector3(8, 8, 8));

  follower->UnfollowOtherElement();
  EXPECT_FALSE(follower->IsInFollowMode());
  EXPECT_EQ(second->registerInstanceEvent.Count(), 0u);
  second->RegisterInstance("a", true, {1, 1, 1}, Rect(), 0);
  EXPECT_EQ(follower->screenPosition.Value(), Vector3(8, 8, 8)) << "the last copied value stays";
  follower->UnfollowOtherElement();  // following nothing: only the flag
  EXPECT_FALSE(follower->IsInFollowMode());
}

TEST_F(TransformNodesTest, AFollowedNodeShuttingDownLeavesItsFollowersInFollowMode) {
  auto followed = Node();
  auto follower = Node();
  auto followsTheFollower = Node();
  follower->FollowOtherElement(followed.get(), Mode::Position, {}, "");
  // Gives the follower a listener of its own, so that the count of zero at the end shows a
  // shutdown dropping it.
  followsTheFollower->FollowOtherElement(follower.get(), Mode::Position, {}, "");
  followed->RegisterInstance("a", true, {3, 3, 3}, Rect(), 0);
  followed->OnShutdown();
  EXPECT_EQ(followed->registerInstanceEvent.Count(), 0u);
  // The event has no listeners after the shutdown, so the record changes to (4, 4, 4) while the
  // follower keeps the (3, 3, 3) it copied before.
  followed->RegisterInstance("a", true, {4, 4, 4}, Rect(), 0);
  EXPECT_EQ(follower->screenPosition.Value(), Vector3(3, 3, 3));
  EXPECT_TRUE(follower->IsInFollowMode()) << "kept: nobody tells the follower";
  EXPECT_EQ(followed->InstanceCount(), 1u) << "the registry is not cleared at shutdown";

  // A shut-down follower stops following and drops its own listeners.
  follower->OnShutdown();
  EXPECT_FALSE(follower->IsInFollowMode());
  EXPECT_TRUE(followsTheFollower->IsInFollowMode());
  EXPECT_EQ(follower->registerInstanceEvent.Count(), 0u);
}

TEST_F(TransformNodesTest, EventsFromUnfollowedNodesAndUnknownModesFail) {
  auto followed = Node();
  auto stranger = Node();
  auto follower = Node();
  // Following accepts the unknown mode without complaint; the mode is looked at when an update
  // arrives.
  follower->FollowOtherElement(followed.get(), static_cast<Mode>(5), {}, "");
  // The sender is checked before the mode: this call has both a wrong sender and a bad mode, and
  // the error is about the sender.
  EXPECT_EQ(ErrorOf([&] { follower->UpdateFollowOtherElement("a", stranger.get()); }),
            "InvalidOperationException: Got and event from a transform that isn't being followed");
  // The followed node's registration reaches the follower, whose failure ends the raise.
  EXPECT_EQ(ErrorOf([&] { followed->RegisterInstance("zero", true, {}, Rect(), 0); }),
            "ArgumentException: Cannot update transform in this mode: 5");
  EXPECT_EQ(followed->InstanceCount(), 1u) << "recorded before the event";
}

TEST_F(TransformNodesTest, RectTransformRegistryStartsEmptyForEachCloneAndKeepsOrder) {
  auto node = platform::DataObject::CreateInstance<UiDataStorageNodeRectTransform>();
  EXPECT_EQ(ErrorOf([&] { node->FirstInstance(); }), "InvalidOperationException: Sequence contains no elements");
  auto* a = platform::SceneObject::Create("A")->AddComponent<platform::RectTransform>();
  auto* b = platform::SceneObject::Create("B")->AddComponent<platform::RectTransform>();
  node->RegisterInstance(b, "two");
  node->RegisterInstance(a, "one");
  node->RegisterInstance(a, "two");
  // "two" was registered first and keeps its place when its transform changes from b to a, so the
  // first instance is now a. "one" also points at a; one transform may stand under several
  // identifiers.
  EXPECT_EQ(node->FirstInstance(), a) << "replaced in place";
  platform::RectTransform* found = nullptr;
  EXPECT_TRUE(node->TryGetInstance("one", found));
  EXPECT_EQ(found, a);
  // The output still holds a from the lookup above, so the null below shows that a miss overwrites
  // it.
  EXPECT_FALSE(node->TryGetInstance("three", found));
  EXPECT_EQ(found, nullptr);

  auto clone = platform::Instantiate(*node);
  EXPECT_EQ(clone->InstanceCount(), 0u);
  EXPECT_EQ(node->InstanceCount(), 2u);
}

TEST_F(TransformNodesTest, FollowerNodeReadsTheFirstInstancesRectangle) {
  auto transform = Node();
  auto follower = platform::DataObject::CreateInstance<UiDataStorageNodeRectTransformFollower>();
  EXPECT_FALSE(follower->HasRectangle());
  follower->followedTransform = platform::Ref<UiDataStorageNodeTransform>(transform.get());
  EXPECT_FALSE(follower->HasRectangle());
  transform->RegisterInstance("a", false, {}, Rect(1, 2, 3, 4), 0);
  transform->RegisterInstance("b", true, {}, Rect(5, 6, 7, 8), 0);
  EXPECT_TRUE(follower->HasRectangle());
  // Record "a" is disabled and still supplies the rectangle: the follower goes by registration
  // order, not by the enabled flag.
  EXPECT_EQ(follower->Rectangle(), Rect(1, 2, 3, 4));

  // A cloned element's follower points at the clone of its transform.
  auto cloneTransform = Node();
  auto cloneFollower = platform::DataObject::CreateInstance<UiDataStorageNodeRectTransformFollower>();
  cloneFollower->followedTransform = follower->followedTransform;
  UiDataStorageNode::ReferenceMap map;
  // The clone starts out pointing at the original transform. The pair must be in the map before
  // RemapReferences runs, since that is where the replacement is looked up.
  map.AddMapping(*transform, *cloneTransform);
  cloneFollower->RemapReferences(map);
  EXPECT_EQ(cloneFollower->followedTransform.get(), cloneTransform.get());
}

}  // namespace
}  // namespace tv::ui::testing
