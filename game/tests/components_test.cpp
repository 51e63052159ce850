// The game's small scene components: the experiment swap of the second game
// menu, the swipe logger and the sliding section.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/localisation/localisation_string.hpp"
#include "game/components/ab_test_controller.hpp"
#include "game/components/sliding_ui_hack.hpp"
#include "game/components/touch_controller.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using tmpl::ExperimentMode;

// Common base of the three fixtures below: it boots the engine, creates named scene objects and
// reads back the log, which is the only output the swipe tests have to judge by.
class ComponentsTest : public platform::testing::EngineFixture {
 protected:
  // Booting belongs in the constructor, not in SetUp(): the derived fixtures create scene and data
  // objects in their own member initialisers, which run after this base constructor but before
  // SetUp().
  ComponentsTest() { Boot(); }

  platform::SceneObject& Object(const std::string& name) { return *platform::SceneObject::Create(name); }

  // The plain messages logged since the last Log().Clear().
  std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    // Entries of other types are dropped, so an empty result means no plain messages, not an empty
    // log.
    for (const platform::LogEntry& entry : Log().Entries())
      if (entry.type == platform::LogType::Log) messages.push_back(entry.text);
    return messages;
  }
};

// ---- the second game menu per experiment mode -------------------------------------------

class AbTestControllerTest : public ComponentsTest {
 protected:
  // The initialisers follow the declaration order of the members, which is the order in which C++
  // runs them.
  AbTestControllerTest()
      : controller(*Object("AbTest").AddComponent<AbTestController>()),
        sprite(platform::DataObject::CreateInstance<ui::UiDataStorageNodeSpriteValue>()),
        prefab(platform::DataObject::CreateInstance<ui::UiDataStorageNodePrefabValue>()),
        title(platform::DataObject::CreateInstance<ui::UiDataStorageNodeText>()),
        plainSprite(platform::DataObject::CreateInstance<platform::Sprite>()),
        bankSprite(platform::DataObject::CreateInstance<platform::Sprite>()),
        laterBankSprite(platform::DataObject::CreateInstance<platform::Sprite>()),
        plainObject(platform::SceneObject::CreateDetached("PlainMenu")),
        bankObject(platform::SceneObject::CreateDetached("BankMenu")) {
    // Controller and fixture hold the same node instances, so whatever the controller writes can
    // be read back through the fixture's own members.
    controller.genericMenuTwoSprite = sprite;
    controller.genericeMenuTwoPrefab = prefab;
    controller.generticMenuTwoTitle = title;
  }

  AbTestMenuData Record(ExperimentMode mode, const platform::AssetRef<platform::Sprite>& picture,
                        const std::shared_ptr<platform::SceneObject>& object, const std::string& key) {
    AbTestMenuData data;
    data.menuExperiment = mode;
    data.menuSprite = picture;
    data.menuObject = object;
    data.menuTitle = key;
    return data;
  }

  std::string TitleKey() const {
    const ui::LocalisationStringPtr& text = title->text.Value();
    return text ? text->Key() : std::string("<none>");
  }

  AbTestController& controller;
  platform::AssetRef<ui::UiDataStorageNodeSpriteValue> sprite;
  platform::AssetRef<ui::UiDataStorageNodePrefabValue> prefab;
  platform::AssetRef<ui::UiDataStorageNodeText> title;
  // Three separate instances, because the tests compare by pointer to tell which record was
  // applied.
  platform::AssetRef<platform::Sprite> plainSprite, bankSprite, laterBankSprite;
  // Both bank records of the first test share bankObject, so there only the sprite and the title
  // tell the later record from the earlier one.
  std::shared_ptr<platform::SceneObject> plainObject, bankObject;
};

TEST_F(AbTestControllerTest, TheRecordsOfTheModeSetTheMenuAndTheLastOneWins) {
  controller.abTestMenuDatas = {
      Record(ExperimentMode::ZonesHigherCost, plainSprite, plainObject, "menu_plain"),
      Record(ExperimentMode::ZonesHigherCostWithBankFix, bankSprite, bankObject, "menu_bank"),
      Record(ExperimentMode::ZonesHigherCostWithBankFix, laterBankSprite, bankObject, "menu_bank_later"),
  };
  // The raw pointers are for comparison only; the fixture's members keep the objects alive.
  struct Case {
    ExperimentMode mode;
    platform::Sprite* sprite;
    platform::SceneObject* object;
    const char* key;
  };
  const Case cases[] = {
      {ExperimentMode::ZonesHigherCost, plainSprite.get(), plainObject.get(), "menu_plain"},
      {ExperimentMode::ZonesHigherCostWithBankFix, laterBankSprite.get(), bankObject.get(), "menu_bank_later"},
      // Switching back replaces every value again.
      {ExperimentMode::ZonesHigherCost, plainSprite.get(), plainObject.get(), "menu_plain"},
  };
  // One controller runs through all cases without a reset, so the third starts from the overrides
  // of the second and shows that they are replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::EnumToString(c.mode));
    controller.SetCorrectMenuItems(c.mode);
    EXPECT_TRUE(sprite->overridden);
    EXPECT_EQ(sprite->AssignedValue().get(), c.sprite);
    EXPECT_TRUE(prefab->overridden);
    EXPECT_EQ(prefab->AssignedValue().get(), c.object);
    EXPECT_EQ(TitleKey(), c.key);
  }
}

TEST_F(AbTestControllerTest, NoModeOrNoRecordOfTheModeLeavesTheMenuAsAuthored) {
  // With an authored sprite in place, AssignedValue() must still return it after each call, which
  // a null value would not show as clearly.
  sprite->value = plainSprite;
  controller.abTestMenuDatas = {Record(ExperimentMode::ZonesHigherCost, bankSprite, bankObject, "menu_bank")};
  // Two ways to find no match: no mode at all, and a mode for which the single record, made for
  // ZonesHigherCost, does not apply. Neither may change anything, so both can share the same
  // nodes.
  const std::optional<ExperimentMode> modes[] = {std::nullopt, ExperimentMode::ZonesHigherCostWithBankFix};
  for (const std::optional<ExperimentMode>& mode : modes) {
    controller.SetCorrectMenuItems(mode);
    EXPECT_FALSE(sprite->overridden);
    EXPECT_EQ(sprite->AssignedValue().get(), plainSprite.get());
    EXPECT_FALSE(prefab->overridden);
    EXPECT_FALSE(title->text.Assigned());
  }
}

TEST_F(AbTestControllerTest, AMissingNodeIsSkippedAndTheOthersStillChange) {
  // Only the controller's reference is cleared. The fixture still holds the node, so the test can
  // check that it stayed untouched.
  controller.genericMenuTwoSprite = nullptr;
  controller.abTestMenuDatas = {Record(ExperimentMode::ZonesHigherCost, bankSprite, bankObject, "menu_bank")};
  controller.SetCorrectMenuItems(ExperimentMode::ZonesHigherCost);
  EXPECT_FALSE(sprite->overridden);
  EXPECT_EQ(prefab->AssignedValue().get(), bankObject.get());
  EXPECT_EQ(TitleKey(), "menu_bank");
}

// ---- the swipe logger ---------------------------------------------------------------------

class TouchControllerTest : public ComponentsTest {
 protected:
  TouchControllerTest() : touch(*Object("Touch").AddComponent<TouchController>()) {}

  platform::InputSim& Input() { return engine().Input(); }

  TouchController& touch;
};

TEST_F(TouchControllerTest, AFinishedSwipeLogsItsDirection) {
  struct Case {
    platform::Vector2 from, to;
    std::vector<std::string> expected;
  };
  // y grows upwards, so 500 to 600 is a swipe up. The texts are compared exactly, including the
  // capitals of "UP". For {530, 570} the travel is 30 across and 70 up, so the vertical axis wins;
  // {430, 470} is 70 left and 30 down, so the horizontal one does.
  const Case cases[] = {
      {{500, 500}, {500, 600}, {"Swipe UP"}},
      {{500, 500}, {500, 400}, {"Swipe Down"}},
      {{500, 500}, {600, 500}, {"Swipe Right"}},
      {{500, 500}, {400, 500}, {"Swipe Left"}},
      {{500, 500}, {530, 570}, {"Swipe UP"}},      // the longer axis decides
      {{500, 500}, {430, 470}, {"Swipe Left"}},
      {{500, 500}, {520, 500}, {}},                 // exactly the threshold is no swipe
      {{500, 500}, {521, 500}, {"Swipe Right"}},    // just beyond it is
      {{500, 500}, {560, 560}, {}},                 // a diagonal favours neither axis
      {{500, 500}, {500, 500}, {}},                 // a tap
  };
  touch.detectSwipeOnlyAfterRelease = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y);
    // Clearing per case keeps the message of one swipe from counting towards the next.
    Log().Clear();
    // Down, move and release each get a frame of their own, so the controller can see every stage
    // separately.
    Input().TouchDown(0, c.from);
    Frame();
    Input().TouchMove(0, c.to);
    Frame();
    EXPECT_THAT(Messages(), IsEmpty()) << "nothing is judged before the release";
    Input().TouchUp(0);
    Frame();
    EXPECT_THAT(Messages(), ElementsAreArray(c.expected));
  }
}

// This test leaves detectSwipeOnlyAfterRelease at its default and depends on that being off.
TEST_F(TouchControllerTest, WhileMovingEachStepBeyondTheThresholdLogsFromWhereTheLastEnded) {
  // Judged while the finger moves: a logged swipe starts the next one where it
  // ended; a short step is measured from the same start and adds up.
  Input().TouchDown(0, {100, 100});
  Frame();
  Input().TouchMove(0, {100, 150});  // up 50
  Frame();
  Input().TouchMove(0, {110, 160});  // 10 and 10 from (100, 150): too short
  Frame();
  Input().TouchMove(0, {130, 160});  // 30 right, 10 up from (100, 150)
  Frame();
  Input().TouchMove(0, {130, 100});  // 60 down from (130, 160)
  Frame();
  Input().TouchUp(0);                // no further travel at the release
  Frame();
  // The match is exact and ordered, so an extra message fails too. Had the start stayed at (100,
  // 100) after the first swipe, the step to (110, 160) would count as 60 up and log a second
  // "Swipe UP".
  EXPECT_THAT(Messages(), ElementsAre("Swipe UP", "Swipe Right", "Swipe Down"));
}

TEST_F(TouchControllerTest, ANewTouchStartsAfreshWhereverTheLastEnded) {
  touch.detectSwipeOnlyAfterRelease = true;
  Input().TouchDown(0, {100, 100});
  Frame();
  Input().TouchMove(0, {100, 110});  // 10: not a swipe, and no swipe is pending on it
  Frame();
  Input().TouchUp(0);
  Frame();
  Input().TouchDown(0, {400, 400});
  Frame();
  // Only 5 across and 15 up from the new touch. Measured from the first touch at (100, 100) it
  // would be 305 and 315, and a swipe would be logged.
  Input().TouchMove(0, {405, 415});
  Frame();
  Input().TouchUp(0);
  Frame();
  EXPECT_THAT(Messages(), IsEmpty());
  // Mind the names: fingerUp holds where the swipe started, fingerDown the latest position.
  EXPECT_EQ(touch.fingerUp, platform::Vector2(400, 400)) << "the start stays until a swipe is logged";
  EXPECT_EQ(touch.fingerDown, platform::Vector2(405, 415));
}

// ---- the sliding section ------------------------------------------------------------------

class SlidingUiHackTest : public ComponentsTest {
 protected:
  // The slider moves whichever RectTransform it is given as its section; here that is the one on
  // its own object.
  SlidingUiHackTest() {
    platform::SceneObject& object = Object("Slider");
    section = object.AddComponent<platform::RectTransform>();
    slider = object.AddComponent<SlidingUiHack>();
    slider->section = section;
  }

  platform::RectTransform* section = nullptr;
  SlidingUiHack* slider = nullptr;
};

TEST_F(SlidingUiHackTest, ASlideMovesTheSectionOverTheDurationThenPutsItBack) {
  // Starting at 100 rather than 0 shows that the slide ends at the origin and does not restore the
  // position it began from.
  section->set_anchoredPosition({100, 0});
  slider->SlideSections(true, 0.5f);
  EXPECT_EQ(slider->duration, 0.5f);
  EXPECT_TRUE(slider->Sliding());
  std::vector<float> xs;
  // The cap of 40 frames turns a slide that never ends into a failure below instead of an endless
  // loop.
  for (int frame = 0; frame < 40 && slider->Sliding(); ++frame) {
    Frame(0.1);
    xs.push_back(section->anchoredPosition().x);
  }
  EXPECT_FALSE(slider->Sliding());
  // With too few samples the comparison loop would check little or nothing, so the test stops
  // here. That loop leaves out the last sample, since the jump back to 0 is a rise: with six
  // samples it compares indices 1 to 4.
  ASSERT_GE(xs.size(), 4u);
  // Towards -1080 from 100, then straight back to the origin.
  for (std::size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_LT(xs[i], xs[i - 1]);
  EXPECT_EQ(section->anchoredPosition(), platform::Vector2(0, 0));
}

TEST_F(SlidingUiHackTest, ANewSlideStopsTheRunningOne) {
  // Two frames of 0.1 use up only 0.2 of a duration of 10, so this slide is still far from done
  // when the next one begins.
  slider->SlideSections(true, 10);
  Frame(0.1);
  Frame(0.1);
  slider->SlideSections(false, 0.2f);
  // Three frames make 0.3, enough for the new duration of 0.2 but not for the first slide, which
  // would still be running had it not been stopped.
  for (int frame = 0; frame < 3; ++frame) Frame(0.1);
  EXPECT_FALSE(slider->Sliding());
  EXPECT_EQ(section->anchoredPosition(), platform::Vector2(0, 0));
}

}  // namespace
}  // namespace tv::game::testing
