/*
 * Runs the device helpers against a simulated engine and checks what reaches the device:
 * vibrations felt, links opened, screen and package facts read. Each fixture starts from an engine
 * that Restart replaces with one built from a DeviceConfig, so a test that needs other device
 * facts fills in the config first and then restarts. Several tests rely on that replacement to
 * show that switches and cached objects do not outlive their engine.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/device/application_helper.hpp"
#include "framework/device/device_helper.hpp"
#include "framework/device/email_helper.hpp"
#include "framework/device/haptic_feedback.hpp"
#include "framework/device/time_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::Vibration;
using Impact = HapticFeedback::ImpactStyle;
using Notification = HapticFeedback::NotificationType;

// A one-shot keeps its time in the single length field and leaves the step list empty. Pattern
// does the reverse and leaves the length at 0. Tests compare whole values, so both must fill in
// every field.
Vibration OneShot(std::int64_t ms) { return {Vibration::Kind::OneShot, ms, {}, -1}; }
Vibration Pattern(std::vector<std::int64_t> steps) { return {Vibration::Kind::Pattern, 0, std::move(steps), -1}; }

class HapticFeedbackTest : public platform::testing::EngineFixture {
 protected:
  // Looks the device up on each call, so after a Restart it reads the new engine's vibrations and
  // not those of the old one.
  const std::vector<Vibration>& Felt() { return Device().Vibrator().Vibrations(); }
};

TEST_F(HapticFeedbackTest, EachCallIsOneVibrationOfItsLength) {
  HapticFeedback::ImpactVibrate(Impact::Light);
  HapticFeedback::ImpactVibrate(Impact::Medium);
  HapticFeedback::ImpactVibrate(Impact::Heavy);
  HapticFeedback::SelectionVibrate();
  HapticFeedback::NotificationVibrate(Notification::Success);
  HapticFeedback::NotificationVibrate(Notification::Warning);
  HapticFeedback::NotificationVibrate(Notification::Error);
  // In each notification pattern the second and third steps add up to 200 (15 + 185, 25 + 175, 35
  // + 165), so a longer first pulse shortens the gap and the second pulse keeps its start.
  EXPECT_EQ(Felt(), (std::vector<Vibration>{OneShot(15), OneShot(20), OneShot(25), OneShot(10),
                                            Pattern({0, 15, 185, 15}), Pattern({0, 25, 175, 25}),
                                            Pattern({0, 35, 165, 35})}));
}

TEST_F(HapticFeedbackTest, TheSwitchSilencesAllButTheForcedVibration) {
  EXPECT_TRUE(HapticFeedback::enabled());
  // The switch is tested before the style is looked at. That is why the out-of-range style below
  // passes silently here but throws when the switch is on.
  HapticFeedback::set_enabled(false);
  HapticFeedback::ImpactVibrate(Impact::Medium);
  HapticFeedback::SelectionVibrate();
  HapticFeedback::NotificationVibrate(Notification::Warning);
  HapticFeedback::ImpactVibrate(static_cast<Impact>(7));  // out of range, but nothing is asked
  EXPECT_TRUE(Felt().empty());
  HapticFeedback::ForceVibrationPermission();
  // The forced call ignores the switch and asks for a default-constructed Vibration, the only one
  // recorded in this test.
  EXPECT_EQ(Felt(), std::vector<Vibration>{Vibration{}});
}

TEST_F(HapticFeedbackTest, ValuesOutsideTheEnumerationsAreNotImplemented) {
  EXPECT_THROW_KIND_MSG(HapticFeedback::ImpactVibrate(static_cast<Impact>(3)), NotImplementedException,
                        "The method or operation is not implemented.");
  EXPECT_THROW_KIND_MSG(HapticFeedback::NotificationVibrate(static_cast<Notification>(-1)), NotImplementedException,
                        "The method or operation is not implemented.");
  // The bad value is detected before the vibrator is used, so the throw leaves nothing half done.
  EXPECT_TRUE(Felt().empty());
}

TEST_F(HapticFeedbackTest, ADeviceWithoutVibratorFeelsNothing) {
  platform::DeviceConfig config;
  config.has_vibrator = false;
  Restart(config);
  EXPECT_FALSE(HapticFeedback::Available());
  HapticFeedback::ImpactVibrate(Impact::Heavy);
  HapticFeedback::ImpactVibrate(static_cast<Impact>(3));  // no vibrator: not even the error
  EXPECT_TRUE(Felt().empty());
}

TEST_F(HapticFeedbackTest, EveryEngineStartsWithTheSwitchOnAndItsOwnVibrator) {
  HapticFeedback::SelectionVibrate();  // the first engine's vibrator is taken here
  HapticFeedback::set_enabled(false);
  Restart({});
  EXPECT_TRUE(HapticFeedback::enabled());
  EXPECT_TRUE(HapticFeedback::Available());
  HapticFeedback::SelectionVibrate();
  // Only the second engine's vibration is listed. A helper that had kept the first engine's
  // vibrator would leave this list empty.
  EXPECT_EQ(Felt(), std::vector<Vibration>{OneShot(10)});
}

class DeviceHelperTest : public platform::testing::EngineFixture {
 protected:
  // Replaces the engine with one that has the given screen. The safe area starts 48 down and is 96
  // less than the full height, so a height of 1920 leaves 1824.
  void UseScreen(int width, int height, float dpi) {
    platform::DeviceConfig config;
    config.screen_width = width;
    config.screen_height = height;
    config.screen_dpi = dpi;
    config.safe_area = platform::ScreenRect{0, 48, static_cast<float>(width), static_cast<float>(height) - 96};
    config.device_model = "Pixel 7";
    config.battery_level = 0.5f;
    config.battery_status = platform::BatteryStatus::Discharging;
    Restart(config);
  }
};

TEST_F(DeviceHelperTest, ScreenSizeIsTheDiagonalInInches) {
  struct Case {
    int width, height;
    float dpi;
    float inches;
    bool tablet;
  };
  // The size is the pixel diagonal divided by the dpi: 1080 x 1920 has a diagonal of about 2202.9,
  // and 2202.9 / 420 is about 5.245. A dpi of 0 gives 0 instead of infinity. 1950 x 2600 has a
  // diagonal of exactly 3250, so 500 dpi lands on 6.5 and 500.01 falls just below it.
  const Case cases[] = {
      {1080, 1920, 420, 5.2450f, false},
      {1600, 2560, 320, 9.4340f, true},
      {1080, 1920, 0, 0, false},
      {1950, 2600, 500, 6.5f, true},  // the limit itself counts as a tablet
      {1950, 2600, 500.01f, 6.4999f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "@" << c.dpi);
    UseScreen(c.width, c.height, c.dpi);
    // The tolerance is wider than the gap between the last two cases, 6.5 and 6.4999. Only the
    // tablet flag tells those two apart.
    EXPECT_NEAR(DeviceHelper::PhysicalScreenSize(), c.inches, 1e-3);
    EXPECT_EQ(DeviceHelper::IsTablet(), c.tablet);
    EXPECT_EQ(DeviceHelper::ScreenDpi(), c.dpi);
  }
  EXPECT_EQ(DeviceHelper::ScreenDiagonalInches(3, 4, 1), 5.0f);
  // Dividing 5 by the smallest positive float overflows to infinity. The helper is expected to
  // report 0 for that too, so a check for a dpi of exactly 0 would not be enough.
  EXPECT_EQ(DeviceHelper::ScreenDiagonalInches(3, 4, std::numeric_limits<float>::denorm_min()), 0.0f);
}

TEST_F(DeviceHelperTest, DataListsTheDeviceFactsInOrder) {
  UseScreen(1080, 1920, 420);
  const auto data = DeviceHelper::Data();
  std::vector<std::string> keys;
  // Collects the keys by iterating, so the comparison covers their order as well as their
  // presence. Lookups with at() would not notice a changed order.
  for (const auto& [key, value] : data) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Platform", "Model", "BatteryStatus", "BatteryLevel", "ScreenSize", "Tablet",
                                            "ScreenWidth", "ScreenHeight", "ScreenSafeWidth", "ScreenSafeHeight"}));
  EXPECT_EQ(data.at("Platform").As<std::string>(), "Android");
  EXPECT_EQ(data.at("Model").As<std::string>(), "Pixel 7");
  EXPECT_EQ(data.at("BatteryStatus").As<std::string>(), "Discharging");
  EXPECT_EQ(data.at("BatteryLevel").As<float>(), 0.5f);
  EXPECT_EQ(data.at("ScreenSize").As<float>(), DeviceHelper::PhysicalScreenSize());
  EXPECT_EQ(data.at("Tablet").As<bool>(), false);
  EXPECT_EQ(data.at("ScreenWidth").As<int>(), 1080);
  EXPECT_EQ(data.at("ScreenHeight").As<int>(), 1920);
  EXPECT_EQ(data.at("ScreenSafeWidth").As<float>(), 1080.0f);
  EXPECT_EQ(data.at("ScreenSafeHeight").As<float>(), 1824.0f);
}

class EmailHelperTest : public platform::testing::EngineFixture {
 protected:
  const std::vector<std::string>& Opened() { return Device().Application().OpenedUrls(); }
};

TEST_F(EmailHelperTest, AddressesAreTrimmedOfBlanksAndChecked) {
  struct Case {
    const char* given;
    bool valid;
    const char* after;
  };
  const Case cases[] = {
      {"  help@tarvolin.com  ", true, "help@tarvolin.com"},
      {"help@tarvolin.com@", false, "help@tarvolin.com@"},
      {"@tarvolin.com", false, "@tarvolin.com"},
      {"help@tarvolin.", false, "help@tarvolin."},
      {"help.tarvolin.com", false, "help.tarvolin.com"},
      {" @ ", false, "@"},
      {"\thelp@tarvolin.com", true, "\thelp@tarvolin.com"},  // only spaces are blanks here
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // A modifiable copy, because ValidateAddress trims its argument in place. It does so even when
    // it refuses the address: " @ " comes back as "@" with a result of false.
    std::string address = c.given;
    EXPECT_EQ(EmailHelper::ValidateAddress(address), c.valid);
    EXPECT_EQ(address, c.after);
  }
}

TEST_F(EmailHelperTest, TheLinkCarriesTheTrimmedAddressAndEscapedTexts) {
  // A space becomes %20 and not a plus sign, while a real plus becomes %2B. The newline becomes
  // %0A, and Ä becomes %C3%84, one escape for each of its two UTF-8 bytes.
  ASSERT_TRUE(EmailHelper::SendEmail("  help@tarvolin.com ", "Two words", "a+b & c=d?\nÄ#1 100%"));
  // Empty texts still write both fields, with nothing after the equals signs.
  ASSERT_TRUE(EmailHelper::SendEmail("x@y.z", "", ""));
  EXPECT_EQ(Opened(), (std::vector<std::string>{
                          "mailto:help@tarvolin.com?subject=Two%20words&body=a%2Bb%20%26%20c%3Dd%3F%0A%C3%84%231%20100%25",
                          "mailto:x@y.z?subject=&body="}));
}

// Harden: the address goes into the link unescaped, so characters that end
// the address part or start a field are refused instead of passed on.
TEST_F(EmailHelperTest, AddressesThatWouldAddFieldsToTheLinkAreRefused) {
  // Besides the separators, the list has a percent sign that would read as an escape, and control
  // characters: line breaks, DEL (7F) and U+0085, which takes the two bytes C2 85 in UTF-8. The
  // last entry fails simply for want of an @.
  for (const char* address :
       {"a@b.c?bcc=x@y.z", "a@b.c&cc=x@y.z", "a@b.c#x", "a%40@b.c", "a@b.c\n", "a@b\r.c", "a\x7F@b.c",
        "a\xC2\x85@b.c", "invalid"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(EmailHelper::SendEmail(address, "s", "b"));
  }
  EXPECT_TRUE(Opened().empty());
}

class TimeHelperTest : public platform::testing::EngineFixture {};

TEST_F(TimeHelperTest, TheUnscaledDeltaIsCappedAtOneFifteenthOfASecond) {
  platform::Time::SetTimeScale(0.5f);  // not scaled either way
  engine().Step(0.2);
  // The step of 0.2 is above 1/15 and is cut to 0.0666667. The step of 0.016 is below it and
  // passes unchanged; with the time scale of 0.5 applied it would have been 0.008.
  EXPECT_EQ(TimeHelper::CappedUnscaledDeltaTime(), 0.06666667f);
  engine().Step(0.016);
  EXPECT_EQ(TimeHelper::CappedUnscaledDeltaTime(), 0.016f);
}

class ApplicationHelperTest : public platform::testing::EngineFixture {
 protected:
  void AddConfiguration() {
    Files().Add("Configuration/AppConfig.asset.json", R"({"kind": "asset", "type": "ApplicationConfiguration",
      "fields": {"CurrentPlatform": 6, "CurrentPlatformIndex": 1, "CurrentPlatformName": "Amazon",
                 "branch": "release/2.3", "commitHash": "9f3c2e1"}})");
  }
};

TEST_F(ApplicationHelperTest, ConfigurationComesFromTheResourceStoreOnceItIsThere) {
  EXPECT_THROW_KIND_MSG(ApplicationHelper::configuration(), MissingComponentException,
                        "Failed to load application-configuration 'Configuration/AppConfig'.");
  AddConfiguration();  // nothing was kept, so the next use finds it
  EXPECT_EQ(ApplicationHelper::CurrentPlatform(), ApplicationConfiguration::Platform::Amazon);
  EXPECT_EQ(ApplicationHelper::CurrentPlatformIndex(), 1);
  EXPECT_EQ(ApplicationHelper::CurrentPlatformName(), "Amazon");
  EXPECT_EQ(ApplicationHelper::CurrentBranch(), "release/2.3");
  EXPECT_EQ(ApplicationHelper::CurrentCommitHash(), "9f3c2e1");
  // Compares addresses: two calls return the same object, so a successful load is kept.
  EXPECT_EQ(&ApplicationHelper::configuration(), &ApplicationHelper::configuration());
  EXPECT_EQ(ApplicationHelper::configuration().ToString(), "[ApplicationConfiguration]");
  EXPECT_EQ(ApplicationHelper::assetResourcesPath().pathString(), "Resources/Configuration/AppConfig.asset");
}

TEST_F(ApplicationHelperTest, TheCachedConfigurationGoesWithItsEngine) {
  AddConfiguration();
  EXPECT_EQ(ApplicationHelper::CurrentBranch(), "release/2.3");
  // The test above has filled the cache by now. With the file gone, the new engine cannot load a
  // configuration again, so any result after the restart could only come from a stale cache.
  Files().Remove("Configuration/AppConfig.asset.json");
  Restart({});
  EXPECT_THROW(ApplicationHelper::configuration(), MissingComponentException);
}

TEST_F(ApplicationHelperTest, IdentityComesFromTheInstalledPackage) {
  platform::DeviceConfig config;
  config.identifier = "com.tarvolin.workout";
  config.version = "2.3.0";
  config.long_version_code = 123;
  Restart(config);
  EXPECT_EQ(ApplicationHelper::BundleIdentifier(), "com.tarvolin.workout");
  EXPECT_EQ(ApplicationHelper::BundleVersion(), "2.3.0");
  // The two classes differ here: ApplicationHelper throws for the build number, while
  // ApplicationInfo answers from the package's version code.
  EXPECT_THROW(ApplicationHelper::BuildNumber(), NotImplementedException);
  EXPECT_EQ(ApplicationInfo::BuildNumber(), "123");
  EXPECT_EQ(ApplicationInfo::BuildNumberSuffix(), ".123");
}

TEST_F(ApplicationHelperTest, BuildNumberIsTheLow32BitsUnsignedOrEmpty) {
  struct Case {
    std::optional<std::int64_t> versionCode;
    const char* suffix;
  };
  // Only the low 32 bits count, read as unsigned. (7 << 32) + 5 keeps 5, and -1 has all bits set,
  // which gives 4294967295. Without a version code the suffix is empty and has no dot either.
  const Case cases[] = {
      {(std::int64_t{7} << 32) + 5, ".5"},
      {-1, ".4294967295"},
      {std::nullopt, ""},  // the package query fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    platform::DeviceConfig config;
    config.long_version_code = c.versionCode;
    Restart(config);
    EXPECT_EQ(ApplicationInfo::BuildNumberSuffix(), c.suffix);
  }
}

}  // namespace
}  // namespace tv::framework::testing
