// Instantiate copies authored fields through the codecs: references into the
// copied tree follow the clone, others stay, run-time fields start fresh.
#include "platform/engine/instantiate.hpp"
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {
namespace {

// Loads prefabs and data assets from JSON, clones them with Instantiate and checks where each
// copied field ends up. The constructor registers a small fan prefab whose fields refer to its own
// root, child, component and transform, so one clone exercises the different kinds of reference.
// Hooks are noted in a journal that Take() returns and empties; a bare Take() throws away the
// setup's entries so that the next check sees the clone's hooks alone.
class InstantiateFieldsTest : public LoaderTest {
 protected:
  InstantiateFieldsTest() {
    Add("texts/motto.txt", "keep moving");
    // Ids are local to the file: 1 is the fan, 2 its Gadget, 3 the child Blade and 4 the Blade's
    // Gadget. "target" and "anchor" both name id 3, yet the first resolves to the object and the
    // second to its transform, according to the type of the field.
    Add("prefabs/Fan.prefab.json", R"({"objects": [{"id": 1, "name": "Fan", "active": true,
        "components": [{"id": 2, "type": "Gadget", "fields": {
            "count": 3, "label": "fan", "offset": [1, 2, 3], "tint": [1, 0, 0, 1],
            "target": {"ref": 3}, "peer": {"ref": 4}, "anchor": {"ref": 3},
            "list": [{"ref": 1}, {"ref": 3}, null], "text": {"asset": "texts/motto"},
            "onClick": [{"target": {"ref": 4}, "method": "Ping"}]}},
          {"type": "Tally", "fields": {"values": [1, 2, 3]}}],
        "children": [{"id": 3, "name": "Blade", "components": [{"id": 4, "type": "Gadget"}]}]}]})");
  }
};

TEST_F(InstantiateFieldsTest, ReferencesIntoTheCopyFollowItAndRunTimeFieldsStartFresh) {
  SceneObject* outside = SceneObject::Create("Outside");
  AssetRef<SceneObject> tpl = Store().Load<SceneObject>("prefabs/fan");
  ASSERT_TRUE(tpl);
  auto* original = tpl->GetComponent<Gadget>();
  // The template is changed after loading, so that the clone can be told apart from a second load
  // of the file: ticks must not travel, while the reference to an object outside the tree must.
  original->ticks = 99;
  original->spawn = AssetRef<SceneObject>(tpl);
  SceneObject* blade = tpl->GetChild(0);
  blade->GetComponent<Gadget>()->target = outside;
  EXPECT_EQ(tpl->GetComponent<Tally>()->total, 6);  // rebuilt after loading
  Take();

  SceneObject* clone = Instantiate(*tpl);
  // Tally rebuilds its total from the copied values before the first OnCreate, so creation hooks
  // can already rely on it.
  EXPECT_THAT(Take(), ElementsAre("Tally.OnAfterLoad", "Fan(Clone).OnCreate", "Fan(Clone).OnEnable", "Blade.OnCreate",
                                  "Blade.OnEnable"));
  EXPECT_EQ(clone->name(), "Fan(Clone)");
  EXPECT_FALSE(clone->IsDetached());
  EXPECT_TRUE(clone->IsActiveInHierarchy());
  auto* g = clone->GetComponent<Gadget>();
  SceneObject* cloneBlade = clone->GetChild(0);
  EXPECT_EQ(g->count, 3);
  EXPECT_EQ(g->label, "fan");
  EXPECT_EQ(g->offset, Vector3(1, 2, 3));
  EXPECT_EQ(g->ticks, 0);
  EXPECT_EQ(g->target.get(), cloneBlade);
  EXPECT_EQ(g->anchor.get(), &cloneBlade->transform());
  EXPECT_EQ(g->peer.get(), cloneBlade->GetComponent<Gadget>());
  ASSERT_EQ(g->list.size(), 3u);
  EXPECT_EQ(g->list[0].get(), clone);
  EXPECT_EQ(g->list[1].get(), cloneBlade);
  // The null entry keeps its slot, so the positions in the list stay the same.
  EXPECT_FALSE(g->list[2]);
  EXPECT_EQ(g->text.get(), original->text.get());  // assets are shared, not copied
  // An AssetRef to the template stays on the template, although a plain reference to the same
  // root, as in list[0], moves to the clone.
  EXPECT_EQ(g->spawn.get(), tpl.get());
  EXPECT_EQ(cloneBlade->GetComponent<Gadget>()->target.get(), outside);  // outside references stay
  EXPECT_EQ(clone->GetComponent<Tally>()->total, 6);
  // The original's save counter stands at 1 after one Instantiate, so copying leaves a mark on the
  // source component too.
  EXPECT_EQ(tpl->GetComponent<Tally>()->saves, 1);

  g->onClick.Invoke();
  // The event's target was re-pointed as well: the call reaches the clone's Blade, and the
  // template's Blade hears nothing.
  EXPECT_THAT(cloneBlade->GetComponent<Gadget>()->calls, ElementsAre("Ping"));
  EXPECT_THAT(blade->GetComponent<Gadget>()->calls, IsEmpty());
}

TEST_F(InstantiateFieldsTest, TheCloneKeepsTheOriginalsOwnActiveFlagAndWakesOnlyWhenActive) {
  SceneObject* live = Instantiate(*Store().Load<SceneObject>("prefabs/fan"));
  Take();
  // The child is switched off by its own flag before the root is, so the copy has two separate
  // flags to carry over.
  live->GetChild(0)->SetActive(false);
  live->SetActive(false);
  Take();

  SceneObject* copy = Instantiate(*live);
  EXPECT_THAT(Take(), ElementsAre("Tally.OnAfterLoad"));  // built inactive, nothing woke
  EXPECT_EQ(copy->name(), "Fan(Clone)(Clone)");
  EXPECT_FALSE(copy->IsActiveSelf());
  EXPECT_FALSE(copy->GetChild(0)->IsActiveSelf());
  copy->SetActive(true);
  // OnCreate runs although the original had been created long before, as that state is not
  // inherited by a copy. Blade stays silent because its own flag is still off.
  EXPECT_THAT(Take(), ElementsAre("Fan(Clone)(Clone).OnCreate", "Fan(Clone)(Clone).OnEnable"));
}

TEST_F(InstantiateFieldsTest, ADataObjectCloneCopiesFieldsSharesRowsAndIsEnabled) {
  // The rows point back at the table and at each other, so loading has to cope with cycles. The
  // table is the main object, and the rows live inside the same asset.
  Add("data/economy.asset.json", R"({"type": "Table", "id": 1, "fields": {"title": "economy", "rows": [{"ref": 2}, {"ref": 3}]},
      "objects": [{"id": 2, "type": "Row", "name": "a", "fields": {"value": 1, "table": {"ref": 1}, "next": {"ref": 3}}},
                  {"id": 3, "type": "Row", "name": "b", "fields": {"value": 2, "table": {"ref": 1}}}]})");
  AssetRef<Table> table = Store().Load<Table>("data/economy");
  // The table's after-load hook comes first, then the enable hooks, the main object ahead of its
  // rows.
  EXPECT_THAT(Take(), ElementsAre("Table.OnAfterLoad", "economy.OnEnable", "a.OnEnable", "b.OnEnable"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rows.size(), 2u);
  EXPECT_EQ(table->indexed, 2u);
  EXPECT_EQ(table->rows[0]->next.get(), table->rows[1].get());
  EXPECT_EQ(table->rows[1]->table.get(), table.get());
  EXPECT_EQ(table->rows[0]->name(), "a");
  const LoadedAsset* owner = Store().Owner(*table->rows[1]);
  ASSERT_NE(owner, nullptr);
  // A row has no asset of its own; its owner is the asset whose main object is the table.
  EXPECT_EQ(owner->main.get(), table.get());
  EXPECT_EQ(Store().LoadAll<Row>("data").size(), 2u);

  AssetRef<Table> copy = Instantiate(*table);
  // Only the table is cloned, so no row hook appears. The shared rows still refer to the original
  // table, not to the copy.
  EXPECT_THAT(Take(), ElementsAre("Table.OnAfterLoad", "economy(Clone).OnEnable"));
  EXPECT_EQ(copy->title, "economy");
  EXPECT_EQ(copy->rows[0].get(), table->rows[0].get());
  EXPECT_EQ(copy->indexed, 2u);

  AssetRef<DataObject> made = DataObject::CreateInstance(TypeOf<Row>());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsEnabled());
  // Gadget is a component, so creating it as a data object is refused with an exception instead of
  // a null result.
  EXPECT_THROW_KIND_MSG(DataObject::CreateInstance(TypeOf<Gadget>()), ArgumentException,
                        "The type 'Tests.Gadget' is not a concrete data object.");
}

}  // namespace
}  // namespace tv::platform::testing
