// The template's advert manager creating its platform at the first activation:
// the test devices, the segment, the keys and the user id in their order, the
// click report on the main thread, and the real mediation platform over the
// engine's advert network.
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/adverts/advert_platform.hpp"
#include "platform/engine/engine.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using online::AdType;

// Records what the manager asks of it, in order; initialises as told.
class RecordingPlatform final : public online::IAdvertPlatform {
 public:
  // The call is recorded before the answer is given, so a refused start still leaves its
  // "Initialise" entry with the five values in argument order.
  bool Initialise(online::AdvertManager*, const std::string& appId, const std::string& securityToken,
                  const std::string& bannerId, const std::string& interstitialId, const std::string& rewardedId,
                  FlagAction onInitialised) override {
    calls.push_back("Initialise " + appId + " " + securityToken + " " + bannerId + " " + interstitialId + " " +
                    rewardedId);
    initialised = initialiseAnswer;
    // The callback runs inside the call and only on success; a refused start is told by the return
    // value alone.
    if (initialiseAnswer && onInitialised) onInitialised(true);
    return initialiseAnswer;
  }
  bool Initialised() const override { return initialised; }
  std::optional<bool> GdprApplicable() const override { return std::nullopt; }
  bool GdprAgeConfirmed() const override { return false; }
  void SetGdprAgeConfirmed(bool) override {}
  bool GdprConsentGiven() const override { return false; }
  void SetGdprConsentGiven(bool) override {}
  bool CcpaDoNotSell() const override { return false; }
  void SetCcpaDoNotSell(bool) override {}
  void OnFrame() override {}
  void OnPauseChanged(bool) override {}
  void SetUserId(const std::string& userId) override { calls.push_back("SetUserId " + userId); }
  // Handing out the member itself lets a test count the subscribers and raise a click as the
  // platform would.
  ClickedEventType& ClickedEvent() override { return clicked; }
  AvailabilityEventType& AvailabilityEvent() override { return availability; }
  void SetSegment(bool paying, double value, const std::string& customSegment) override {
    // std::to_string prints a double with six decimals, so a value of 0 is recorded as "0.000000".
    calls.push_back("SetSegment " + std::string(paying ? "true" : "false") + " " + std::to_string(value) + " " +
                    customSegment);
  }
  void RequestGdprConsent(Action) override {}
  void AddTestDevice(online::AdTestDeviceType type, const std::string& deviceId) override {
    // The type is recorded by its number, so the first configured device gives "AddTestDevice 0
    // test-device-a".
    calls.push_back("AddTestDevice " + std::to_string(static_cast<int>(type)) + " " + deviceId);
  }
  bool IsAdOfTypeSupported(AdType) const override { return true; }
  bool IsAdOfTypeRequested(AdType) const override { return false; }
  bool HasAdOfType(AdType) const override { return false; }
  bool IsAdOfTypeCapped(AdType, const std::string&, Action) override { return false; }
  bool DisplayingAdOfType(AdType) const override { return false; }
  bool HidingAdOfType(AdType) const override { return false; }
  void RequestAd(AdType, Action, MessageAction) override {}
  void DisplayAd(AdType, Action, Action, MessageAction, RewardAction, const std::string&) override {}
  void HideAd(AdType, bool) override {}
  void CloseAd(AdType) override {}
  online::BannerPosition BannerPosition() const override { return online::BannerPosition::Bottom; }
  void SetBannerPosition(online::BannerPosition) override {}
  void SetBannerPlacement(const std::string&) override {}

  // Read when Initialise is called, so a test must change it before the first activation.
  bool initialiseAnswer = true;
  bool initialised = false;
  std::vector<std::string> calls;
  ClickedEventType clicked;
  AvailabilityEventType availability;
};

class AdvertManagerTest : public TemplateStartupFixture {
 protected:
  // The iOS id differs from the Android one, so taking the wrong system's key would show in the
  // recorded "Initialise" entry.
  static constexpr const char* kSecrets = R"({ "advertConfiguration": {
      "advertisingIdAndroid": "app-key-7", "advertisingSecretAndroid": "token-7", "bannerIdAndroid": "banner-7",
      "interstitialIdAndroid": "inter-7", "rewardedIdAndroid": "rewarded-7", "advertisingIdIos": "ios-key" } })";

  AdvertManagerTest() {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before Restart() runs.
    std::ofstream(scratch / "secrets.json") << kSecrets;
    // This device id is what the tests expect back as the user id, "SetUserId device-7".
    Config().device.secure_settings["android_id"] = "device-7";
    Restart();
    Files().Add("configuration/templateconfiguration.asset.json",
                R"({ "kind": "asset", "type": "TemplateConfiguration", "id": 1,
                     "fields": { "versionNumber": 1, "adMobTestDevices": ["test-device-a", "test-device-b"] } })");
  }

  // Boots with the recording platform in place of the mediation platform.
  void BootWithRecordingPlatform() {
    // The factory is replaced before the boot and hands out the same shared recorder at every
    // call, so a second platform would write into the same list of calls.
    Override(TemplateAdvertManager::platformFactory, [this] { return recording; });
    BootStartup();
  }
  // Dereferences the initialiser's manager, so it may be used only after a boot.
  TemplateAdvertManager& Adverts() { return *Initialiser().advertManager(); }

  // The test shares ownership, so the recorder can still be read if the manager lets go of its
  // platform.
  std::shared_ptr<RecordingPlatform> recording = std::make_shared<RecordingPlatform>();
};

TEST_F(AdvertManagerTest, ThePlatformGetsTheTestDevicesTheSegmentTheKeysAndTheUserIdInThisOrder) {
  BootWithRecordingPlatform();
  const std::string segment = Initialiser().Segment();
  // With an empty segment the "SetSegment" entry below would still match and prove nothing about
  // the segment.
  ASSERT_FALSE(segment.empty());
  EXPECT_EQ(Adverts().CustomSegment(), segment);
  EXPECT_THAT(recording->calls, IsEmpty()) << "nothing is made before the first activation";

  EXPECT_TRUE(Adverts().Activate([] {}, [] {}));
  // ElementsAre compares the whole list, so an extra call fails as surely as a wrong order. The
  // devices and the segment must be known before the platform starts; the user id follows the
  // start.
  EXPECT_THAT(recording->calls,
              ElementsAre("AddTestDevice 0 test-device-a", "AddTestDevice 0 test-device-b",
                          "SetSegment false 0.000000 " + segment,
                          "Initialise app-key-7 token-7 banner-7 inter-7 rewarded-7", "SetUserId device-7"));
  EXPECT_TRUE(Adverts().Available());
  // The manager works on the very object the factory returned, not on a copy or a wrapper.
  EXPECT_EQ(Adverts().Platform(), recording.get());
  EXPECT_EQ(recording->clicked.Count(), 1u) << "clicks are followed once the platform started";

  Adverts().Activate([] {}, [] {});
  // A second platform would come from the same factory and raise this count to 2.
  EXPECT_EQ(std::count(recording->calls.begin(), recording->calls.end(), "SetUserId device-7"), 1)
      << "a later activation makes no second platform";
}

// A refused start must still run the manager's sequence to its end: the manager reports itself
// unavailable and follows no clicks, yet the user id remains the last call.
TEST_F(AdvertManagerTest, APlatformThatDoesNotStartLeavesTheManagerUnavailableAndUnsubscribed) {
  recording->initialiseAnswer = false;
  BootWithRecordingPlatform();
  EXPECT_FALSE(Adverts().Activate([] {}, [] {}));
  EXPECT_FALSE(Adverts().Available());
  EXPECT_EQ(recording->clicked.Count(), 0u);
  EXPECT_EQ(recording->calls.back(), "SetUserId device-7") << "the user id is still set";
}

TEST_F(AdvertManagerTest, AClickIsReportedToAnalyticsOnALaterFrame) {
  BootWithRecordingPlatform();
  ASSERT_TRUE(Adverts().Activate([] {}, [] {}));
  TemplateAnalyticsManager& analytics = *Initialiser().analyticsManager();
  // The test measures the report by the cached count, so analytics must not be activated yet.
  ASSERT_FALSE(analytics.Activated());
  const std::size_t before = analytics.CachedAdvertCount();

  recording->clicked(AdType::Interstitial, "DefaultInterstitial");
  EXPECT_EQ(analytics.CachedAdvertCount(), before) << "the report waits for the main-thread queue";
  // Two frames give the main-thread queue time to deliver; exactly one report must have arrived by
  // then.
  Frame();
  Frame();
  EXPECT_EQ(analytics.CachedAdvertCount(), before + 1);
}

// No factory is overridden here, so the manager makes its own platform and the effects are read
// from the engine's advert SDK and its log.
TEST_F(AdvertManagerTest, TheMediationPlatformStartsOnTheEngineNetworkWithoutPrintingTheKeys) {
  BootStartup();
  const std::string segment = Initialiser().Segment();
  platform::AdsSdk& sdk = platform::AdsSdk::Of(engine());
  EXPECT_TRUE(Adverts().Activate([] {}, [] {}));
  EXPECT_TRUE(Adverts().Available());
  EXPECT_TRUE(sdk.Started());
  // Activation may finish after Activate returns, so up to ten frames are allowed and the loop
  // stops at the first one that sees it.
  for (int frame = 0; frame < 10 && !Adverts().Activated(); ++frame) Frame();
  EXPECT_TRUE(Adverts().Activated());
  // The SDK log writes the paying flag and the value as "0" and "0", where the recorder above
  // writes "false" and "0.000000".
  EXPECT_TRUE(sdk.Log().Contains("AdsSdk.SetSegment", {"0", "0", segment}));
  EXPECT_TRUE(sdk.Log().Contains("AdsSdk.SetUserId", {"device-7"}));
  // Every log entry is searched, not just those of the adverts, since the app key and the token
  // may appear in none of them.
  for (const platform::LogEntry& entry : Log().AllEntries()) {
    EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("app-key-7")));
    EXPECT_THAT(entry.text, ::testing::Not(HasSubstr("token-7")));
  }
}

TEST_F(AdvertManagerTest, WithoutSecretsTheRepositoryPlaceholdersAreTheKeys) {
  // Opening the stream truncates the file, so nothing of the secrets written by the constructor is
  // left when the boot reads it.
  std::ofstream(scratch / "secrets.json") << "{}";
  BootWithRecordingPlatform();
  ASSERT_TRUE(Adverts().Activate([] {}, [] {}));
  EXPECT_THAT(recording->calls, ::testing::Contains(
                                    "Initialise placeholder placeholder placeholder placeholder placeholder"));
}

}  // namespace
}  // namespace tv::tmpl::testing
