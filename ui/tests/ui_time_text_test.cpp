// Timer, time-span, short-date and version texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/managers/base_manager.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/device/device_services.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_time_text.hpp"

namespace tv::ui::testing {
namespace {

using Mode = UiDataStorageNodeTimer::Mode;
using TimeMask = UiDataStorageNodeTimeSpanText::TimeMask;

class UiTimeTextTest : public platform::testing::EngineFixture {
 protected:
  // These timers belong to no asset; the tests set them directly and keep them alive through the
  // returned reference.
  platform::AssetRef<UiDataStorageNodeTimer> Timer() {
    auto timer = platform::DataObject::CreateInstance<UiDataStorageNodeTimer>();
    timer->identifier = "timer";
    return timer;
  }
  // Whole seconds since the epoch, the clock that the end times in these tests are measured
  // against.
  static std::int32_t Now() { return framework::BaseManager::EpochSeconds(); }
};

TEST_F(UiTimeTextTest, TimerTextTable) {
  constexpr int kMinute = 60, kHour = 3600, kDay = 86400;
  struct Case {
    int seconds;
    Mode mode;
    int unitLimit;
    const char* text;
  };
  // A single leading unit followed by zero of the next is folded into that next unit: 3630 seconds
  // would be 1h 0m 30s and reads "60m 30s", while 3725 keeps "1h 2m 5s". Duration drops zeros at
  // the end but keeps those in between, so two days read "2d " and five seconds more read "2d 0h
  // 0m 5s". A limit cuts after that many units, 0 means no limit, and a limit of 7 changes
  // nothing. Units other than seconds carry a trailing space.
  const Case cases[] = {
      {0, Mode::Relative, 0, "0s"},
      {45, Mode::Relative, 0, "45s"},
      {kMinute, Mode::Relative, 0, "60s"},
      {kMinute, Mode::Duration, 1, "60s"},
      {2 * kMinute, Mode::Relative, 0, "2m 0s"},
      {2 * kMinute, Mode::Duration, 0, "2m "},
      {kHour, Mode::Relative, 0, "60m 0s"},
      {kHour + 2 * kMinute + 5, Mode::Relative, 0, "1h 2m 5s"},
      {kDay, Mode::Relative, 0, "24h 0m 0s"},
      {kDay + kHour + kMinute + 1, Mode::Relative, 0, "1d 1h 1m 1s"},
      {2 * kDay, Mode::Relative, 0, "2d 0h 0m 0s"},
      {2 * kDay, Mode::Duration, 0, "2d "},
      {2 * kDay, Mode::Relative, 2, "2d 0h "},
      {2 * kDay, Mode::Relative, 1, "2d "},
      {2 * kDay + 5, Mode::Relative, 3, "2d 0h 0m "},
      {2 * kDay + 5, Mode::Duration, 0, "2d 0h 0m 5s"},
      {2 * kHour, Mode::Duration, 0, "2h "},
      {2 * kHour + 5, Mode::Duration, 0, "2h 0m 5s"},
      {2 * kHour, Mode::Relative, 0, "2h 0m 0s"},
      {2 * kHour + 5, Mode::Relative, 2, "2h 0m "},
      {kHour + 30, Mode::Relative, 0, "60m 30s"},
      {kDay + 59 * kMinute, Mode::Relative, 1, "24h "},
      {90, Mode::Relative, 7, "1m 30s"},
  };
  auto timer = Timer();
  // One timer serves the whole table, so each row also checks that nothing is left over from the
  // row before.
  for (const Case& c : cases) {
    timer->unitLimit = c.unitLimit;
    if (c.mode == Mode::Duration) {
      timer->Duration(c.seconds);
    } else {
      timer->TimeRemaining(c.seconds);
    }
    EXPECT_EQ(timer->TimerText(), c.text) << c.seconds << "s mode " << int(c.mode) << " limit " << c.unitLimit;
  }
}

TEST_F(UiTimeTextTest, EpochCountdownRunsPerFrameAndEndsOnce) {
  auto timer = Timer();
  EXPECT_EQ(timer->TimerText(), "0s");  // None
  int ends = 0;
  timer->OnEndTimeReached += [&] { ++ends; };
  timer->EndTime(Now() + 2);
  timer->EndTime(Now() + 2);  // still one registration
  EXPECT_TRUE(timer->IsRegisteredForUpdate(framework::UpdateType::PerFrame));
  EXPECT_EQ(timer->TimeRemaining(), 2);
  EXPECT_EQ(timer->TimerText(), "2s");
  RunFor(1.0);
  EXPECT_EQ(ends, 0);
  // With this 2.5 seconds have run, which is past the end two seconds after the start.
  RunFor(1.5);
  EXPECT_EQ(ends, 1);
  // Reaching the end moves the timer to a relative time of 0 and drops its per-frame registration,
  // which is why the next run raises no second event.
  EXPECT_EQ(timer->TimerMode(), Mode::Relative);
  EXPECT_EQ(timer->TimeRemaining(), 0);
  EXPECT_FALSE(timer->IsRegisteredForUpdate(framework::UpdateType::PerFrame));
  RunFor(1.0);
  EXPECT_EQ(ends, 1);

  // A past end in epoch mode reads 0 and ends at the next frame.
  timer->EndTime(Now() - 100);
  EXPECT_EQ(timer->TimeRemaining(), 0);
  Step(1);
  EXPECT_EQ(ends, 2);

  // An end of 0 never ends; a duration afterwards cancels the registration.
  timer->EndTime(0);
  Step(3);
  EXPECT_EQ(ends, 2);
  timer->Duration(30);
  EXPECT_FALSE(timer->IsRegisteredForUpdate(framework::UpdateType::PerFrame));
  // Clearing discards the 30 seconds as well and leaves a relative time of 0, not the None mode of
  // a new timer.
  timer->ClearEndTime();
  EXPECT_EQ(timer->TimeRemaining(), 0);
  EXPECT_EQ(timer->TimerMode(), Mode::Relative);
}

TEST_F(UiTimeTextTest, ADestroyedTimerCallsNoStaleListener) {
  auto timer = Timer();
  int ends = 0;
  timer->OnEndTimeReached += [&] { ++ends; };
  timer->EndTime(Now() + 1);
  platform::DestroyNow(timer.get());
  // Runs past the end time, so a registration that outlived the timer would raise the event here.
  RunFor(2.0);
  EXPECT_EQ(ends, 0);
  // The shared pointer still reaches the object after it has been destroyed, so its methods can be
  // called.
  timer.shared()->Duration(5);  // leaving epoch mode afterwards is harmless
  EXPECT_EQ(timer.shared()->TimerText(), "5s");
}

TEST_F(UiTimeTextTest, TimerFormattingAndModes) {
  auto timer = Timer();
  timer->text.SetValue(std::string("Time is up"));
  timer->prefix.SetValue(std::string("<"));
  timer->suffix.SetValue(std::string(">"));
  timer->EndTime(Now() - 5);
  // The end has passed, so the time reads 0. The authored text stays hidden until disableAtZero is
  // set.
  EXPECT_EQ(timer->AssignedText(), "<0s>");
  timer->disableAtZero = true;
  EXPECT_EQ(timer->Format("Time is up"), "<Time is up>");
  timer->TimeRemaining(65);
  // With 65 seconds left the time is shown again and the argument is ignored; disableAtZero
  // matters at zero alone.
  EXPECT_EQ(timer->Format("Time is up"), "<1m 5s>");
  EXPECT_TRUE(timer->Assigned());

  timer->mode = static_cast<Mode>(9);
  // Caught by hand because the message is checked as well as the type; FAIL is reached when
  // nothing is thrown.
  try {
    (void)timer->TimeRemaining();
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Unsupported mode: 9");
  }
  timer->mode = Mode::None;
}

TEST_F(UiTimeTextTest, TimeSpanText) {
  auto span = platform::DataObject::CreateInstance<UiDataStorageNodeTimeSpanText>();
  constexpr std::int64_t kMs = platform::DateTime::kTicksPerMillisecond;
  // The duration is in ticks: 125 seconds and 250 milliseconds make "02:05:250".
  span->Duration((2 * 60 + 5) * 1000 * kMs + 250 * kMs);
  EXPECT_EQ(span->Format(""), "02:05:250");
  span->Duration(((3 * 60 + 2) * 60 + 7) * 1000 * kMs + 5 * kMs);  // hours are not shown
  // Milliseconds are padded to two digits, not three, so 5 reads "05".
  EXPECT_EQ(span->Format(""), "02:07:05");
  span->ClearMask();
  EXPECT_TRUE(span->IsSet(TimeMask::None));
  EXPECT_EQ(span->Format("ignored"), "");
  span->AddMask(TimeMask::Minutes);
  span->AddMask(TimeMask::Milliseconds);
  // None holds for an empty mask alone, and All needs more than the two flags set here.
  EXPECT_FALSE(span->IsSet(TimeMask::None));
  EXPECT_FALSE(span->IsSet(TimeMask::All));
  // Minutes 02 and milliseconds 05 of the duration set above, joined directly.
  EXPECT_EQ(span->Format(""), "0205");  // no separator without seconds
  span->ClearMask();
  span->AddMask(TimeMask::Seconds);
  span->suffix.SetValue(std::string("s"));
  EXPECT_EQ(span->Format(""), "07s");

  // Setting the duration sets the text again so observers refresh.
  int changes = 0;
  span->text.onAssigned += [&](const std::optional<std::string>&, const std::optional<std::string>&) { ++changes; };
  span->Duration(0);
  EXPECT_EQ(changes, 0);  // no text: nothing
  span->text.SetValue(std::string("t"));
  // Setting the text just above may notify too, so the count restarts before the call under test.
  changes = 0;
  span->Duration(1);
  EXPECT_EQ(changes, 2);  // unset, then set again
  EXPECT_EQ(span->text.Value(), "t");
}

TEST_F(UiTimeTextTest, ShortDateInTheCurrentCulture) {
  // Fixes the culture so that the expected dates do not depend on the machine's own settings.
  const platform::ScopedCurrentCulture culture("en-US");
  auto date = platform::DataObject::CreateInstance<UiDataStorageNodeShortDate>();
  // A date that has not been set is the first day of year 1.
  EXPECT_EQ(date->AssignedText(), "1/1/0001");
  date->SetDate(0.0);
  EXPECT_EQ(date->AssignedText(), "1/1/1970");
  // A number counts seconds from the start of 1970. That year has 365 days, so this lands on the
  // first day of 1971, and the fraction does not change the date.
  date->SetDate(86400.0 * 365 + 0.4);
  EXPECT_EQ(date->DateText(), "1/1/1971");
  // The last second of a leap day: the time of day must not push the date on to 1 March.
  date->SetDate(platform::DateTime(2024, 2, 29, 23, 59, 59));
  date->prefix.SetValue(std::string("on "));
  EXPECT_EQ(date->Format("ignored"), "on 2/29/2024");
  {
    // Replaces the culture for this block; the invariant one pads the month, so 2 becomes "02".
    const platform::ScopedCurrentCulture invariant(platform::Culture::Invariant());
    EXPECT_EQ(date->DateText(), "02/29/2024");
  }
}

// An overridden Suffix is joined to the version with a dot, whereas the prefix field is put in
// front with no separator.
class BuildVersionText : public UiDataStorageNodeVersionText {
 public:
  std::optional<std::string> Suffix() const override { return std::string("b"); }
};

TEST_F(UiTimeTextTest, VersionText) {
  platform::DeviceConfig device;
  device.version = "1.4.0";
  device.long_version_code = 57;
  // The engine restarts with this configuration before the nodes are made, so that they report its
  // version.
  Restart(device);
  auto version = platform::DataObject::CreateInstance<UiDataStorageNodeVersionText>();
  EXPECT_EQ(version->AssignedText(), "1.4.0.57");
  version->prefix.SetValue(std::string("v"));
  EXPECT_EQ(version->Format("ignored"), "v1.4.0.57");
  auto build = platform::DataObject::CreateInstance<BuildVersionText>();
  EXPECT_EQ(build->AssignedText(), "1.4.0.57.b");
  build->bypassFormatting = true;
  // Bypassing shows the authored text in place of the version, so reading it before one is set
  // throws.
  EXPECT_THROW(build->AssignedText(), InvalidOperationException);  // no authored text
  build->text.SetValue(std::string("dev"));
  EXPECT_EQ(build->AssignedText(), "dev");
  EXPECT_EQ(build->Format("raw {x}"), "raw {x}");
}

}  // namespace
}  // namespace tv::ui::testing
