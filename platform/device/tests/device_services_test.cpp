/*
 * Builds DeviceServices from a DeviceConfig and checks the answers of its screen, locale,
 * vibrator, OS bridge, application and info services. A test adjusts the config first, because the
 * services are constructed from it, then acts on them and compares the results. Calls to the
 * different services land in one shared log, which several tests read to see what was asked and in
 * which order. Where something must survive a restart, the test builds a second DeviceServices
 * over the same data folder.
 */
#include "platform/device/device_services.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Each test gets its own folder and an empty environment, so nothing reads the real user's files.
class DeviceServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of this program apart and the test name keeps the tests of one
    // run apart, so an identifier file written by one test cannot turn up in another.
    root_ = fs::temp_directory_path() /
            ("tv_device_" + std::to_string(::getpid()) + "_" + info->name());
    // Process ids get reused, so a run that died before TearDown may have left this very folder
    // behind. Creating it without clearing it would keep the stale files.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The data folder is named here but not created, so a test can check whether the services create
  // it. Two different names give two separate devices under the same root.
  DeviceConfig Config(const std::string& data = "data") const {
    DeviceConfig config;
    // Without this the locale and folder defaults could come from variables such as LANG or HOME
    // of the machine running the test.
    config.environment = FixedEnvironment({});
    config.persistent_data_path = (root_ / data).string();
    return config;
  }

  fs::path root_;
};

// The values differ from the defaults where the next test pins those down, such as 2560x1600
// against 1080x1920 and fr/CA against en/US, so a getter that ignored the config would fail here.
TEST_F(DeviceServicesTest, ConfiguredAnswersComeBack) {
  DeviceConfig config = Config();
  config.screen_width = 2560;
  config.screen_height = 1600;
  config.screen_dpi = 320.0f;
  // This area fits the screen, as 80 + 2400 = 2480 is within 2560, so it must come back without
  // being cut.
  config.safe_area = ScreenRect{80, 0, 2400, 1600};
  config.locale_country = "CA";
  config.locale_language = "fr";
  config.has_vibrator = false;
  config.launch_intent_data = "kxworkout://reward?id=3";
  config.installed_applications = {"com.example.other"};
  config.secure_settings = {{"bluetooth_name", "Pixel"}};
  config.version_name = "2.1.0-rc";
  // Larger than 32 bits can hold: cut to an unsigned 32-bit number it would become 705032827, so
  // this catches a narrowing along the way.
  config.long_version_code = 5000000123;
  config.product_name = "Lift";
  config.company_name = "Acme";
  config.identifier = "com.acme.lift";
  config.version = "2.1.0";
  config.platform = RuntimePlatform::IOS;
  config.is_editor = true;
  config.temporary_cache_path = (root_ / "cache").string();
  config.data_path = (root_ / "app").string();
  config.device_model = "Tablet X";
  config.is_tablet = true;
  config.battery_level = 0.25f;
  config.battery_status = BatteryStatus::Charging;
  config.elapsed_since_boot = [] { return std::chrono::milliseconds(123456); };
  DeviceServices device(config);

  auto& screen = device.Screen();
  EXPECT_EQ(screen.Width(), 2560);
  EXPECT_EQ(screen.Height(), 1600);
  EXPECT_EQ(screen.Dpi(), 320.0f);
  EXPECT_EQ(screen.Orientation(), ScreenOrientation::LandscapeLeft);  // follows the dimensions
  EXPECT_EQ(screen.SafeArea(), (ScreenRect{80, 0, 2400, 1600}));
  EXPECT_EQ(device.Locale().Country(), "CA");
  EXPECT_EQ(device.Locale().Language(), "fr");
  EXPECT_FALSE(device.Vibrator().HasVibrator());

  auto& os = device.OsBridge();
  EXPECT_EQ(os.LaunchIntentData(), "kxworkout://reward?id=3");
  EXPECT_TRUE(os.IsApplicationInstalled("com.example.other"));
  // The queried name is a prefix of the installed com.example.other, so this fails if names are
  // compared by their beginning instead of as a whole.
  EXPECT_FALSE(os.IsApplicationInstalled("com.example"));
  EXPECT_EQ(os.SecureSetting("bluetooth_name"), "Pixel");
  // An unknown setting is told apart from one that is set to an empty text: the answer is no value
  // at all.
  EXPECT_EQ(os.SecureSetting("unknown_setting"), std::nullopt);
  EXPECT_EQ(os.PackageName(), "com.acme.lift");  // the identifier unless set
  EXPECT_EQ(os.VersionName(), "2.1.0-rc");
  EXPECT_EQ(os.LongVersionCode(), 5000000123);

  auto& app = device.Application();
  EXPECT_EQ(app.ProductName(), "Lift");
  EXPECT_EQ(app.CompanyName(), "Acme");
  EXPECT_EQ(app.Identifier(), "com.acme.lift");
  EXPECT_EQ(app.Version(), "2.1.0");
  EXPECT_EQ(app.Platform(), RuntimePlatform::IOS);
  EXPECT_TRUE(app.IsEditor());
  EXPECT_TRUE(app.IsPlaying());
  EXPECT_FALSE(app.IsQuitting());
  app.SetQuitting(true);
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_EQ(app.PersistentDataPath(), (root_ / "data").string());
  EXPECT_EQ(app.TemporaryCachePath(), (root_ / "cache").string());
  EXPECT_EQ(app.DataPath(), (root_ / "app").string());
  // The config has no setting for this path here; it is derived from data_path by appending
  // StreamingAssets.
  EXPECT_EQ(app.StreamingAssetsPath(), (root_ / "app" / "StreamingAssets").string());

  auto& info = device.Info();
  EXPECT_EQ(info.Model(), "Tablet X");
  EXPECT_TRUE(info.IsTablet());
  // 0.25 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(info.BatteryLevel(), 0.25f);
  EXPECT_STREQ(ToString(info.BatteryStatus()), "Charging");
  EXPECT_EQ(info.ElapsedSinceBoot(), std::chrono::milliseconds(123456));
  std::chrono::milliseconds engine_clock{10};
  // The new clock replaces the configured 123456 ms and is asked at query time. The lambda holds
  // engine_clock by reference, so advancing it after the call still counts: 10 + 16 = 26. The
  // captured variable has to outlive the later queries.
  info.SetBootClock([&] { return engine_clock; });
  engine_clock += std::chrono::milliseconds(16);
  EXPECT_EQ(info.ElapsedSinceBoot(), std::chrono::milliseconds(26));
}

TEST_F(DeviceServicesTest, DefaultsDescribeAPortraitAndroidPhone) {
  DeviceServices device(Config());
  EXPECT_EQ(device.Screen().Orientation(), ScreenOrientation::Portrait);
  // With no safe area configured, the whole 1080x1920 screen counts as safe.
  EXPECT_EQ(device.Screen().SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
  EXPECT_EQ(device.Locale().Country(), "US");
  EXPECT_EQ(device.Locale().Language(), "en");
  EXPECT_FALSE(device.Application().IsEditor());
  EXPECT_EQ(device.Application().Platform(), RuntimePlatform::Android);
  EXPECT_EQ(device.OsBridge().LaunchIntentData(), std::nullopt);
  // An unset version_name falls back to the application's version, as the package name falls back
  // to the identifier.
  EXPECT_EQ(device.OsBridge().VersionName(), device.Application().Version());
  const auto first = device.Info().ElapsedSinceBoot();
  EXPECT_GT(first.count(), 0);
  // Two readings can fall within the same millisecond, so the second is required to be no smaller
  // rather than larger.
  EXPECT_GE(device.Info().ElapsedSinceBoot(), first);
}

TEST_F(DeviceServicesTest, CallLogRecordsCallsAcrossServicesInOrder) {
  DeviceServices device(Config());
  std::int64_t frame = 41;
  // The source is a callback over a local variable, so changing frame between two calls changes
  // what the next record carries.
  device.Log().SetFrameSource([&] { return frame; });
  EXPECT_EQ(device.Log().size(), 0u);  // building the services is no call

  device.Screen().SetResolution(1920, 1080);
  frame = 42;
  device.Vibrator().Vibrate(20);
  // The typed array picks the overload that takes a span; a plain number would pick the one-shot
  // vibration.
  const std::array<std::int64_t, 4> warning{0, 25, 175, 25};
  device.Vibrator().Vibrate(warning);
  device.OsBridge().IsApplicationInstalled("com.example.app");
  device.Application().OpenUrl("https://example.com/a b");
  (void)device.Locale().Country();

  // A record holds its position, the frame at the time of the call, the name and the arguments as
  // text. The first call was made in frame 41 and the others in 42. The pattern overload logs
  // under its own name and appends the repeat index, here the default -1.
  const std::vector<CallRecord> expected{
      {0, 41, "Screen.SetResolution", {"1920", "1080"}},
      {1, 42, "Vibrator.Vibrate", {"20"}},
      {2, 42, "Vibrator.VibratePattern", {"0", "25", "175", "25", "-1"}},
      {3, 42, "OsBridge.IsApplicationInstalled", {"com.example.app"}},
      {4, 42, "Application.OpenUrl", {"https://example.com/a b"}},
      {5, 42, "Locale.Country", {}},
  };
  EXPECT_EQ(device.Log().Entries(), expected);
}

TEST_F(DeviceServicesTest, VibratorRecordsWhatIsFeltAndRejectsBadPatterns) {
  DeviceServices device(Config());
  auto& vibrator = device.Vibrator();
  vibrator.Vibrate();
  vibrator.Vibrate(15);
  const std::array<std::int64_t, 4> success{0, 15, 185, 15};
  vibrator.Vibrate(success, 1);
  // Fields that a kind does not use keep their defaults: the pattern entry has 0 milliseconds, and
  // the one-shot entry has an empty pattern. Equality compares these too.
  const std::vector<Vibration> expected{
      {Vibration::Kind::Default, 0, {}, -1},
      {Vibration::Kind::OneShot, 15, {}, -1},
      {Vibration::Kind::Pattern, 0, {0, 15, 185, 15}, 1},
  };
  EXPECT_EQ(vibrator.Vibrations(), expected);

  EXPECT_THROW_KIND_MSG(vibrator.Vibrate(-1), ArgumentOutOfRangeException,
                        "The vibration must last 0 milliseconds or more.");
  // The pattern has 4 steps, so the valid indexes are 0 to 3 and 4 is the first one past the end.
  EXPECT_THROW_KIND_MSG(vibrator.Vibrate(success, 4), ArgumentOutOfRangeException,
                        "The repeat index must be -1 or an index into the pattern.");
  const std::array<std::int64_t, 2> negative{0, -5};
  EXPECT_THROW_KIND_MSG(vibrator.Vibrate(negative), ArgumentOutOfRangeException,
                        "Every step of a vibration pattern must last 0 milliseconds or more.");
  // The three rejected calls must leave the list as it was, with the three accepted vibrations.
  EXPECT_EQ(vibrator.Vibrations().size(), 3u);

  DeviceConfig none = Config();
  none.has_vibrator = false;
  DeviceServices without(none);
  without.Vibrator().Vibrate(15);
  EXPECT_TRUE(without.Vibrator().Vibrations().empty());
  EXPECT_EQ(without.Log().Count("Vibrator.Vibrate"), 1u);  // asked, though nothing was felt
}

TEST_F(DeviceServicesTest, AndroidIdIsStablePerDataFolder) {
  // The first services are destroyed at the end of the inner block, so the later match has to come
  // from the file in the folder rather than from memory.
  std::string first;
  {
    DeviceServices device(Config("a"));
    first = device.OsBridge().SecureSetting("android_id").value();
    EXPECT_EQ(first.size(), 16u);
    // The identifier is 16 lower-case hexadecimal digits; find_first_not_of returns npos when no
    // other character occurs.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(device.OsBridge().SecureSetting("android_id"), first);
  }
  EXPECT_TRUE(fs::exists(root_ / "a" / OsBridge::kDeviceIdFileName));
  DeviceServices again(Config("a"));
  EXPECT_EQ(again.OsBridge().SecureSetting("android_id"), first);
  DeviceServices other(Config("b"));
  EXPECT_NE(other.OsBridge().SecureSetting("android_id"), first);

  DeviceConfig fixed = Config("c");
  fixed.secure_settings["android_id"] = "0123456789abcdef";
  DeviceServices configured(fixed);
  EXPECT_EQ(configured.OsBridge().SecureSetting("android_id"), "0123456789abcdef");
  // A configured identifier wins, and neither building the services nor asking for it may create
  // the data folder.
  EXPECT_FALSE(fs::exists(root_ / "c"));
}

TEST_F(DeviceServicesTest, DamagedAndroidIdFileIsReplaced) {
  // An output stream does not create missing folders, so the folder has to exist before the file
  // is written.
  fs::create_directories(root_ / "data");
  // The temporary stream closes at the end of this statement, so the damaged text is on disk
  // before the services look. It is neither 16 characters long nor hexadecimal.
  std::ofstream(root_ / "data" / OsBridge::kDeviceIdFileName) << "not-an-id";
  DeviceServices device(Config());
  const auto id = device.OsBridge().SecureSetting("android_id").value();
  EXPECT_EQ(id.size(), 16u);
  // A second set of services shows that the replacement was written back to the file. A new
  // identifier kept in memory alone would pass the size check and fail here.
  DeviceServices again(Config());
  EXPECT_EQ(again.OsBridge().SecureSetting("android_id"), id);
}

TEST_F(DeviceServicesTest, AndroidIdThatCannotBeStoredIsAnError) {
  // A regular file blocks the creation of a folder below it even for a privileged user, which
  // removing write permission would not do.
  std::ofstream(root_ / "blocker") << "a file where the folder should be";
  // Building the services succeeds; the failure appears when the identifier is first asked for and
  // has to be stored.
  DeviceServices device(Config("blocker/data"));
  const std::string file = (root_ / "blocker" / "data" / OsBridge::kDeviceIdFileName).string();
  EXPECT_THROW_KIND_MSG(device.OsBridge().SecureSetting("android_id"), IOException,
                        "Could not store the device identifier in '" + file + "'.");
}

TEST_F(DeviceServicesTest, OpenUrlOnlyRecords) {
  DeviceServices device(Config());
  const fs::path marker = root_ / "opened";
  // If this text reached a shell, the touch command in it would create the marker file. The
  // missing marker at the end shows that none was run.
  const std::string hostile = "https://example.com/?q=1; touch " + marker.string() + " && echo $(id) `id` | cat";
  device.Application().OpenUrl(hostile);
  device.Application().OpenUrl("mailto:help@example.com?subject=Hi%20there");
  // The addresses are kept in call order and unchanged: spaces stay as they are and %20 is not
  // decoded.
  EXPECT_EQ(device.Application().OpenedUrls(),
            (Args{hostile, "mailto:help@example.com?subject=Hi%20there"}));
  EXPECT_TRUE(device.Log().Contains("Application.OpenUrl", {hostile}));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DeviceServicesTest, ScreenChangesNotifyListeners) {
  DeviceServices device(Config());
  auto& screen = device.Screen();
  std::vector<std::string> seen;
  const auto id = screen.AddChangedListener([&](const Screen& s) {
    seen.push_back(std::to_string(s.Width()) + "x" + std::to_string(s.Height()) + " " + ToString(s.Orientation()));
  });
  // A listener that removes itself while being told, and one it removes before its turn.
  Screen::ListenerId later = 0;
  int once_calls = 0;
  // The lambda captures this variable by reference because the listener's id exists only once
  // AddChangedListener has returned. It is filled in before the first notification.
  Screen::ListenerId once = 0;
  once = screen.AddChangedListener([&](const Screen&) {
    ++once_calls;
    screen.RemoveChangedListener(once);
    screen.RemoveChangedListener(later);
  });
  later = screen.AddChangedListener([&](const Screen&) { ADD_FAILURE() << "removed before its turn"; });

  // The first change reaches the recording listener, then the one that removes itself and the
  // third. The third must be skipped although it was registered when this notification began.
  screen.SetResolution(2400, 1080);
  screen.SetOrientation(ScreenOrientation::LandscapeRight);  // already landscape: no swap
  screen.SetOrientation(ScreenOrientation::Portrait);        // rotates
  screen.RemoveChangedListener(id);
  // The recorder is gone by now, so 720x1280 must be missing from the list below while the screen
  // itself still changes.
  screen.SetResolution(720, 1280);

  EXPECT_EQ(seen, (Args{"2400x1080 LandscapeLeft", "2400x1080 LandscapeRight", "1080x2400 Portrait"}));
  EXPECT_EQ(once_calls, 1);
  EXPECT_EQ(screen.Width(), 720);
  EXPECT_EQ(device.Log().Count("Screen.SetResolution"), 2u);
}

TEST_F(DeviceServicesTest, SafeAreaStaysInsideTheScreen) {
  DeviceServices device(Config());
  auto& screen = device.Screen();
  screen.SetSafeArea(ScreenRect{0, 100, 1080, 1720});
  EXPECT_EQ(screen.SafeArea(), (ScreenRect{0, 100, 1080, 1720}));
  // The old area is cut to the new screen: the width goes from 1080 to 720, and the height becomes
  // 1180 because the area starts at 100 and the screen ends at 1280.
  screen.SetResolution(720, 1280);
  EXPECT_EQ(screen.SafeArea(), (ScreenRect{0, 100, 720, 1180}));
  screen.SetSafeArea(std::nullopt);
  EXPECT_EQ(screen.SafeArea(), (ScreenRect{0, 0, 720, 1280}));
  EXPECT_THROW_KIND_MSG(screen.SetSafeArea(ScreenRect{0, 0, -1, 10}), ArgumentException,
                        "The safe area must have finite numbers and a size of 0 or more.");
  EXPECT_THROW_KIND_MSG(screen.SetResolution(0, 1280), ArgumentOutOfRangeException,
                        "The screen width and height must be positive.");
  // The rejected call must leave the earlier size in place.
  EXPECT_EQ(screen.Width(), 720);
}

TEST_F(DeviceServicesTest, MissingVersionCodeIsAFailedQuery) {
  DeviceConfig config = Config();
  // The default config carries a version code, so it has to be removed to make the query fail.
  config.long_version_code.reset();
  DeviceServices device(config);
  EXPECT_THROW_KIND_MSG(device.OsBridge().LongVersionCode(), NotSupportedException,
                        "The package information is not available.");
}

TEST_F(DeviceServicesTest, FailingLocaleQueryThrowsWhateverTheCodes) {
  DeviceConfig config = Config();
  config.locale_country = "CA";
  config.locale_language = "fr";
  // Both codes are set as well, to show that the failure takes precedence over configured answers.
  config.locale_query_fails = true;
  DeviceServices device(config);
  EXPECT_THROW_KIND_MSG(device.Locale().Country(), NotSupportedException, "The default locale is not available.");
  EXPECT_THROW_KIND_MSG(device.Locale().Language(), NotSupportedException, "The default locale is not available.");
}

TEST_F(DeviceServicesTest, PersistentDataFolderDefaultsUnderTheUsersDataDirectory) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME wins, a relative one is ignored in favour of HOME, and a trailing
  // slash on HOME must not lead to a double slash in the result.
  const std::vector<Case> cases{
      {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/Tarvolin/Workout"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/Tarvolin/Workout"},
      {{{"HOME", "/home/u/"}}, "/home/u/.local/share/Tarvolin/Workout"},
  };
  for (const auto& c : cases) {
    // Built by hand because Config() sets persistent_data_path, which would hide the default under
    // test.
    DeviceConfig config;
    config.environment = FixedEnvironment(c.environment);
    EXPECT_EQ(DeviceServices(config).Application().PersistentDataPath(), c.expected);
  }
}

TEST_F(DeviceServicesTest, ConfigThatCannotDescribeADeviceIsRejected) {
  struct Case {
    std::function<void(DeviceConfig&)> change;
    const char* message;
  };
  // A case spoils one setting of an otherwise valid config, so the message can come from that
  // setting alone. The last one shows that an empty path is an error, unlike a path left unset.
  const std::vector<Case> cases{
      {[](DeviceConfig& c) { c.screen_height = 0; }, "The screen width and height must be positive."},
      {[](DeviceConfig& c) { c.screen_dpi = -1.0f; }, "The screen dpi must be a finite number, 0 or more."},
      {[](DeviceConfig& c) { c.company_name = ".."; }, "The company name must be usable as a folder name."},
      {[](DeviceConfig& c) { c.product_name = "a/b"; }, "The product name must be usable as a folder name."},
      {[](DeviceConfig& c) { c.data_path = ""; }, "A folder path, when set, must not be empty."},
  };
  for (const auto& c : cases) {
    DeviceConfig config = Config();
    c.change(config);
    // The constructor itself has to throw, so no services object exists for a bad config.
    EXPECT_THROW_KIND_MSG(DeviceServices{config}, ArgumentException, c.message);
  }
}

}  // namespace
}  // namespace tv::platform
