/*
 * These tests put a component on a holder object, give it a template and check the copy that it
 * makes. Place switches the holder off, adds the component, hands over the template and switches
 * the holder on again; the copy exists once Place returns, so the template has to be set before
 * that last step. The copy becomes the holder's only child, at local position zero and flagged as
 * not to be saved, and the holder is renamed after the template. Without a template the holder
 * gets a marker name and ends up empty.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/mapping/virtual_prefab_child.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {
namespace {

using platform::SceneObject;
using platform::Vector3;

class VirtualPrefabChildTest : public platform::testing::EngineFixture {
 protected:
  // A template "Fan" with its own scale and a child, kept outside every scene.
  platform::AssetRef<SceneObject> Template(Vector3 scale = Vector3::one) {
    std::shared_ptr<SceneObject> fan = SceneObject::CreateDetached("Fan");
    fan->transform().set_localScale(scale);
    // A position away from the origin, so that the later check for a zero local position shows
    // that the copy does not keep the template's.
    fan->transform().set_localPosition(Vector3(4, 5, 6));
    return platform::AssetRef<SceneObject>(std::move(fan));
  }

  // The component is added while its object is inactive, so its template is set before it is
  // created; activating the object creates it.
  VirtualPrefabChild& Place(SceneObject& object, platform::AssetRef<SceneObject> prefab) {
    object.SetActive(false);
    auto& child = *object.AddComponent<VirtualPrefabChild>();
    child.SetChildPrefab(std::move(prefab));
    object.SetActive(true);
    return child;
  }
};

TEST_F(VirtualPrefabChildTest, WithoutTemplateTheObjectIsMarkedAndHasNoChild) {
  SceneObject& holder = *SceneObject::Create("Holder");
  // An existing child, so that the final count of 0 shows that old children go even when nothing
  // replaces them.
  SceneObject::Create("Stale", holder.transform());
  VirtualPrefabChild& child = Place(holder, nullptr);
  Step();
  EXPECT_EQ(holder.name(), "Virtual_NoChildAssigned");
  EXPECT_FALSE(child.HasReferenceToInstantiate());
  EXPECT_FALSE(child.HasInstantiatedObject());
  EXPECT_EQ(holder.transform().childCount(), 0u);
}

TEST_F(VirtualPrefabChildTest, CopyOfTheTemplateReplacesTheChildrenAndIsNeverSaved) {
  SceneObject& holder = *SceneObject::Create("Holder");
  SceneObject::Create("Stale", holder.transform());
  auto prefab = Template();
  VirtualPrefabChild& child = Place(holder, prefab);
  Step();
  ASSERT_TRUE(child.HasInstantiatedObject());
  SceneObject& copy = *child.InstantiatedObject();
  EXPECT_EQ(copy.name(), "Fan");
  EXPECT_EQ(holder.name(), "Virtual_Fan");
  ASSERT_EQ(holder.transform().childCount(), 1u);
  EXPECT_EQ(&holder.transform().GetChild(0)->sceneObject(), &copy);
  EXPECT_EQ(copy.transform().localPosition(), Vector3::zero);
  EXPECT_TRUE(platform::HasFlag(copy.hideFlags, platform::HideFlags::DontSave));
  EXPECT_NE(copy.GetComponent<SceneNestedObject>(), nullptr);

  // No frame is stepped after this call: the reference and the child count must be cleared by the
  // time it returns.
  child.DestroyInstantiatedObject();
  EXPECT_FALSE(child.HasInstantiatedObject());
  EXPECT_EQ(holder.transform().childCount(), 0u);
}

TEST_F(VirtualPrefabChildTest, CopyIsScaledByEveryAncestor) {
  SceneObject& grandparent = *SceneObject::Create("Grandparent");
  grandparent.transform().set_localScale(Vector3(3, 3, 3));
  SceneObject& parent = *SceneObject::Create("Parent", grandparent.transform());
  parent.transform().set_localScale(Vector3(2, 2, 2));
  SceneObject& holder = *SceneObject::Create("Holder", parent.transform());
  VirtualPrefabChild& child = Place(holder, Template(Vector3(1, 0.5f, 2)));
  ASSERT_TRUE(child.HasInstantiatedObject());
  // The template's own scale times the parent's 2 and the grandparent's 3: (1, 0.5, 2) * 6 = (6,
  // 3, 12).
  EXPECT_EQ(child.InstantiatedObject()->transform().localScale(), Vector3(6, 3, 12));
}

TEST_F(VirtualPrefabChildTest, OutsidePlayTheCopySaysItWillNotBeSaved) {
  // Play has to be off before Place, because the copy gets its name while Place runs.
  Device().Application().SetPlaying(false);
  SceneObject& holder = *SceneObject::Create("Holder");
  VirtualPrefabChild& child = Place(holder, Template());
  ASSERT_TRUE(child.HasInstantiatedObject());
  EXPECT_EQ(holder.name(), "Virtual_Fan");
  EXPECT_EQ(child.InstantiatedObject()->name(), "(WON'T BE SAVED) Fan");
}

}  // namespace
}  // namespace tv::framework::testing
