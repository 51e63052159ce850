// Container nodes: cloning and removing cells, finding their members, the
// list's flags and live containers, the list order and the count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Works on an asset without a UI manager, so the fixture's helpers stand in for the manager's
// steps: file template nodes, clone a list's element, add the clone to the list, and take both
// away again. Lists and orders carry modified marks that are cleared by being read, so the order
// of the checks matters: a helper that looks at a list also uses up its pending mark. Cell
// populators sit on top of this and move their element populators from the template's members to
// those of a clone.
class ContainerTest : public platform::testing::EngineFixture {
 protected:
  ContainerTest() : asset(UiDataStorageAsset::Create()) {}

  // Ids need not be unique; several tests file nodes under the same id to show whether a lookup
  // goes by identifier, by kind or by the node itself.
  template <class T>
  platform::AssetRef<T> Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  // What the UI manager does to clone a list's element.
  platform::AssetRef<UiDataStorageNodeCell> Clone(UiDataStorageNodeList& list, const std::string& id,
                                                  bool disabled = false) {
    // Collects the pairs of template node and clone for this one cloning; a new map per clone
    // keeps rows from being linked to one another.
    UiDataStorageNode::ReferenceMap map;
    auto clone = asset->AddNode<UiDataStorageNodeCell>(map, *list.element, id);
    // AddNode records the members but not the outer cell, so its own pair is added here, before
    // the remapping that may need it.
    map.AddMapping(*list.element, *clone);
    list.AddNode(*clone, disabled);
    // Comes last because a reference can be re-pointed only once its target's pair is in the map.
    clone->RemapReferences(map);
    return clone;
  }
  // The list lets go first, while the node is certain to exist; removing it from the asset also
  // destroys a cell's cloned members.
  void Remove(UiDataStorageNodeList& list, UiDataStorageNode& node) {
    list.RemoveNode(node);
    asset->RemoveNode(node.GetType(), node);
  }
  // Ignores the answer, since the sequence is handed out whether or not it changed. The call still
  // clears the list's mark, so check ListDirty before Live when both matter.
  static std::vector<UiDataStorageNode*> Live(UiDataStorageNodeList& list) {
    const UiDataStorageNodeList::NodeSequence* sequence = nullptr;
    list.AcquireModifiedList(sequence);
    std::vector<UiDataStorageNode*> nodes;
    for (const auto& entry : *sequence) nodes.push_back(entry.get());
    return nodes;
  }
  // Reading clears the mark: after one change the first call gives true and the next false.
  static bool ListDirty(UiDataStorageNodeList& list) {
    const UiDataStorageNodeList::NodeSequence* sequence = nullptr;
    return list.AcquireModifiedList(sequence);
  }
  // The disabled set has a mark of its own, independent of the list's.
  static bool DisabledDirty(UiDataStorageNodeList& list) {
    const UiDataStorageNodeList::NodeSet* set = nullptr;
    return list.AcquireModifiedDisableMap(set);
  }

  platform::AssetRef<UiDataStorageAsset> asset;
};

// A row: a title text, an icon image, a selector whose reference list names
// the title, and a text whose substitution source lies outside the row.
// (Raw texts: localised ones need a UI manager to initialise.)
struct Row {
  platform::AssetRef<UiDataStorageNodeCell> cell;
  platform::AssetRef<UiDataStorageNodeRawText> title;
  platform::AssetRef<UiDataStorageNodeImage> icon;
  platform::AssetRef<UiDataStorageNodeSelectorGeneric> look;
  platform::AssetRef<UiDataStorageNodeRawText> caption;
};

TEST_F(ContainerTest, CloningACellClonesItsMembersAndRepointsReferencesAmongThem) {
  auto outside = Node<UiDataStorageNodeStringValue>("player");
  Row row{Node<UiDataStorageNodeCell>("row"), Node<UiDataStorageNodeRawText>("title"),
          Node<UiDataStorageNodeImage>("icon"), Node<UiDataStorageNodeSelectorGeneric>("look"),
          Node<UiDataStorageNodeRawText>("caption")};
  // Both ends of this reference lie inside the row, so in a clone it must lead to the cloned
  // title.
  row.look->referenceList.emplace_back(row.title.get());
  // The target is not a component of the row, so clones must go on sharing it.
  row.caption->substitutionList.emplace_back(outside.get());
  for (UiDataStorageNode* member : std::vector<UiDataStorageNode*>{row.title.get(), row.icon.get(), row.look.get(),
                                                                    row.caption.get()}) {
    row.cell->components.emplace_back(member);
  }
  auto list = Node<UiDataStorageNodeList>("rows");
  list->element = platform::Ref<UiDataStorageNode>(row.cell.get());
  asset->Initialise(nullptr);
  // Taken after the templates are filed, so later differences count cloned nodes alone.
  const std::size_t before = asset->UiDataStorage().size();

  auto clone = Clone(*list, "7");
  // Five more nodes: the cell and its four members.
  EXPECT_EQ(asset->UiDataStorage().size(), before + 5);
  EXPECT_EQ(clone->customIdentifier, "7");
  ASSERT_EQ(clone->components.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // A clone is a different object that keeps the template's identifier; the custom identifier is
    // what tells rows apart.
    EXPECT_NE(clone->components[i].get(), row.cell->components[i].get()) << i;
    EXPECT_EQ(clone->components[i]->customIdentifier, "7") << i;
    EXPECT_EQ(clone->components[i]->identifier, row.cell->components[i]->identifier) << i;
  }
  // Passing the template's node finds its counterpart in the clone, because the match goes by
  // identifier and kind and not by address.
  auto* title = clone->FindNode<UiDataStorageNodeRawText>(row.title.get());
  auto* look = clone->FindNode<UiDataStorageNodeSelectorGeneric>(row.look.get());
  auto* caption = clone->FindNode<UiDataStorageNodeRawText>(row.caption.get());
  ASSERT_NE(title, nullptr);
  ASSERT_NE(look, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(title->GetDisplayName(), "title[7]");
  EXPECT_EQ(look->referenceList[0].get(), title);                 // inside the row: the clone
  EXPECT_EQ(caption->substitutionList[0].get(), outside.get());  // outside: the shared node
  // The template is untouched.
  EXPECT_EQ(row.cell->components[0].get(), row.title.get());
  EXPECT_EQ(row.look->referenceList[0].get(), row.title.get());

  // Every row has its own nodes.
  auto second = Clone(*list, "8");
  // Both rows come from the same template, so sharing a member here would make one row's text show
  // in the other.
  EXPECT_NE(second->FirstComponent<UiDataStorageNodeRawText>(), clone->FirstComponent<UiDataStorageNodeRawText>());
  EXPECT_EQ(second->FirstImage()->customIdentifier, "8");
  EXPECT_THAT(Live(*list), ElementsAre(clone.get(), second.get()));

  // Removing a row takes its members with it and leaves the other row whole.
  platform::Ref<UiDataStorageNode> goneTitle(title);
  // The plain pointers title, look and caption must not be used after this. goneTitle can still be
  // tested, since a Ref turns false once its object is destroyed.
  Remove(*list, *clone);
  EXPECT_FALSE(goneTitle);
  // Two rows added ten nodes and one removal took five, which leaves the second row's five.
  EXPECT_EQ(asset->UiDataStorage().size(), before + 5);
  EXPECT_THAT(Live(*list), ElementsAre(second.get()));
  // The surviving row's selector must still lead to its own title, untouched by the removal of its
  // sibling.
  EXPECT_EQ(second->FindNode<UiDataStorageNodeSelectorGeneric>(row.look.get())->referenceList[0].get(),
            second->FirstComponent<UiDataStorageNodeRawText>());
  Remove(*list, *second);
  EXPECT_EQ(asset->UiDataStorage().size(), before);
  EXPECT_THAT(Live(*list), IsEmpty());
}

TEST_F(ContainerTest, NestedCellsCloneTheirOwnMembersFirst) {
  auto badge = Node<UiDataStorageNodeCell>("badge");
  auto badgeText = Node<UiDataStorageNodeRawText>("badgeText");
  auto badgeLook = Node<UiDataStorageNodeSelectorGeneric>("badgeLook");
  badge->components.emplace_back(badgeText.get());
  badge->components.emplace_back(badgeLook.get());
  auto title = Node<UiDataStorageNodeRawText>("title");
  badgeLook->referenceList.emplace_back(title.get());  // a member of the outer cell
  auto row = Node<UiDataStorageNodeCell>("row");
  row->components.emplace_back(title.get());
  row->components.emplace_back(badge.get());
  auto list = Node<UiDataStorageNodeList>("rows");
  list->element = platform::Ref<UiDataStorageNode>(row.get());
  asset->Initialise(nullptr);

  // Uses the map directly instead of the Clone helper, so that its contents can be examined
  // afterwards.
  UiDataStorageNode::ReferenceMap map;
  auto clone = asset->AddNode<UiDataStorageNodeCell>(map, *row, "1");
  auto* badgeClone = clone->FirstComponent<UiDataStorageNodeCell>();
  ASSERT_NE(badgeClone, nullptr);
  EXPECT_NE(badgeClone, badge.get());
  auto* lookClone = badgeClone->FindNode<UiDataStorageNodeSelectorGeneric>(badgeLook.get());
  ASSERT_NE(lookClone, nullptr);
  // The outer cell's pass re-points what the inner pass could not know yet.
  EXPECT_EQ(lookClone->referenceList[0].get(), clone->FirstComponent<UiDataStorageNodeRawText>());
  auto remapped = map.RemappedNodes();
  // Four entries for title, badge text, badge selector and badge. The outer row is absent because
  // recording it is left to the caller.
  ASSERT_EQ(remapped.size(), 4u);
  EXPECT_EQ(remapped[0], clone->FirstComponent<UiDataStorageNodeRawText>());
  // The badge's members come before the badge itself, which shows that a nested cell is recorded
  // once its contents have been cloned.
  EXPECT_EQ(remapped[1], badgeClone->FirstComponent<UiDataStorageNodeRawText>());
  EXPECT_EQ(remapped[2], lookClone);
  EXPECT_EQ(remapped[3], badgeClone);
  // The custom identifier given for the row reaches members of the nested cell as well.
  EXPECT_EQ(lookClone->customIdentifier, "1");
}

TEST_F(ContainerTest, FindingMembers) {
  auto cell = Node<UiDataStorageNodeCell>("cell");
  auto first = Node<UiDataStorageNodeText>("name");
  auto twin = Node<UiDataStorageNodeText>("name");
  auto raw = Node<UiDataStorageNodeRawText>("raw");
  auto image = Node<UiDataStorageNodeImage>("name");
  // Searches follow this component order, not the order of creation. The image comes first and
  // shares the identifier of two texts, so a lookup has to check the kind too.
  cell->components.emplace_back(image.get());
  cell->components.emplace_back(first.get());
  cell->components.emplace_back(raw.get());
  cell->components.emplace_back(twin.get());
  auto stranger = Node<UiDataStorageNodeSelectorGeneric>("name");  // any node with the identifier

  // Two texts match; the earlier component wins.
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeText>(stranger.get()), first.get());
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeImage>(stranger.get()), image.get());
  // A null node finds nothing here, whereas the deprecated FindNodes overload below takes null as
  // no filter at all.
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeText>(nullptr), nullptr);
  // The node passed in is just a source of the identifier. It is not a component, so it is not
  // returned even though its kind and identifier fit.
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeSelectorGeneric>(stranger.get()), nullptr);
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeText>(raw.get()), nullptr);  // kind matches, identifier not
  // A kind finds the kinds that derive from it.
  EXPECT_EQ(cell->FindNode<UiDataStorageNodeTextCommon>(raw.get()), raw.get());
  EXPECT_THAT(cell->FindNodes<UiDataStorageNodeTextCommon>(), ElementsAre(first.get(), raw.get(), twin.get()));
  EXPECT_THAT(cell->FindNodes<UiDataStorageNodeSelector>(), IsEmpty());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The warning is silenced around these two calls because they exercise the deprecated overload
  // on purpose. The filter drops the raw text, whose identifier differs.
  EXPECT_THAT(cell->FindNodes<UiDataStorageNodeTextCommon>(stranger.get()), ElementsAre(first.get(), twin.get()));
  EXPECT_THAT(cell->FindNodes<UiDataStorageNodeTextCommon>(nullptr), ElementsAre(first.get(), raw.get(), twin.get()));
#pragma GCC diagnostic pop
  EXPECT_EQ(cell->FirstComponent<UiDataStorageNodeTextCommon>(), first.get());
  EXPECT_EQ(cell->FirstText(), first.get());
  EXPECT_EQ(cell->FirstImage(), image.get());
  EXPECT_EQ(cell->FirstComponent<UiDataStorageNodeCell>(), nullptr);
  // A destroyed member is passed over.
  platform::DestroyNow(first.get());
  // The entry of the destroyed text is still in the component list, so searches have to test an
  // entry before using it.
  EXPECT_EQ(cell->FirstText(), twin.get());
}

TEST_F(ContainerTest, ListFlagsAndDisabledSet) {
  auto list = Node<UiDataStorageNodeList>("rows");
  auto a = Node<UiDataStorageNodeText>("a");
  auto b = Node<UiDataStorageNodeText>("b");
  EXPECT_FALSE(ListDirty(*list));
  EXPECT_FALSE(DisabledDirty(*list));

  // Adding marks the disabled set dirty although it did not change.
  list->AddNode(*a, false);
  // Asked twice in a row: the first read reports the mark and the second shows that reading
  // cleared it.
  EXPECT_TRUE(DisabledDirty(*list));
  EXPECT_FALSE(DisabledDirty(*list));
  EXPECT_TRUE(ListDirty(*list));
  EXPECT_FALSE(ListDirty(*list));
  EXPECT_EQ(list->Count(), 1);

  // The return value tells whether the disabled set changed; without a change no mark is left
  // either.
  EXPECT_FALSE(list->EnableNode(*b));  // never disabled: nothing marked
  EXPECT_FALSE(DisabledDirty(*list));
  EXPECT_TRUE(list->DisableNode(*b));  // not an element: still taken
  // Already in the set, so the answer is false. The mark checked next still stems from the first
  // call.
  EXPECT_FALSE(list->DisableNode(*b));
  EXPECT_TRUE(DisabledDirty(*list));
  EXPECT_TRUE(list->EnableNode(*b));
  EXPECT_TRUE(DisabledDirty(*list));

  list->AddNode(*b, true);
  EXPECT_TRUE(list->IsDisabled(*b));
  const UiDataStorageNodeList::NodeSet* set = nullptr;
  EXPECT_TRUE(list->AcquireModifiedDisableMap(set));
  // Holds b alone, since a was added as enabled.
  EXPECT_EQ(set->size(), 1u);
  // The live set itself: later changes show through.
  list->DisableNode(*a);
  // The pointer taken before now shows a second entry, so a caller that needs a snapshot must copy
  // the set.
  EXPECT_EQ(set->size(), 2u);
  // Clears both marks, so that those checked below can come only from the removal.
  ListDirty(*list);
  DisabledDirty(*list);

  // Removing a disabled element takes it out of the set too.
  list->RemoveNode(*b);
  EXPECT_FALSE(list->IsDisabled(*b));
  EXPECT_TRUE(DisabledDirty(*list));
  EXPECT_TRUE(ListDirty(*list));
  EXPECT_THAT(Live(*list), ElementsAre(a.get()));

  // Removing a node that is no element changes nothing but marks the list.
  list->RemoveNode(*b);
  // The list is marked even though nothing was removed, so a mark means the list may have changed,
  // not that it did.
  EXPECT_TRUE(ListDirty(*list));
  EXPECT_FALSE(DisabledDirty(*list));
  EXPECT_EQ(list->Count(), 1);

  // a was disabled above, so this must empty the disabled set as well as the list and mark both.
  list->RemoveAll();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(list->IsDisabled(*a));
  EXPECT_TRUE(ListDirty(*list));
  EXPECT_TRUE(DisabledDirty(*list));
}

TEST_F(ContainerTest, ListKeepsItsOrderInStep) {
  auto list = Node<UiDataStorageNodeList>("rows");
  auto order = Node<UiDataStorageNodeListOrder>("order");
  // Attached before the first element is added, so that the order receives the additions from the
  // start.
  list->order = platform::Ref<UiDataStorageNodeListOrder>(order.get());
  auto a = Node<UiDataStorageNodeText>("a");
  auto b = Node<UiDataStorageNodeText>("b");
  auto c = Node<UiDataStorageNodeText>("c");

  list->AddNode(*a, false);
  list->AddNode(*b, true);
  list->AddNode(*a, false);  // twice
  list->AddNode(*c, false);
  EXPECT_TRUE(order->AcquireModified());
  EXPECT_FALSE(order->AcquireModified());
  // The additions were a, b, a, c. The repeated a takes a place of its own and the disabled b
  // counts too, which puts c at index 3.
  EXPECT_EQ(order->GetIndex(*c), 3);

  // Only the first occurrence goes, from the sequence and from the order.
  list->RemoveNode(*a);
  // Taking the first a from a, b, a, c leaves b, a, c, so a moves to index 1 and b to 0.
  EXPECT_THAT(Live(*list), ElementsAre(b.get(), a.get(), c.get()));
  EXPECT_EQ(order->GetIndex(*a), 1);
  EXPECT_EQ(order->GetIndex(*b), 0);
  EXPECT_TRUE(order->AcquireModified());

  // A disabled element leaves the set and the order.
  list->RemoveNode(*b);
  // A node that is not in the order has index -1.
  EXPECT_EQ(order->GetIndex(*b), -1);
  EXPECT_FALSE(list->IsDisabled(*b));

  list->RemoveAll();
  EXPECT_TRUE(order->NodeList().empty());
  EXPECT_TRUE(order->AcquireModified());
  // The elements stay in the asset.
  EXPECT_TRUE(platform::Ref<UiDataStorageNode>(a.get()));
}

TEST_F(ContainerTest, ListOrder) {
  auto order = Node<UiDataStorageNodeListOrder>("order");
  std::vector<platform::AssetRef<UiDataStorageNodeCount>> nodes;
  // The value 1 appears twice, so the sort also has to cope with equal elements.
  for (int value : {5, 1, 4, 1, 3, 9, 2}) {
    // All seven share one identifier, so GetIndex can tell them apart only by the node itself.
    nodes.push_back(Node<UiDataStorageNodeCount>("n"));
    // No count is assigned, so Count() falls back to this default and yields the sort key.
    nodes.back()->defaultValue = value;
    order->AddNode(*nodes.back());
  }
  auto outsider = Node<UiDataStorageNodeCount>("x");
  EXPECT_EQ(order->GetIndex(*outsider), -1);
  EXPECT_EQ(order->GetIndex(*nodes[2]), 2);
  order->RemoveNode(*outsider);  // not there: still marked
  // Uses up the mark left by the additions and the first removal, so the mark checked below comes
  // from the second removal alone.
  order->AcquireModified();
  order->RemoveNode(*outsider);
  EXPECT_TRUE(order->AcquireModified());

  // The unchecked cast holds because this order contains count nodes only.
  const auto count = [](UiDataStorageNode* n) { return static_cast<UiDataStorageNodeCount*>(n)->Count(); };
  // The comparison has three outcomes: a negative result puts x before y. Subtracting suits these
  // small values; far apart ones could overflow an int.
  order->Sort([&](UiDataStorageNode* x, UiDataStorageNode* y) { return count(x) - count(y); });
  std::vector<int> sorted;
  for (const auto& entry : order->NodeList()) sorted.push_back(count(entry.get()));
  EXPECT_THAT(sorted, ElementsAre(1, 1, 2, 3, 4, 5, 9));
  EXPECT_TRUE(order->AcquireModified());
  // nodes[5] carries 9, the largest of the seven values, so it ends at the last index.
  EXPECT_EQ(order->GetIndex(*nodes[5]), 6);

  // A comparison that answers at random still leaves every node in the order once.
  unsigned seed = 7;
  // Such answers contradict one another, which std::sort does not allow of a comparison. The
  // order's Sort has to end without losing or doubling a node even so.
  order->Sort([&](UiDataStorageNode*, UiDataStorageNode*) {
    // Unsigned arithmetic wraps by definition, and the fixed start value gives the same sequence
    // in each run, so a failure can be repeated.
    seed = seed * 1103515245u + 12345u;
    // The remainder is 0, 1 or 2, so the answer is -1, 0 or 1.
    return static_cast<int>((seed >> 16) % 3) - 1;
  });
  ASSERT_EQ(order->NodeList().size(), nodes.size());
  for (const auto& node : nodes) EXPECT_NE(order->GetIndex(*node), -1);

  const UiDataStorageNodeListOrder::Comparer comparer(
      [](UiDataStorageNode*, UiDataStorageNode*) { return -2; });
  // Compare passes the number through unchanged, while the call operator turns it into less-than:
  // -2 is negative, so it gives true. The nulls do no harm because this comparison never looks at
  // its arguments.
  EXPECT_EQ(comparer.Compare(nullptr, nullptr), -2);
  EXPECT_TRUE(comparer(nullptr, nullptr));
}

TEST_F(ContainerTest, CountFallsBackToItsDefaultUntilSet) {
  auto count = Node<UiDataStorageNodeCount>("count");
  count->defaultValue = 5;
  EXPECT_EQ(count->Count(), 5);
  // The overload with an argument assigns the count, and from then on the default no longer
  // matters, even when it changes as it does below.
  count->Count(3);
  EXPECT_EQ(count->Count(), 3);
  count->defaultValue = 9;
  EXPECT_EQ(count->Count(), 3);
  count->Count(0);
  EXPECT_EQ(count->Count(), 0);  // assigned 0 is not the default

  // A referenced value node counts as assigned.
  auto shared = Node<UiDataStorageNodeIntegerValue>("shared");
  shared->used = false;  // a value node that holds no value
  auto other = Node<UiDataStorageNodeCount>("other");
  other->defaultValue = 1;
  // The count now reads through to the shared node, which holds no value yet, so the default of 1
  // still applies.
  other->countValue.referenceValue = platform::Ref<UiDataStorageNodeIntegerValue>(shared.get());
  EXPECT_EQ(other->Count(), 1);
  // Giving the shared node a value is enough for the count to become 12; the count node itself is
  // not touched.
  shared->Override(12);
  EXPECT_EQ(other->Count(), 12);
}

// An element populator of a row widget: bound to any node.
class BindingPopulator : public UiPopulator {
 public:
  // Public so that a test can bind it directly, which leaves the registered counter at 0.
  platform::AssetRef<UiDataStorageNode> node;
  int registered = 0;
  UiDataStorageNode* Node() const override { return node.get(); }
  void Register(UiDataStorageNode* other) override {
    ++registered;
    // Binding with the base node type accepts any kind of node, so a cell populator can hand over
    // whichever member it finds.
    node = BindNode<UiDataStorageNode>(other);
  }

 protected:
  // Ready only while a node is bound.
  bool Setup() override { return static_cast<bool>(node); }
  void Refresh() override {}
};

// Supplies just the overrides needed to create an instance; Register and Node come from the base
// class and are what the test exercises.
class StateSelectorPopulator : public UiSelectorPopulator {
 public:
  void Dereference(const SceneObjectSet&, const ComponentSet&) override {}

 protected:
  void Refresh() override {}
};

TEST_F(ContainerTest, ACellPopulatorRebindsItsElementsToTheClonedMembers) {
  auto title = Node<UiDataStorageNodeRawText>("title");
  auto icon = Node<UiDataStorageNodeImage>("icon");
  auto iconTwin = Node<UiDataStorageNodeRawText>("icon");  // same identifier, later: never chosen
  auto cell = Node<UiDataStorageNodeCell>("row");
  for (UiDataStorageNode* member : std::vector<UiDataStorageNode*>{title.get(), icon.get(), iconTwin.get()}) {
    cell->components.emplace_back(member);
  }
  auto stranger = Node<UiDataStorageNodeRawText>("stranger");  // matches no member
  auto list = Node<UiDataStorageNodeList>("rows");
  list->element = platform::Ref<UiDataStorageNode>(cell.get());
  asset->Initialise(nullptr);
  auto clone = Clone(*list, "7");

  auto* widget = platform::SceneObject::Create("Row");
  auto* titlePopulator = widget->AddComponent<BindingPopulator>();
  auto* iconPopulator = widget->AddComponent<BindingPopulator>();
  auto* strangerPopulator = widget->AddComponent<BindingPopulator>();
  auto* unbound = widget->AddComponent<BindingPopulator>();
  // Starts the widget out bound to template nodes; these bindings tell the cell populator which
  // members to look for.
  titlePopulator->node = title;
  iconPopulator->node = icon;
  strangerPopulator->node = stranger;
  auto* populator = widget->AddComponent<UiCellPopulator>();
  for (UiPopulator* p : std::vector<UiPopulator*>{titlePopulator, iconPopulator, strangerPopulator, unbound}) {
    populator->cellElementList.emplace_back(p);
  }
  populator->cellElementList.emplace_back();  // an empty entry

  // Goes through the element list, takes the node an element is bound to, looks up its counterpart
  // in the clone and registers that. Unbound elements and the empty entry have nothing to look up
  // and must be passed over.
  populator->Register(clone.get());
  EXPECT_EQ(populator->Node(), clone.get());
  EXPECT_EQ(titlePopulator->Node(), clone->components[0].get());
  EXPECT_EQ(iconPopulator->Node(), clone->components[1].get());  // the first of equal identifier
  EXPECT_EQ(strangerPopulator->Node(), stranger.get());          // no match: kept
  // The counter shows that Register was not called at all, rather than called with the same node
  // again.
  EXPECT_EQ(strangerPopulator->registered, 0);
  EXPECT_EQ(unbound->Node(), nullptr);
  EXPECT_EQ(unbound->registered, 0);

  // Only a cell can be bound; the binding stays.
  EXPECT_THROW(populator->Register(title.get()), InvalidCastException);
  // Null is refused with a different exception from a wrong kind, and neither attempt may disturb
  // the binding.
  EXPECT_THROW(populator->Register(nullptr), NullReferenceException);
  EXPECT_EQ(populator->Node(), clone.get());

  // As a scroll target.
  EXPECT_EQ(populator->Id(), "7");
  // The position is the local one, and just x and y are compared; the z of 9 plays no part.
  widget->transform().set_localPosition(platform::Vector3(3, -4, 9));
  EXPECT_EQ(populator->Position().x, 3);
  EXPECT_EQ(populator->Position().y, -4);
  EXPECT_TRUE(populator->Active());
  // Active needs both the component enabled and its scene object active, so the two are switched
  // off in turn.
  populator->set_enabled(false);
  EXPECT_FALSE(populator->Active());
  populator->set_enabled(true);
  widget->SetActive(false);
  EXPECT_FALSE(populator->Active());
  populator->Register(cell.get());
  EXPECT_EQ(populator->Id(), "");  // the template has no custom identifier
}

TEST_F(ContainerTest, DereferenceDropsDoomedElementPopulators) {
  auto* widget = platform::SceneObject::Create("Row");
  auto* populator = widget->AddComponent<UiCellPopulator>();
  BindingPopulator* a = widget->AddComponent<BindingPopulator>();
  BindingPopulator* b = widget->AddComponent<BindingPopulator>();
  BindingPopulator* c = widget->AddComponent<BindingPopulator>();
  BindingPopulator* x = widget->AddComponent<BindingPopulator>();
  struct Case {
    std::vector<UiPopulator*> list;
    UiCellPopulator::PopulatorSet doomed;
    std::vector<UiPopulator*> expected;
  };
  // The survivors keep their relative order, and repeats collapse even when nothing is doomed. For
  // {b, a, b, c} with a doomed, the first b stays, a goes, the second b is a repeat and c stays,
  // giving {b, c}. The x in some sets is never listed and must have no effect.
  const std::vector<Case> cases = {
      {{a, b, c}, {}, {a, b, c}},
      {{a, b, c}, {x}, {a, b, c}},
      {{a, b, c}, {b}, {a, c}},
      {{a, b, c}, {a, c, x}, {b}},
      {{a, b, c}, {a, b, c}, {}},
      {{a, b, a, c}, {}, {a, b, c}},  // listed twice: kept once, at its first place
      {{b, a, b, c}, {a}, {b, c}},
      {{}, {a}, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One populator serves all the cases, so leftovers of the previous one are cleared first.
    populator->cellElementList.clear();
    for (UiPopulator* p : cases[i].list) populator->cellElementList.emplace_back(p);
    populator->Dereference(cases[i].doomed);
    std::vector<UiPopulator*> left;
    for (const auto& entry : populator->cellElementList) left.push_back(entry.get());
    EXPECT_EQ(left, cases[i].expected) << "case " << i;
  }
}

TEST_F(ContainerTest, SelectorPopulatorsBindSelectorsOnly) {
  auto selector = Node<UiDataStorageNodeSelectorGeneric>("look");
  auto other = Node<UiDataStorageNodeSelectorIndex>("tier");
  auto text = Node<UiDataStorageNodeRawText>("title");
  auto* populator = platform::SceneObject::Create("Look")->AddComponent<StateSelectorPopulator>();
  populator->Register(selector.get());
  EXPECT_EQ(populator->Node(), selector.get());
  // The refused node must not replace the existing binding, which the next line checks.
  EXPECT_THROW(populator->Register(text.get()), InvalidCastException);
  EXPECT_EQ(populator->Node(), selector.get());
  populator->Register(other.get());  // any selector kind
  EXPECT_EQ(populator->Node(), other.get());
  // Null releases the binding here, unlike a cell populator, which throws on it.
  populator->Register(nullptr);
  EXPECT_EQ(populator->Node(), nullptr);
}

}  // namespace
}  // namespace tv::ui::testing
