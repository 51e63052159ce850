// The template's node kinds as authored trees name them: the main menu's
// sprite look-ups, the selector kinds' states, panel data found through a
// panel, the load check over panel data references; and the scene
// components: the platform splash selector and the publisher helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/expect_throw.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/data/marisk_helper.hpp"
#include "template/tests/template_fixture.hpp"
#include "template/ui/platform_splash_selector.hpp"
#include "template/ui/template_panel_data.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Writes a UI data tree: nodes filed by kind, in the order added.
class TreeWriter {
 public:
  // Adds a node and answers its object id; `fields` is JSON members after the identifier.
  int Add(const std::string& kind, const std::string& identifier, const std::string& fields = {}) {
    // Both Add functions draw from this one counter, so ids are unique in the tree: the first node
    // gets 2, the next 3, filed or not.
    const int id = next_++;
    // The groups sit in a vector and are searched by kind rather than kept in a map, so the
    // entries are written in the order in which their kinds first appeared.
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.first == kind; });
    const std::string ref = R"({"ref": )" + std::to_string(id) + "}";
    if (group == groups_.end()) {
      groups_.emplace_back(kind, ref);
    } else {
      // A kind already seen gets no second entry; the new reference joins its list. Two nodes of a
      // kind with ids 2 and 5 give the list {"ref": 2}, {"ref": 5}.
      group->second += ", " + ref;
    }
    if (!objects_.empty()) objects_ += ",\n";
    // Strings go in without escaping, so a kind or identifier must hold no quotes or backslashes.
    // Add("K", "a", "\"x\": 1") as the first node gives {"id": 2, "type": "K", "name": "a",
    // "fields": {"identifier": "a", "x": 1}}; with empty `fields` the comma after the identifier
    // is left out too.
    objects_ += R"({"id": )" + std::to_string(id) + R"(, "type": ")" + kind + R"(", "name": ")" + identifier +
                R"(", "fields": {"identifier": ")" + identifier + "\"" + (fields.empty() ? "" : ", " + fields) + "}}";
    return id;
  }
  // An object of the file that no entry files (a stray reference's target).
  int AddUnfiled(const std::string& kind, const std::string& identifier) {
    // The id comes from the shared counter, but groups_ is left alone: Json() lists the node among
    // the objects while no entry of mapEntryList refers to it. A reference to it therefore points
    // at a real object that is not filed.
    const int id = next_++;
    if (!objects_.empty()) objects_ += ",\n";
    objects_ += R"({"id": )" + std::to_string(id) + R"(, "type": ")" + kind + R"(", "name": ")" + identifier +
                R"(", "fields": {"identifier": ")" + identifier + "\"}}";
    return id;
  }
  // Puts the two halves together: mapEntryList files references by kind, and "objects" holds the
  // nodes they point at. It changes nothing in the writer, so nodes can still be added and the
  // text made again.
  std::string Json() const {
    std::string entries;
    for (const auto& [kind, refs] : groups_) {
      if (!entries.empty()) entries += ", ";
      entries += R"({"key": ")" + kind + R"(", "value": [)" + refs + "]}";
    }
    return R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [)" + entries +
           "]}, \"objects\": [" + objects_ + "]}";
  }

 private:
  int next_ = 2;
  std::vector<std::pair<std::string, std::string>> groups_;
  std::string objects_;
};

// The same shape that TreeWriter writes into its entries, for use inside a node's fields: Ref(7)
// is {"ref": 7}.
std::string Ref(int id) { return R"({"ref": )" + std::to_string(id) + "}"; }

class PanelDataTest : public TemplateFixture {
 protected:
  // The file is stored with the ending ".asset.json" but loaded by the bare path, and it has to be
  // added before the load asks for it. When the load fails the answer tests as false, which the
  // tests on broken trees rely on.
  platform::AssetRef<ui::UiDataStorageAsset> Load(const std::string& path, const TreeWriter& tree) {
    Files().Add(path + ".asset.json", tree.Json());
    return engine().GetResources().Load<ui::UiDataStorageAsset>(path);
  }
  // Answers the first node that is a T or derives from it, and null when there is none; it does
  // not check that there is a single one. The pointer owns nothing, so the caller holds the asset
  // while using it.
  template <class T>
  T* Only(const ui::UiDataStorageAsset& asset) {
    auto rows = asset.GetDataStorageList<ui::UiDataStorageNode>();
    for (const auto& row : rows) {
      if (auto* typed = dynamic_cast<T*>(row.get())) return typed;
    }
    return nullptr;
  }
  // For trees with several nodes of a kind. T may also be a base class: asking for
  // ui::UiDataStorageNodeSelector finds a selector of whatever kind by its identifier.
  template <class T>
  T* Named(const ui::UiDataStorageAsset& asset, const std::string& identifier) {
    for (const auto& row : asset.GetDataStorageList<ui::UiDataStorageNode>()) {
      auto* typed = dynamic_cast<T*>(row.get());
      if (typed && typed->identifier == identifier) return typed;
    }
    return nullptr;
  }

  // A main menu with a sprite for every upgrade kind ("sprite_<Kind>"),
  // ornaments "trophy" twice and "Speakers", two worlds and one zone.
  platform::AssetRef<ui::UiDataStorageAsset> MainMenu() {
    TreeWriter tree;
    std::string upgrades;
    // The order matters: fields[i] is paired with the i-th name of IdleUpgrade below. If the enum
    // were reordered without this list, sprites would be filed under the wrong field and the
    // look-up test would report it.
    const std::vector<std::string> fields = {
        "inputRateSprite", "inputCapacity1Sprite", "inputCapacity2Sprite", "productSprite",
        "processingRateSprite", "processingCapacity1Sprite", "processingCapacity2Sprite", "outputRateSprite",
        "outputCapacity1Sprite", "outputCapacity2Sprite", "deliveryRateSprite", "deliveryCapacity1Sprite",
        "deliveryCapacity2Sprite"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string kind = platform::EnumNames<IdleUpgrade>()[i];
      const int id = tree.Add("UiDataStorageNodeSpriteValue", "sprite_" + kind);
      // Builds the members of the upgradeSprites record one by one, starting with
      // "inputRateSprite": {"ref": 2}. The brackets around the middle part make it a std::string
      // first, so that the separator, a plain character pointer, can be added to it.
      upgrades += (upgrades.empty() ? "" : ", ") + ("\"" + fields[i] + "\": ") + Ref(id);
    }
    // The thirteen sprites took ids 2 to 14, so this one is 15. The two trophies share a sprite
    // name but differ in identifier, which lets a test tell which of them a look-up answered.
    const int trophy1 = tree.Add("UiDataStorageNodeNamedSpriteValue", "ornament_a", R"("spriteName": "trophy")");
    const int speakers = tree.Add("UiDataStorageNodeNamedSpriteValue", "ornament_b", R"("spriteName": "Speakers")");
    const int trophy2 = tree.Add("UiDataStorageNodeNamedSpriteValue", "ornament_c", R"("spriteName": "trophy")");
    const int world0 = tree.Add("UiDataStorageNodeSpriteValue", "world_0");
    const int world1 = tree.Add("UiDataStorageNodeSpriteValue", "world_1");
    const int zone0 = tree.Add("UiDataStorageNodeSpriteValue", "zone_0");
    const int state = tree.Add("UiDataStorageNodeSelectorIdleMenuState", "menu_state", R"("state": "Worlds")");
    const int collect = tree.Add("UiDataStorageNodeButton", "collect");
    // The menu comes last because its fields need the ids handed out above. Its "levelUp" record
    // gets a collect button while "reward" is not mentioned at all, so that a test can compare an
    // authored record with an untouched one.
    tree.Add("UiDataPanelIdleMainMenu", "main_menu",
             R"("upgradeSprites": {)" + upgrades + R"(}, "ornamentSpriteList": [)" + Ref(trophy1) + ", " +
                 Ref(speakers) + ", " + Ref(trophy2) + R"(], "worldSpriteList": [)" + Ref(world0) + ", " +
                 Ref(world1) + R"(], "zoneSpriteList": [)" + Ref(zone0) + R"(], "menuStateSelector": )" + Ref(state) +
                 R"(, "levelUp": {"collectButton": )" + Ref(collect) + "}");
    return Load("ui/data/main_menu", tree);
  }
};

TEST_F(PanelDataTest, EveryUpgradeKindHasItsOwnSpriteField) {
  Start();
  auto asset = MainMenu();
  ASSERT_TRUE(asset);
  auto* menu = Only<UiDataPanelIdleMainMenu>(*asset);
  ASSERT_NE(menu, nullptr);
  // Goes by the enum's own names, so a kind added to IdleUpgrade is looked up here without a
  // change to the loop, and fails until it has a sprite in MainMenu().
  for (const std::string& kind : platform::EnumNames<IdleUpgrade>()) {
    const IdleUpgrade upgrade = platform::EnumParse<IdleUpgrade>(kind);
    ui::UiDataStorageNodeSpriteValue* sprite = menu->GetUpgradeSprite(upgrade);
    ASSERT_NE(sprite, nullptr) << kind;
    // The identifier carries the kind's name, so a look-up that answers a neighbouring field is
    // caught, not just one that answers null.
    EXPECT_EQ(sprite->identifier, "sprite_" + kind);
    // The panel's own getter and the record's must lead to the same node object, not merely to an
    // equal one.
    EXPECT_EQ(menu->upgradeSprites.GetSprite(upgrade), sprite);
  }
  // Thirteen is also the number of fields in MainMenu(); a change in the number of kinds shows up
  // here as a plain count.
  EXPECT_EQ(platform::EnumNames<IdleUpgrade>().size(), 13u);
  // The popups' records and the other node fields arrive as authored.
  ASSERT_NE(menu->levelUp.collectButton, nullptr);
  EXPECT_EQ(menu->levelUp.collectButton->identifier, "collect");
  // The tree says nothing of the reward popup, so its reference stays null.
  EXPECT_EQ(menu->reward.collectButton, nullptr);
  ASSERT_NE(menu->menuStateSelector, nullptr);
  EXPECT_EQ(menu->menuStateSelector->CurrentStateString(), "Worlds");
}

TEST_F(PanelDataTest, AValueThatIsNoUpgradeKindIsNotImplemented) {
  Start();
  // A bare record outside a tree, whose sprite references have not been filled. It sets two
  // outcomes apart: a valid kind without a sprite answers null, while a value that is no kind
  // throws.
  UiDataPanelIdleMainMenu::UpgradeSprites sprites;
  EXPECT_EQ(sprites.GetSprite(IdleUpgrade::Product), nullptr);  // an empty field is none
  // With thirteen kinds, 13 and -1 lie on either side of the valid values. The cast value appears
  // in the message as its number.
  EXPECT_THROW_KIND_MSG(sprites.GetSprite(static_cast<IdleUpgrade>(13)), NotImplementedException,
                        "Upgrade type: 13: is not yet implemented");
  EXPECT_THROW_KIND_MSG(sprites.GetSprite(static_cast<IdleUpgrade>(-1)), NotImplementedException,
                        "Upgrade type: -1: is not yet implemented");
}

TEST_F(PanelDataTest, OrnamentSpritesMatchTheirNameExactlyAndTheFirstOfTwoWins) {
  Start();
  auto asset = MainMenu();
  auto* menu = Only<UiDataPanelIdleMainMenu>(*asset);
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* id;
    const char* found;  // identifier of the entry, or none
  };
  // Besides the exact names there are near misses: another case for the first letter and a
  // trailing space. They would be found if the look-up folded case or trimmed its input. For
  // "trophy" both ornament_a and ornament_c match, and the earlier in the list is expected.
  const Case cases[] = {
      {"trophy", "ornament_a"},
      {"Speakers", "ornament_b"},
      {"speakers", nullptr},  // case matters
      {"Trophy", nullptr},
      {"trophy ", nullptr},
      {"", nullptr},
      {"mascot", nullptr},
  };
  for (const Case& c : cases) {
    UiDataStorageNodeNamedSpriteValue* sprite = menu->GetOrnamentSprite(c.id);
    if (c.found == nullptr) {
      // The look-up answers null for a name it does not know, unlike the index look-ups for worlds
      // and zones, which throw.
      EXPECT_EQ(sprite, nullptr) << c.id;
    } else {
      ASSERT_NE(sprite, nullptr) << c.id;
      EXPECT_EQ(sprite->identifier, c.found);
    }
  }
}

TEST_F(PanelDataTest, WorldAndZoneSpritesAreByIndexAndAnIndexOutsideTheListFails) {
  Start();
  auto asset = MainMenu();
  auto* menu = Only<UiDataPanelIdleMainMenu>(*asset);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetWorldSprite(0)->identifier, "world_0");
  EXPECT_EQ(menu->GetWorldSprite(1)->identifier, "world_1");
  EXPECT_EQ(menu->GetZoneSprite(0)->identifier, "zone_0");
  // Two worlds are filed, so 2 is the first index past the end and -1 the first before the
  // beginning. Both must throw; neither is clamped to the nearest world.
  for (int index : {2, -1}) {
    EXPECT_THROW(menu->GetWorldSprite(index), IndexOutOfRangeException) << index;
  }
  // The single zone has index 0, so 1 is already outside.
  EXPECT_THROW(menu->GetZoneSprite(1), IndexOutOfRangeException);
}

TEST_F(PanelDataTest, ANamedSpriteShowsItsNameInItsDisplayName) {
  Start();
  auto asset = MainMenu();
  auto* sprite = Named<UiDataStorageNodeNamedSpriteValue>(*asset, "ornament_b");
  ASSERT_NE(sprite, nullptr);
  // The display name is the node's usual one with the sprite name in round brackets after it. Once
  // a custom identifier is set, it stands in square brackets between the two.
  EXPECT_EQ(sprite->GetDisplayName(), "ornament_b (Speakers)");
  sprite->customIdentifier = "2";
  EXPECT_EQ(sprite->GetDisplayName(), "ornament_b[2] (Speakers)");
}

// A selector kind as a tree names it, what the author stored and the state string it reads back.
struct SelectorCase {
  const char* kind;
  const char* authored;  // JSON members; empty: nothing stored
  const char* state;
  // An empty list means that the names are not compared. The rows without an authored state use
  // this, since the row before them has already checked the names of the same kind.
  std::vector<std::string> names;  // the kind's state names
};

TEST_F(PanelDataTest, EverySelectorKindReadsItsAuthoredState) {
  Start();
  // Bit masks read back as the names of the set bits, joined by a bar. For the IdleMenu kind 137
  // is 128 + 8 + 1, which are bits 7, 3 and 0 and so the list's Zones, Worlds and UpgradeMenu1.
  // For IdleSettings 26 is 16 + 8 + 2 and gives Sound, Gdpr and Privacy, so there a name's place
  // in the list does not tell its bit. A single state may be authored by name or by number, as the
  // banner's 3 shows, and the unlock kind stores it under "currentState".
  const SelectorCase cases[] = {
      {"UiDataStorageNodeSelectorIdleMenuState", R"("state": "BankCollect2")", "BankCollect2",
       {"None", "UpgradeMenu1", "UpgradeMenu2", "Settings", "OfflineRewards1", "OfflineRewards2", "LevelUp1",
        "LevelUp2", "Ornaments", "Worlds", "Zones", "Reward", "Manager", "Unlocks", "Generic1", "Generic2",
        "BankCollect1", "BankCollect2"}},
      {"UiDataStorageNodeSelectorIdleMenuState", "", "None", {}},
      {"UiDataStorageNodeSelectorIdleMenu", R"("bitmask": 137)", "UpgradeMenu1|Worlds|Zones",
       {"UpgradeMenu1", "UpgradeMenu2", "Ornaments", "Worlds", "Manager", "Generic1", "Generic2", "Zones"}},
      {"UiDataStorageNodeSelectorIdleMenu", "", "", {}},
      {"UiDataStorageNodeSelectorIdleSettings", R"("bitmask": 26)", "Sound|Gdpr|Privacy",
       {"Haptic", "Sound", "Gdpr", "Privacy"}},
      {"UiDataStorageNodeSelectorIdleOfflineState", R"("state": "ManagerAdvert")", "ManagerAdvert",
       {"Normal", "ManagerAdvert", "Manager"}},
      {"UiDataStorageNodeSelectorIdleUnlock", R"("currentState": "Purchase")", "Purchase",
       {"Locked", "Purchase", "Unlocked"}},
      {"UiDataStorageNodeSelectorIdleUnlocksType", R"("state": "Ornament")", "Ornament", {"World", "Ornament"}},
      {"UiDataStorageNodeSelectorTimedAdvert", R"("state": "Speed")", "Speed", {"XP", "Income", "Speed"}},
      {"UiDataStorageNodeSelectorGdprMode", R"("state": "CcpaSettings")", "CcpaSettings",
       {"None", "Welcome", "Confirm", "Settings", "Information", "Access", "BasicWelcome", "BasicConfirm",
        "CcpaSettings"}},
      {"UiDataStorageNodeSelectorDebugMenuMode", R"("state": "Stats")", "Stats",
       {"Disabled", "DebugManager", "Console", "Stats"}},
      {"UiDataStorageNodeSelectorBannerSetting", R"("state": 3)", "Disabled", {"Default", "Bottom", "Top", "Disabled"}},
      {"UiDataStorageNodeSelectorIdleRequestType", R"("state": "Notifications")", "Notifications",
       {"Review", "Notifications"}},
      {"UiDataStorageNodeSelectorIdleTab", R"("state": "Custom")", "Custom", {"Upgrade", "Ornament", "Custom"}},
      {"UiDataStorageNodeSelectorIdleLevel", R"("bitmask": 6)", "Value|Unlock", {"Level", "Value", "Unlock"}},
  };
  TreeWriter tree;
  // Two kinds occur twice in the table, so the kind alone does not pick out a row. The row's index
  // goes into the identifier, s0, s1 and so on, and the loop below finds the node by it.
  for (std::size_t i = 0; i < std::size(cases); ++i) tree.Add(cases[i].kind, "s" + std::to_string(i), cases[i].authored);
  auto asset = Load("ui/data/selectors", tree);
  ASSERT_TRUE(asset);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const SelectorCase& c = cases[i];
    SCOPED_TRACE(std::string(c.kind) + " " + c.authored);
    // Looked up through the common selector base; the type name checked next then proves that the
    // loader made the concrete kind the tree asked for.
    auto* node = Named<ui::UiDataStorageNodeSelector>(*asset, "s" + std::to_string(i));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetType().name, c.kind);
    EXPECT_EQ(node->CurrentStateString(), c.state);
    if (!c.names.empty()) {
      EXPECT_THAT(node->StateStringList(), ElementsAreArray(c.names));
    }
  }
}

TEST_F(PanelDataTest, TheTypedSettersChangeTheStateAndSignalEverySet) {
  Start();
  // Made directly and not loaded from a tree, so the selectors in this test begin with their
  // default states.
  UiDataStorageNodeSelectorIdleMenuState menuState;
  int sets = 0;
  menuState.stateSetAction += [&] { ++sets; };
  menuState.CurrentState(idle_template_detail::MenuState::Settings);
  EXPECT_EQ(menuState.CurrentStateString(), "Settings");
  // A single-state selector signals on a set even when the value stays the same, so the count
  // reaches 2 after two equal sets.
  menuState.CurrentState(idle_template_detail::MenuState::Settings);  // unchanged, signalled again
  EXPECT_EQ(sets, 2);
  // This kind accepts a new state through its typed setter; the overload that takes a string
  // refuses even a valid state name.
  EXPECT_THROW(menuState.CurrentStateString("Worlds"), InvalidOperationException);

  UiDataStorageNodeSelectorIdleMenu layout;
  int layoutSets = 0;
  layout.stateSetAction += [&] { ++layoutSets; };
  using Layout = idle_template_detail::MenuLayout;
  // Zones comes twice on purpose: four calls, but three changes. Flag selectors differ here from
  // the single-state kind above, which signals an unchanged value as well.
  for (Layout flag : {Layout::Zones, Layout::UpgradeMenu1, Layout::Manager, Layout::Zones}) layout.SetState(flag);
  // The names follow the order of the flags and not that of the calls: Zones was set first and
  // still comes last.
  EXPECT_EQ(layout.CurrentStateString(), "UpgradeMenu1|Manager|Zones");
  EXPECT_EQ(layoutSets, 3);  // the flag already set changes nothing
  EXPECT_TRUE(layout.HasState(Layout::Manager));
  EXPECT_FALSE(layout.HasState(Layout::Worlds));

  UiDataStorageNodeSelectorIdleSettings settings;
  using Settings = idle_template_detail::SettingsLayout;
  settings.SetState(Settings::Gdpr);
  settings.SetState(Settings::Haptic);
  // The same rule in another flag kind: Gdpr was set before Haptic and reads after it.
  EXPECT_EQ(settings.CurrentStateString(), "Haptic|Gdpr");

  UiDataStorageNodeSelectorIdleUnlock unlock;
  EXPECT_EQ(unlock.CurrentStateString(), "Locked");
  // This selector's enum is nested in the class itself, where the menu's enums live in
  // idle_template_detail.
  unlock.CurrentState(UiDataStorageNodeSelectorIdleUnlock::State::Unlocked);
  EXPECT_EQ(unlock.CurrentStateString(), "Unlocked");
  // Turns a state name into its enum value; the selector stands at Unlocked at this point, so the
  // answer depends on the name and not on the current state.
  EXPECT_EQ(unlock.GetState("Purchase"), UiDataStorageNodeSelectorIdleUnlock::State::Purchase);
}

TEST_F(PanelDataTest, AnUnknownStateNameIsALoadErrorNamingTheField) {
  Start();
  TreeWriter tree;
  tree.Add("UiDataStorageNodeSelectorGdprMode", "mode", R"("state": "Sideways")");
  // Announced before the load, because the exception arises while the asset is being read.
  ExpectException("Sideways");
  auto asset = Load("ui/data/broken_selector", tree);
  EXPECT_FALSE(asset);
  // Exactly one report: the bad name is reported once and the load gives up. The assertion also
  // guards the indexing below.
  ASSERT_EQ(ReportedExceptions().size(), 1u);
  // The message has to lead an author to the place, so it must name the file as well as the field
  // and the bad value.
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("ui/data/broken_selector.asset.json"));
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("state"));
}

TEST_F(PanelDataTest, APanelDataReferenceOutsideTheTreeFailsTheLoadCheck) {
  Start();
  TreeWriter tree;
  // The button is a real object in the file but not filed in the map. The reference can thus be
  // resolved, and what fails is the check that a panel's references stay within the filed nodes.
  const int stray = tree.AddUnfiled("UiDataStorageNodeButton", "stray");
  tree.Add("UiDataPanelGdprBanner", "banner", R"("closeButton": )" + Ref(stray));
  ExpectException("closeButton");
  auto asset = Load("ui/data/stray_reference", tree);
  EXPECT_FALSE(asset);
  ASSERT_FALSE(ReportedExceptions().empty());
  // The message names the target by its identifier, which is what the author of the tree knows,
  // and not by its number.
  EXPECT_THAT(ReportedExceptions()[0], HasSubstr("refers to 'stray', which is not filed."));
}

TEST_F(PanelDataTest, AFieldOfTheWrongNodeKindIsALoadError) {
  Start();
  TreeWriter tree;
  // An enable node, despite the variable's name. It is filed properly, so the one thing wrong with
  // the reference from rootCanvas is the kind of its target.
  const int text = tree.Add("UiDataStorageNodeEnable", "not_a_canvas");
  tree.Add("UiDataPanelBusy", "busy", R"("rootCanvas": )" + Ref(text));
  ExpectException("rootCanvas");
  auto asset = Load("ui/data/wrong_kind", tree);
  EXPECT_FALSE(asset);
  EXPECT_FALSE(ReportedExceptions().empty());
}

TEST_F(PanelDataTest, EveryPanelDataKindLoadsFromATreeAndAPanelFindsIt) {
  TreeWriter tree;
  const int canvas = tree.Add("UiDataStorageNodeCanvas", "canvas");
  const int message = tree.Add("UiDataStorageNodeText", "message");
  const int mode = tree.Add("UiDataStorageNodeSelectorGdprMode", "mode", R"("state": "Welcome")");
  const int device = tree.Add("UiDataStorageNodeSelectorDevice", "device");
  // Busy and Gdpr get some of their fields and leave others out, so that the checks below can tell
  // authored values from untouched ones. The nodes they refer to are added first because their ids
  // are needed here.
  tree.Add("UiDataPanelBusy", "busy", R"("rootCanvas": )" + Ref(canvas) + R"(, "messageText": )" + Ref(message));
  tree.Add("UiDataPanelGdpr", "gdpr",
           R"("modeSelector": )" + Ref(mode) + R"(, "deviceSelector": )" + Ref(device) + R"(, "webClose": "Done")");
  // Ten kinds with nothing but an identifier: a panel data node must load with its other fields
  // left out, without tripping the check on references.
  for (const char* kind : {"UiDataPanelIdleMainMenu", "UiDataPanelIdleMainMenuExperiment", "UiDataPanelOverlay",
                           "UiDataPanelGdprBanner", "UiDataPanelInGame", "UiDataPanelBonus",
                           "UiDataPanelCrossPromotion", "UiDataPanelTips", "UiDataPanelStreak",
                           "UiDataPanelDebugMenu"}) {
    tree.Add(kind, std::string("empty_") + kind);
  }
  // Unlike in the other tests of this fixture, the data and the scene that shows it are put in
  // place before Start().
  Files().Add("ui/data/panels.asset.json", tree.Json());
  AddPanelScene("uiscene_panels", "ui/data/panels");
  Start();

  std::shared_ptr<ui::UiManager::Panel> panel;
  // The panel arrives later, through this callback. The lambda writes to the local `panel` by
  // reference, so that variable is declared first and outlives the operation.
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<ui::UiManager::Panel>>>(
      [&](const std::shared_ptr<ui::UiManager::Panel>& opened) { panel = opened; });
  Ui().Load<ui::UiManager::Panel>("uiscene_panels", operation);
  // Runs the engine until the callback has stored the panel, with a limit so that a load which
  // does not finish ends in the assertion below and not in a hang.
  engine().RunUntil([&] { return panel != nullptr; }, 1.0);
  ASSERT_NE(panel, nullptr);

  auto* busy = panel->GetPanelData<UiDataPanelBusy>();
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->rootCanvas->identifier, "canvas");
  EXPECT_EQ(busy->messageText->identifier, "message");
  // The tree gave Busy no background image, and a missing reference stays null without failing the
  // load.
  EXPECT_EQ(busy->backgroundImage, nullptr);
  auto* gdpr = panel->GetPanelData<UiDataPanelGdpr>();
  ASSERT_NE(gdpr, nullptr);
  EXPECT_EQ(gdpr->modeSelector->CurrentStateString(), "Welcome");
  // The device selector was authored without a state, so "Android" does not come from the tree.
  EXPECT_EQ(gdpr->deviceSelector->CurrentStateString(), "Android");
  // The authored title is used, while the two titles the tree leaves out keep the values the node
  // kind starts with.
  EXPECT_EQ(gdpr->webClose, "Done");
  EXPECT_EQ(gdpr->accessTitle, "Access my data");  // the defaults stay
  EXPECT_EQ(gdpr->deleteTitle, "Delete my data");
  // The tree also holds a main menu of the Experiment kind; asking for the plain kind still gives
  // one answer and does not count as ambiguous.
  EXPECT_NE(panel->GetPanelData<UiDataPanelIdleMainMenu>(), nullptr);
  EXPECT_NE(panel->GetPanelData<UiDataPanelDebugMenu>(), nullptr);
  EXPECT_NE(panel->GetPanelData<UiDataPanelStreak>(), nullptr);
  // Kinds derived from the panel data base: several match, and without an identifier that is an error.
  EXPECT_THROW(panel->GetPanelData<ui::UiDataStorageNodePanel>(), ArgumentException);
}

// ---- scene components ---------------------------------------------------------------------

class SplashSelectorTest : public TemplateFixture {
 protected:
  // A template with the objects "A" (Android), "A2" (Android), "I" (IOS), "Default"
  // and a selector linking them, plus one link without an object.
  void AddSplash() {
    // The children do not say whether they are active, so they start alike and the differences
    // seen later are the selector's doing. Two links name Android, because several objects may
    // belong to one platform, and the Windows link has no object at all.
    Files().Add("prefabs/splash.prefab.json", R"({ "objects": [ { "id": 1, "name": "Splash",
        "components": [ { "id": 2, "type": "PlatformSplashSelector", "fields": {
            "platformSplashObjectLinks": [
              { "runtimePlatform": "Android", "splashObject": { "ref": 10 } },
              { "runtimePlatform": "IOS", "splashObject": { "ref": 11 } },
              { "runtimePlatform": "Android", "splashObject": { "ref": 12 } },
              { "runtimePlatform": "Windows" } ],
            "defaultSplashObject": { "ref": 13 } } } ],
        "children": [ { "id": 10, "name": "A" }, { "id": 11, "name": "I" }, { "id": 12, "name": "A2" },
                      { "id": 13, "name": "Default" } ] } ] })");
  }
  std::vector<std::string> ActiveChildren() {
    auto tpl = engine().GetResources().Load<platform::SceneObject>("prefabs/splash");
    // The function returns a value, and the ASSERT macros work only in functions returning void.
    // Hence a soft expectation followed by an early return.
    EXPECT_TRUE(tpl);
    if (!tpl) return {};
    // The children are read right after this call without running a frame, so the selector has to
    // do its work during instantiation.
    platform::SceneObject* splash = platform::Instantiate(*tpl);
    std::vector<std::string> active;
    for (std::size_t i = 0; i < splash->transform().childCount(); ++i) {
      platform::SceneObject& child = splash->transform().GetChild(i)->sceneObject();
      // Looks at the child's own flag, whatever its parents' state. The names come out in child
      // order, A, I, A2, Default, so Android gives A before A2.
      if (child.IsActiveSelf()) active.push_back(child.name());
    }
    return active;
  }
};

TEST_F(SplashSelectorTest, OnlyTheRunningPlatformsObjectsStayOrTheDefaultWhenNoLinkNamesIt) {
  struct Case {
    platform::RuntimePlatform platform;
    std::vector<std::string> active;
  };
  const Case cases[] = {
      {platform::RuntimePlatform::Android, {"A", "A2"}},
      {platform::RuntimePlatform::IOS, {"I"}},
      {platform::RuntimePlatform::Linux, {"Default"}},
      {platform::RuntimePlatform::Windows, {}},  // a link without an object still counts as a match
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToString(c.platform));
    // Set before Restart(), so that the new engine begins with this platform. The prefab is added
    // again in each round after the restart, and the engine is destroyed at the end of the round.
    Config().device.platform = c.platform;
    Restart();
    AddSplash();
    Boot("Start");
    EXPECT_THAT(ActiveChildren(), ElementsAreArray(c.active));
    DestroyEngine();
  }
}

class PublisherHelperTest : public TemplateFixture {};

TEST_F(PublisherHelperTest, TheCrossPromotionViewFollowsThePlaceholder) {
  // The view's pivot is its centre and its size differs from the placeholder's, whose pivot is the
  // top left corner. Code that simply copied the anchored position would put the view in the wrong
  // place and be noticed.
  Files().Add("prefabs/crosspromo.prefab.json", R"({ "objects": [ { "id": 1, "name": "PromoCanvas", "rect": {},
      "components": [ { "id": 2, "type": "Canvas", "fields": { "renderMode": "ScreenSpaceOverlay" } } ],
      "children": [ { "id": 3, "name": "PromoView", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0.5, 0.5], "sizeDelta": [100, 50] } } ] } ] })");
  Files().Add("prefabs/game_canvas.prefab.json", R"({ "objects": [ { "id": 1, "name": "GameCanvas", "rect": {},
      "components": [ { "id": 2, "type": "Canvas", "fields": { "renderMode": "ScreenSpaceOverlay" } } ],
      "children": [
        { "id": 3, "name": "Placeholder", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 1],
            "anchoredPosition": [200, 600], "sizeDelta": [300, 120] } },
        { "id": 4, "name": "Promo", "components": [ { "id": 5, "type": "MariskCrossPromo", "fields": {
            "canvas": { "ref": 2 }, "rectTransform": { "ref": 3 },
            "canvasCrossPromoPrefab": { "asset": "prefabs/crosspromo" } } } ] } ] } ] })");
  Boot("Start");
  auto tpl = engine().GetResources().Load<platform::SceneObject>("prefabs/game_canvas");
  ASSERT_TRUE(tpl);
  platform::SceneObject* game = platform::Instantiate(*tpl);
  // Gives the helper time to create the promotion canvas and to place the view before its result
  // is read.
  Step(2);
  auto* promo = platform::SceneObject::FindFirstOfType<MariskHelper::MariskCrossPromo>();
  ASSERT_NE(promo, nullptr);
  ASSERT_NE(promo->mariskCrossPromo, nullptr);
  // The helper takes the first child of the canvas it created as the view to move; the canvas
  // itself stays where it is.
  EXPECT_EQ(promo->mariskCrossPromo->sceneObject().name(), "PromoView");
  auto* placeholder = dynamic_cast<platform::RectTransform*>(game->transform().GetChild(0));
  ASSERT_NE(placeholder, nullptr);
  const platform::Vector2 target = ui::RectTransformExtensions::GetScreenPosition(*placeholder, promo->canvas.get());
  // Both rectangles are measured at the placeholder's pivot, here (0, 1) and so the top left
  // corner, each through its own canvas. Measuring the view at its own centre would compare two
  // different points.
  const platform::Vector2 view = ui::RectTransformExtensions::GetScreenPosition(
      *promo->mariskCrossPromo, promo->canvasCrossPromo.get(), placeholder->pivot());
  EXPECT_NEAR(view.x, target.x, 0.01);
  EXPECT_NEAR(view.y, target.y, 0.01);

  // It keeps following: the placeholder moves, the view follows on the next frame.
  placeholder->set_anchoredPosition({400, 300});
  Step();
  // The target is measured afresh, since the old one belongs to the place the placeholder has
  // left.
  const platform::Vector2 moved = ui::RectTransformExtensions::GetScreenPosition(*placeholder, promo->canvas.get());
  const platform::Vector2 followed = ui::RectTransformExtensions::GetScreenPosition(
      *promo->mariskCrossPromo, promo->canvasCrossPromo.get(), placeholder->pivot());
  EXPECT_NEAR(followed.x, moved.x, 0.01);
  EXPECT_NEAR(followed.y, moved.y, 0.01);
  promo->Show(false);  // the publisher's software decides; nothing changes
  EXPECT_TRUE(promo->mariskCrossPromo->sceneObject().IsActiveSelf());
}

TEST_F(PublisherHelperTest, ACrossPromotionCanvasWhoseFirstChildIsNoRectangleIsAnInvalidCast) {
  // Neither object has a "rect", so the first child carries a plain transform, which cannot be
  // used as the rectangle the helper needs.
  Files().Add("prefabs/crosspromo.prefab.json", R"({ "objects": [ { "id": 1, "name": "PromoCanvas",
      "children": [ { "id": 3, "name": "Plain" } ] } ] })");
  Files().Add("prefabs/holder.prefab.json", R"({ "objects": [ { "id": 1, "name": "Holder",
      "components": [ { "id": 2, "type": "MariskCrossPromo", "fields": {
          "canvasCrossPromoPrefab": { "asset": "prefabs/crosspromo" } } } ] } ] })");
  Boot("Start");
  ExpectException("Specified cast is not valid.");
  platform::Instantiate(*engine().GetResources().Load<platform::SceneObject>("prefabs/holder"));
  Step(2);
  // One matcher means exactly one report after two frames: the failed cast is not repeated from
  // frame to frame.
  EXPECT_THAT(ReportedExceptions(), ElementsAre(HasSubstr("Specified cast is not valid.")));
}

TEST_F(PublisherHelperTest, TheSdkLoaderPutsTheSdkObjectInTheSceneAndRemovesItself) {
  Files().Add("prefabs/sdk.prefab.json", R"({ "objects": [ { "id": 1, "name": "PublisherSdk" } ] })");
  Files().Add("prefabs/loader.prefab.json", R"({ "objects": [ { "id": 1, "name": "Loader",
      "components": [ { "id": 2, "type": "PelmoryLoader", "fields": { "pelmoryPrefab": { "asset": "prefabs/sdk" } } } ] } ] })");
  Files().Add("prefabs/empty_loader.prefab.json", R"({ "objects": [ { "id": 1, "name": "EmptyLoader",
      "components": [ { "id": 2, "type": "PelmoryLoader" } ] } ] })");
  Boot("Start");
  platform::Instantiate(*engine().GetResources().Load<platform::SceneObject>("prefabs/loader"));
  Step();
  // Instantiated objects carry "(Clone)" after the prefab's name, so this finds the copy put in
  // the scene and not the prefab.
  EXPECT_NE(platform::SceneObject::FindByName("PublisherSdk(Clone)"), nullptr);
  EXPECT_EQ(platform::SceneObject::FindFirstOfType<MariskHelper::PelmoryLoader>(), nullptr);

  // The second loader has no prefab. The report must name the field that was not assigned, and the
  // loader must still remove itself, or it would stay in the scene with nothing to do.
  ExpectException("pelmoryPrefab");
  platform::Instantiate(*engine().GetResources().Load<platform::SceneObject>("prefabs/empty_loader"));
  Step();
  EXPECT_EQ(platform::SceneObject::FindFirstOfType<MariskHelper::PelmoryLoader>(), nullptr);
  EXPECT_THAT(ReportedExceptions(), ElementsAre(HasSubstr("has not been assigned")));
}

}  // namespace
}  // namespace tv::tmpl::testing
