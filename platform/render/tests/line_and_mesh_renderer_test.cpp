// The line renderer's points and the mesh renderer's material slots: authored in
// a template, copied with it, replaced at run time; a renderer's own materials
// are copies that leave the shared ones (and other renderers) alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class LineAndMeshRendererTest : public EngineFixture {
 protected:
  // Runs before SetUp, so the types and files are in place when the engine boots. The files are
  // named with capitals and an extension, while the assets are loaded by lower-case paths without
  // one: "materials/Road.mat.json" is "materials/road".
  LineAndMeshRendererTest() {
    render::RegisterTypes(TypeRegistry::Instance());
    Files().Add("materials/Road.mat.json", R"({ "shader": "Standard", "colours": {"_Color": [0.5, 0.5, 0.5, 1]} })");
    Files().Add("materials/Kerb.mat.json", R"({ "shader": "Standard", "colours": {"_Color": [1, 1, 1, 1]} })");
    Files().Add("prefabs/Tile.prefab.json", R"({"objects": [{"id": 1, "name": "Tile", "active": true,
        "components": [{"type": "MeshRenderer", "fields": {
            "materials": [{"asset": "materials/road"}, {"asset": "materials/kerb"}]}},
          {"type": "LineRenderer", "fields": {"positions": [[0, 1, 2], [3, 4, 5], [6, 7, 8]],
            "startWidth": 0.1, "useWorldSpace": false}}]}]})");
  }

  void SetUp() override { Boot(); }

  // Returns the template itself, not a copy; tests that change a renderer work on an instance of
  // it.
  AssetRef<SceneObject> Template() { return engine().GetResources().Load<SceneObject>("prefabs/tile"); }
  AssetRef<Material> LoadMaterial(const char* path) { return engine().GetResources().Load<Material>(path); }
};

TEST_F(LineAndMeshRendererTest, AuthoredMaterialSlotsAreSharedByCopiesOfTheTemplate) {
  AssetRef<SceneObject> tpl = Template();
  ASSERT_TRUE(tpl);
  auto* authored = tpl->GetComponent<MeshRenderer>();
  ASSERT_EQ(authored->sharedMaterials().size(), 2u);
  // The single accessor is slot 0. Loading the path again gives the same object the template
  // refers to, so the addresses can be compared.
  EXPECT_EQ(authored->sharedMaterial(), LoadMaterial("materials/road").get());

  SceneObject* tile = Instantiate(*tpl);
  auto* renderer = tile->GetComponent<MeshRenderer>();
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  // References compare by identity, so equality here means the copy points at the very same
  // material and not at an equal one.
  EXPECT_EQ(renderer->sharedMaterials()[0], authored->sharedMaterials()[0]);
  EXPECT_EQ(renderer->sharedMaterials()[1], authored->sharedMaterials()[1]);
}

TEST_F(LineAndMeshRendererTest, OwnMaterialsAreCopiesAndAssignedArraysReplaceEverySlot) {
  SceneObject* first = Instantiate(*Template());
  SceneObject* second = Instantiate(*Template());
  auto* mine = first->GetComponent<MeshRenderer>();
  auto* other = second->GetComponent<MeshRenderer>();
  // Taken before the own materials are read, so that the original slots can be compared and put
  // back later in the test.
  const std::vector<AssetRef<Material>> defaults = mine->sharedMaterials();

  // Reading the own materials copies every slot once; the copies are then kept.
  const std::vector<AssetRef<Material>> own = mine->materials();
  ASSERT_EQ(own.size(), 2u);
  // The copy has the same content but is another object, which is what makes the colour change
  // below private to this renderer.
  EXPECT_FALSE(own[0] == defaults[0]);
  EXPECT_EQ(own[0]->shader(), "Standard");
  own[0]->SetColor("_Color", Color::green);
  EXPECT_EQ(mine->materials()[0], own[0]) << "a second read hands out the same copies";
  EXPECT_EQ(mine->material(), own[0].get());
  // The shared material keeps its authored grey although the copy has turned green.
  EXPECT_EQ(defaults[0]->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(other->sharedMaterials()[0], defaults[0]) << "other renderers keep the shared material";

  // A debug look: two slots holding one material, then the kept defaults back.
  AssetRef<Material> green = Material::Create("Unlit");
  mine->set_sharedMaterials({green, green});
  EXPECT_EQ(mine->sharedMaterials()[0], green);
  EXPECT_EQ(mine->sharedMaterials()[1], green);
  // Assigning the slots also drops the copies made earlier. Otherwise the next read of the own
  // materials would return stale ones, such as the green copy in slot 0.
  mine->set_sharedMaterials(defaults);
  EXPECT_EQ(mine->sharedMaterials()[1], defaults[1]);
  EXPECT_FALSE(mine->materials()[1] == defaults[1]) << "assigned slots are copied afresh on the next read";

  // A renderer with no slots answers null to both single accessors, so callers must check. Setting
  // the one shared material then creates the first slot.
  MeshRenderer* bare = SceneObject::Create("Bare")->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->sharedMaterial(), nullptr);
  EXPECT_EQ(bare->material(), nullptr);
  bare->set_sharedMaterial(green);
  EXPECT_EQ(bare->sharedMaterials().size(), 1u);
  EXPECT_EQ(bare->sharedMaterial(), green.get());
}

TEST_F(LineAndMeshRendererTest, ALineHasTwoPointsUnlessAuthoredOrSetOtherwise) {
  LineRenderer* line = SceneObject::Create("Rope")->AddComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  line->SetPosition(0, Vector3(1, 2, 3));
  line->SetPosition(1, Vector3(-1, 0, 5));
  EXPECT_EQ(line->GetPosition(0), Vector3(1, 2, 3));
  EXPECT_EQ(line->GetPosition(1), Vector3(-1, 0, 5));
  // Growing appends points at the origin, so index 2 reads zero until it is set, and indices 0 and
  // 1 are untouched.
  line->set_positionCount(3);
  EXPECT_EQ(line->GetPosition(2), Vector3(0, 0, 0));
  EXPECT_EQ(line->GetPosition(1), Vector3(-1, 0, 5)) << "growing keeps the points";
  line->set_positionCount(1);
  EXPECT_EQ(line->positionCount(), 1);

  SceneObject* copy = Instantiate(*Template());
  auto* authored = copy->GetComponent<LineRenderer>();
  // The authored list replaces the two default points rather than adding to them, so the count is
  // 3 and not 5.
  ASSERT_EQ(authored->positionCount(), 3);
  EXPECT_EQ(authored->GetPosition(2), Vector3(6, 7, 8));
  EXPECT_FLOAT_EQ(authored->startWidth, 0.1f);
  EXPECT_FALSE(authored->useWorldSpace);
}

TEST_F(LineAndMeshRendererTest, PointsOutsideTheLineAreRefused) {
  LineRenderer* line = SceneObject::Create("Rope")->AddComponent<LineRenderer>();
  // The line has two points, so 0 and 1 are valid: -1 is just below the range, 2 just past its end
  // and 100 far outside.
  for (int index : {-1, 2, 100}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(line->SetPosition(index, Vector3(1, 1, 1)), IndexOutOfRangeException);
    EXPECT_THROW((void)line->GetPosition(index), IndexOutOfRangeException);
  }
  // A negative count is refused with a different exception from a bad index, and before the points
  // are touched.
  EXPECT_THROW(line->set_positionCount(-1), ArgumentOutOfRangeException);
  EXPECT_EQ(line->positionCount(), 2);
  // (0, 0, 1) is the default second point. The refused writes carried (1, 1, 1), so one that
  // slipped through to this point would show here.
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 1)) << "a refused call changes nothing";
}

}  // namespace
}  // namespace tv::platform::testing
