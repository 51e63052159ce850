// Number, counting, ordinal, date, application-name and progress nodes: the
// rounding table, the texts in their two cultures, counts on an animate
// node's clock, and the progress kinds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/text/culture.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::HasSubstr;
using State = UiDataStorageNodeAnimate::State;

// The process's culture for one scope.
class ProcessCulture {
 public:
  // Scopes of this class do not nest: the end sets the invariant culture, not whichever one was in
  // force before. The tests outside such a scope count on the invariant one.
  explicit ProcessCulture(const platform::Culture& culture) { platform::Culture::SetCurrent(culture); }
  ~ProcessCulture() { platform::Culture::SetCurrent(platform::Culture::Invariant()); }
  // A copy would reset the culture when it ended, while the first object was still in scope.
  ProcessCulture(const ProcessCulture&) = delete;
  ProcessCulture& operator=(const ProcessCulture&) = delete;
};

// Gives each test a fresh storage asset in an en-US game locale. Nodes are made through Node,
// which files them in that asset.
class NumberNodesTest : public platform::testing::EngineFixture {
 protected:
  NumberNodesTest() { GameLocale("en", "US"); }
  void GameLocale(std::string language, std::string country) {
    // The locale is part of the device configuration, so changing it means a restart with an
    // altered copy. A test has to do this before it makes its nodes, because the asset is replaced
    // too.
    platform::DeviceConfig device = Config().device;
    device.locale_language = std::move(language);
    device.locale_country = std::move(country);
    Restart(device);
    asset = UiDataStorageAsset::Create();  // the old engine took the old one with it
  }
  // Makes a node of the given type whose identifier and name are both the id, and files it in the
  // asset.
  template <class T>
  platform::AssetRef<T> Node(std::string id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return node;
  }
  // The two steps a text goes through: AssignedText gives the bare value and Format puts the
  // prefix and suffix around it, so "13.0" becomes "$13.0!". Tests that want the value alone call
  // AssignedText.
  template <class T>
  static std::string Shown(T& node) {
    return node.Format(node.AssignedText());
  }

  platform::AssetRef<UiDataStorageAsset> asset;
};

TEST_F(NumberNodesTest, RoundingOptions) {
  using Option = ValueRoundingOption;
  struct Case {
    Option option;
    double value;
    double stored;
  };
  // Floor and Ceiling go by direction, not towards zero: -0.5 gives -1 and -12.99 gives -12.
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The nearest ten follows the
  // same rule on tenths: 25 is 2.5 tens and gives 20, while 15 is 1.5 tens and also gives 20. The
  // row for None has to stay last, since the check after the loop expects its 12.99.
  const Case cases[] = {
      {Option::Floor, 12.99, 12},       {Option::Floor, -0.5, -1},          {Option::Ceiling, 12.01, 13},
      {Option::Ceiling, -12.99, -12},   {Option::Round, 2.5, 2},            {Option::Round, 3.5, 4},
      {Option::Round, -2.5, -2},        {Option::Round, -3.5, -4},          {Option::Round, 2.51, 3},
      {Option::Round, 2.49, 2},         {Option::RoundToNearest10, 25, 20}, {Option::RoundToNearest10, 35, 40},
      {Option::RoundToNearest10, 15, 20}, {Option::RoundToNearest10, 14.9, 10}, {Option::None, 12.99, 12.99},
  };
  auto text = Node<UiDataStorageNodeNumberText>("coins");
  EXPECT_EQ(text->valueRoundingOption, Option::Floor) << "the default";
  for (const Case& c : cases) {
    // Set before the number, because SetNumber rounds while storing.
    text->valueRoundingOption = c.option;
    text->SetNumber(c.value);
    EXPECT_EQ(text->number, c.stored) << static_cast<int>(c.option) << " " << c.value;
  }
  // An option outside the enumeration fails and keeps the number.
  text->valueRoundingOption = static_cast<Option>(9);
  try {
    text->SetNumber(5);
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Unsupported rounding option: 9");
  }
  // Left by the last row of the table: the failed call did not overwrite it.
  EXPECT_EQ(text->number, 12.99);
}

TEST_F(NumberNodesTest, TextsFollowShortFormatAndEmptyRules) {
  auto text = Node<UiDataStorageNodeNumberText>("coins");
  text->prefix.SetValue(std::string("$"));
  text->suffix.SetValue(std::string("!"));
  EXPECT_TRUE(text->Assigned());

  // Without this the default Floor would store 12, and the format would have nothing to round.
  text->valueRoundingOption = ValueRoundingOption::None;
  text->stringFormat = "0.0";
  text->SetNumber(12.99);
  EXPECT_EQ(Shown(*text), "$13.0!");

  // An empty format selects the plain text, which is not limited to one decimal as the format
  // above was.
  text->stringFormat.clear();
  text->SetNumber(123456789.125);
  EXPECT_EQ(Shown(*text), "$123456789.125!") << "the plain text keeps up to 15 digits";
  // Fifteen threes, the digit limit. AssignedText is read directly, so there is no prefix or
  // suffix here.
  text->SetNumber(1.0 / 3);
  EXPECT_EQ(text->AssignedText(), "0.333333333333333");

  text->displayShortText = true;
  // Three significant digits and a unit letter: 1234567 is shown as 1.23M.
  text->SetNumber(1234567);
  EXPECT_EQ(Shown(*text), "$1.23M!");
  text->displayShortText = false;

  // Nothing at all for zero, prefix and suffix included; a zero after rounding too.
  text->emptyWhenZero = true;
  text->valueRoundingOption = ValueRoundingOption::Floor;
  // Floor turns 0.4 into 0 before the test for zero, so the node shows nothing.
  text->SetNumber(0.4);
  EXPECT_EQ(Shown(*text), "");
  // Written to the field directly, past the rounding. Negative zero has to count as zero as well.
  text->number = -0.0;
  EXPECT_EQ(Shown(*text), "");
  text->SetNumber(1);
  EXPECT_EQ(Shown(*text), "$1!");
  text->emptyWhenZero = false;
  text->SetNumber(0);
  EXPECT_EQ(Shown(*text), "$0!");

  // Bypassing formatting shows the raw text as a raw text node would.
  text->bypassFormatting = true;
  // This text takes the place of the number, which still holds 0 from above.
  text->text.SetValue(std::string("raw"));
  EXPECT_EQ(text->AssignedText(), "raw");
}

TEST_F(NumberNodesTest, FormatTextsUseTheGameCulturePlainTextsTheProcessCulture) {
  // Sets the game's culture and leaves the process's alone. Telling these two apart is the point
  // of the test.
  GameLocale("de", "DE");
  auto text = Node<UiDataStorageNodeNumberText>("coins");
  text->valueRoundingOption = ValueRoundingOption::None;
  text->SetNumber(1234.5);
  // German grouping and decimal signs come from the game culture: 1234.5 becomes "1.234,5".
  text->stringFormat = "#,##0.0";
  EXPECT_EQ(text->AssignedText(), "1.234,5");
  text->stringFormat.clear();
  EXPECT_EQ(text->AssignedText(), "1234.5") << "the process culture is still the invariant one";
  {
    // Changing the process culture affects the plain text at once, without storing the number
    // again. The comma is French, and no grouping is added.
    ProcessCulture french(platform::Culture::Get("fr-FR"));
    EXPECT_EQ(text->AssignedText(), "1234,5");
  }
  // A format text the formatter rejects fails as the formatter does.
  text->stringFormat = "Q";
  // The kind of exception is left open, since it is the formatter's own.
  EXPECT_ANY_THROW(text->AssignedText());
}

TEST_F(NumberNodesTest, OrdinalsTable) {
  struct Case {
    double number;
    const char* text;
  };
  // The last two digits decide first: 11, 12 and 13 take "th", and so do 111 and 112, whereas 21,
  // 22 and 101 follow their last digit. Zero and negative numbers get no ending.
  const Case cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},
                        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},   {101, "101st"},
                        {111, "111th"}, {112, "112th"}, {1000, "1000th"}, {0, "0"},     {-3, "-3"},
                        {-21, "-21"},   {21.9, "21st"}};
  auto ordinal = Node<UiDataStorageNodeOrdinalNumber>("place");
  EXPECT_EQ(ordinal->valueRoundingOption, ValueRoundingOption::Floor);
  for (const Case& c : cases) {
    // Assigned directly, so no rounding happens on storing. That lets 21.9 reach the node, which
    // drops the fraction itself and shows "21st".
    ordinal->number = c.number;
    EXPECT_EQ(ordinal->AssignedText(), c.text) << c.number;
  }
  // Beyond the 32-bit range, or not a number, it reads as the range's minimum.
  for (double far : {1e12, -1e12, std::nan("")}) {
    ordinal->number = far;
    EXPECT_EQ(ordinal->AssignedText(), "-2147483648") << far;
  }
  // Half above the largest 32-bit value, yet still in range once the fraction is dropped. It
  // therefore keeps its digits and its ending.
  ordinal->number = 2147483647.5;
  EXPECT_EQ(ordinal->AssignedText(), "2147483647th");
}

TEST_F(NumberNodesTest, CountsRunOnTheirClock) {
  auto clock = Node<UiDataStorageNodeAnimate>("clock");
  auto count = Node<UiDataStorageNodeNumberCountText>("count");
  // The clock is linked twice for two purposes: here as the source of the count's time, and in
  // animatorList so that the node is marked as affected by it.
  count->animateCountDataStorage = platform::Ref<UiDataStorageNodeAnimate>(clock.get());
  count->animatorList = {platform::Ref<UiDataStorageNodeAnimate>(clock.get())};
  asset->Initialise(nullptr);
  EXPECT_EQ(count->linearDuration, 1.0f);
  EXPECT_EQ(count->valueRoundingOption, ValueRoundingOption::Floor);

  // Durations: per unit of difference, or the whole count.
  count->linearDuration = 0.01f;
  count->perInterval = true;
  // 100 units at 0.01 seconds each make one second. The reverse count below must give the same
  // length, not a negative one.
  count->SetCountValues(100, 200);
  EXPECT_NEAR(clock->AnimationLength(), 1.0f, 1e-6);
  count->SetCountValues(200, 100);
  EXPECT_NEAR(clock->AnimationLength(), 1.0f, 1e-6) << "the size of the difference";
  count->perInterval = false;
  // The same bounds now take 0.01 seconds in total, as the difference no longer matters.
  count->SetCountValues(100, 200);
  EXPECT_FLOAT_EQ(clock->AnimationLength(), 0.01f);
  EXPECT_EQ(clock->AnimateState(), State::Start) << "the clock's state is the caller's";

  // Linear in the clock's time, rounded when shown.
  count->linearDuration = 1;
  // Called again because the new duration reaches the clock through this call.
  count->SetCountValues(100, 200);
  EXPECT_EQ(Shown(*count), "100");
  clock->AnimateState(State::Forward);
  // At 0.255 of one second the value is 100 + 100 * 0.255 = 125.5, which Floor and Ceiling take to
  // different numbers, 125 and 126.
  clock->Advance(0.255f);
  EXPECT_NEAR(count->RawCurrentValue(), 125.5, 1e-4);
  EXPECT_EQ(count->CurrentValue(), 125);
  EXPECT_EQ(Shown(*count), "125");
  // Showing the count has a side effect: the rounded value is written to number.
  EXPECT_EQ(count->number, 125) << "formatting stores the count";
  EXPECT_EQ(count->AnimatorReferenceCount, 1) << "an affected node: its populator refreshes every frame";
  // Rounding happens on reading, so the new option works without setting the bounds or moving the
  // clock.
  count->valueRoundingOption = ValueRoundingOption::Ceiling;
  EXPECT_EQ(Shown(*count), "126");
  clock->AnimateState(State::End);
  EXPECT_EQ(Shown(*count), "200") << "the target at once";
  clock->AnimateState(State::Start);
  EXPECT_EQ(count->RawCurrentValue(), 100);

  // A duration of 0 ends on the first update.
  count->SetCountValues(5, 9);
  count->linearDuration = 0;
  // Repeated after the duration was set to 0, since the earlier call still used one second.
  count->SetCountValues(5, 9);
  clock->AnimateState(State::Forward);
  // Even a step of no time ends a count of no length, and the target is shown instead of a
  // division by zero.
  clock->Advance(0);
  EXPECT_EQ(clock->AnimateState(), State::End);
  EXPECT_EQ(Shown(*count), "9");

  // Without a clock the count shows its target.
  count->animateCountDataStorage = {};
  count->SetCountValues(1, 7);
  EXPECT_EQ(Shown(*count), "7");
  // 10 plus a quarter of the difference of 10.
  EXPECT_EQ(UiDataStorageNodeNumberCountText::Lerp(10, 20, 0.25), 12.5);
  asset->Shutdown();
}

TEST_F(NumberNodesTest, ClonedCountsFollowTheirClonedClockAndText) {
  auto clock = Node<UiDataStorageNodeAnimate>("clock");
  auto count = Node<UiDataStorageNodeNumberCountText>("count");
  auto progress = Node<UiDataStorageNodeNumberCountProgress>("bar");
  auto outside = Node<UiDataStorageNodeAnimate>("outside");
  count->animateCountDataStorage = platform::Ref<UiDataStorageNodeAnimate>(clock.get());
  progress->numberCountText = platform::Ref<UiDataStorageNodeNumberCountText>(count.get());
  asset->Initialise(nullptr);
  // Leads from a template node to its clone. Clones start with the template's links, and
  // RemapReferences swaps those that the map knows.
  UiDataStorageNode::ReferenceMap map;
  auto clockClone = asset->AddNode<UiDataStorageNodeAnimate>(map, *clock, "1");
  map.AddMapping(*clock, *clockClone);
  auto countClone = asset->AddNode<UiDataStorageNodeNumberCountText>(map, *count, "1");
  map.AddMapping(*count, *countClone);
  auto progressClone = asset->AddNode<UiDataStorageNodeNumberCountProgress>(map, *progress, "1");
  // Done after the clones are made and mapped, so a link finds its clone whatever the order of
  // creation. The progress clone needs no mapping, as neither of the others refers to it.
  countClone->RemapReferences(map);
  progressClone->RemapReferences(map);
  EXPECT_EQ(countClone->animateCountDataStorage.get(), clockClone.get());
  EXPECT_EQ(progressClone->numberCountText.get(), countClone.get());
  EXPECT_EQ(count->animateCountDataStorage.get(), clock.get()) << "the template untouched";

  // A clock outside the element stays shared.
  countClone->animateCountDataStorage = platform::Ref<UiDataStorageNodeAnimate>(outside.get());
  // The map has no entry for this clock, so the link is left as it is.
  countClone->RemapReferences(map);
  EXPECT_EQ(countClone->animateCountDataStorage.get(), outside.get());
  asset->Shutdown();
}

TEST_F(NumberNodesTest, DatesFromSecondsOrFromNow) {
  auto date = Node<UiDataStorageNodeDateTime>("date");
  date->prefix.SetValue(std::string("on "));
  std::string text;
  // Neither a time nor the relative flag is set, so there is no date to show and the call reports
  // false.
  EXPECT_FALSE(date->TryGetDateTimeText(text));
  EXPECT_EQ(date->Format("{none}"), "on {none}") << "without a time, the original text formatted";

  // One day in seconds, counted from the start of 1970, hence the second of January.
  date->time.SetValue(86400);
  date->format = "yyyy-MM-dd HH:mm:ss";
  ASSERT_TRUE(date->TryGetDateTimeText(text));
  EXPECT_EQ(text, "1970-01-02 00:00:00");
  // With a time assigned, the text passed in is replaced by the date.
  EXPECT_EQ(date->Format("ignored"), "on 1970-01-02 00:00:00");
  date->format.clear();
  ASSERT_TRUE(date->TryGetDateTimeText(text));
  EXPECT_EQ(text, "1/2/1970 12:00:00 AM") << "the general pattern: short date, then long time";

  // Relative: the local clock's reading plus the seconds, none when unassigned.
  engine().Clock().SetUtcNow(platform::UtcTime(std::chrono::sys_days(std::chrono::year(2025) / 3 / 4)));
  // Midnight UTC plus 90 minutes gives a local reading of 01:30. The hour set below moves it to
  // 02:30.
  engine().Clock().SetUtcOffset(std::chrono::minutes(90));
  date->format = "yyyy-MM-dd HH:mm";
  date->relativeLocalTime.SetValue(true);
  date->time.SetValue(3600);
  ASSERT_TRUE(date->TryGetDateTimeText(text));
  EXPECT_EQ(text, "2025-03-04 02:30");
  // In relative mode a missing time counts as no offset, so there is still a date. Without that
  // mode the same missing time gives none, as the last check shows.
  date->time.Unset();
  ASSERT_TRUE(date->TryGetDateTimeText(text));
  EXPECT_EQ(text, "2025-03-04 01:30");
  date->relativeLocalTime.SetValue(false);
  EXPECT_FALSE(date->TryGetDateTimeText(text));
}

TEST_F(NumberNodesTest, ApplicationNameIsTheProductName) {
  platform::DeviceConfig device = Config().device;
  // The name comes from the device configuration, so it takes a restart to change it, and the
  // asset has to be made anew afterwards.
  device.product_name = "Squat Hero";
  Restart(device);
  asset = UiDataStorageAsset::Create();
  auto name = Node<UiDataStorageNodeApplicationNameText>("app");
  name->suffix.SetValue(std::string(" 2"));
  EXPECT_TRUE(name->Assigned());
  EXPECT_EQ(Shown(*name), "Squat Hero 2");
  // The node's own text replaces the product name.
  name->bypassFormatting = true;
  name->text.SetValue(std::string("Raw"));
  EXPECT_EQ(name->AssignedText(), "Raw");
}

TEST_F(NumberNodesTest, ProgressKinds) {
  auto plain = Node<UiDataStorageNodeProgress>("plain");
  plain->defaultValue = 0.25f;
  // The default is what is read until a progress has been set.
  EXPECT_EQ(plain->Progress(), 0.25f);
  plain->Progress(0.75f);
  EXPECT_EQ(plain->Progress(), 0.75f);

  // Reading the progress sets the linked number, clamped; the reading is not.
  auto shown = Node<UiDataStorageNodeNumberText>("shown");
  auto number = Node<UiDataStorageNodeProgressNumber>("number");
  number->numberText = platform::Ref<UiDataStorageNodeNumberText>(shown.get());
  // Spreads the progress over 10 to 20: 0.5 gives 15, while 1.5 would give 25 and is held at 20,
  // and -1 would give 0 and is held at 10.
  number->SetRange(10, 20);
  number->Progress(0.5f);
  // The order of these two checks matters: it is this reading that writes the linked number.
  EXPECT_EQ(number->Progress(), 0.5f);
  EXPECT_EQ(shown->number, 15);
  number->Progress(1.5f);
  EXPECT_EQ(number->Progress(), 1.5f);
  EXPECT_EQ(shown->number, 20);
  number->Progress(-1);
  EXPECT_EQ(number->Progress(), -1.0f);
  EXPECT_EQ(shown->number, 10);
  number->numberText = {};
  EXPECT_EQ(number->Progress(), -1.0f) << "without a text only the reading";

  // A count's position between its bounds.
  auto clock = Node<UiDataStorageNodeAnimate>("clock");
  auto count = Node<UiDataStorageNodeNumberCountText>("count");
  count->animateCountDataStorage = platform::Ref<UiDataStorageNodeAnimate>(clock.get());
  auto bar = Node<UiDataStorageNodeNumberCountProgress>("bar");
  bar->Progress(0.3f);
  EXPECT_EQ(bar->Progress(), 0.3f) << "no count text: the base";
  bar->numberCountText = platform::Ref<UiDataStorageNodeNumberCountText>(count.get());
  // With an empty range there is nothing to divide by, and the progress is 0. The 0.3 set before
  // no longer counts once a count text is linked.
  EXPECT_EQ(bar->Progress(), 0.0f) << "minimum equal to maximum";
  bar->minimumValue = 100;
  bar->maximumValue = 200;
  count->SetCountValues(0, 150);
  // At its end the clock puts the count at its target, 150, which lies halfway between 100 and
  // 200.
  clock->AnimateState(State::End);
  EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
  // The clock is still at its end, so the count is at 500 at once. Past the maximum the bar is
  // held at 1.
  count->SetCountValues(0, 500);
  EXPECT_EQ(bar->Progress(), 1.0f);
  // Back at the starting value of 0, which is below the minimum of 100 and is held at 0.
  clock->AnimateState(State::Start);
  EXPECT_EQ(bar->Progress(), 0.0f);
}

}  // namespace
}  // namespace tv::ui::testing
