// The switched-off local-notification manager, the reminder defaults, the
// saved-game record and sharing through the share sheet.
#include <string>
#include <vector>

#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "online/social/local_notification_manager.hpp"
#include "online/social/notification_info.hpp"
#include "online/social/saved_game_data_game_center.hpp"
#include "online/social/social_sharing_helper.hpp"
#include "online/tests/social_test_support.hpp"
#include "platform/device/share_sheet.hpp"

namespace tv::online::testing {
namespace {

using platform::ShareRequest;

using SocialRecordsTest = SocialTest;

// The manager can be acquired and called like any other, but each call has no effect. Callers need
// no special case for it, though they must not wait for Activate to call back.
TEST_F(SocialRecordsTest, TheLocalNotificationManagerIsSwitchedOffAndDoesNothing) {
  LocalNotificationManager* manager = nullptr;
  StartInitialiser([&](SocialTestInitialiser& self) { manager = &self.AcquireManager<LocalNotificationManager>(); });
  ASSERT_NE(manager, nullptr);
  // Drops whatever start-up wrote to the device log, so that the zero at the end counts only the
  // manager's own calls.
  Device().Log().Clear();
  EXPECT_FALSE(manager->Enabled());
  EXPECT_FALSE(manager->Activated());
  bool ready = false;
  manager->Activate([&] { ready = true; });
  // The 3 is the id that CancelNotification names next, so scheduling and cancelling concern the
  // same notification.
  manager->ScheduleNotification(LocalNotification(std::chrono::hours(1), 3, "Come back", "Your fans wait"));
  manager->CancelNotification(3);
  manager->CancelAllNotifications();
  Step(5);
  EXPECT_FALSE(ready);
  EXPECT_FALSE(manager->Enabled());
  EXPECT_FALSE(manager->Activated());
  EXPECT_EQ(Device().Log().size(), 0u) << "nothing reaches the device's notification service";
}

// The type names are checked on default-constructed objects, so a title is optional for both.
TEST_F(SocialRecordsTest, TheLocalNotificationNotificationsCarryTheirTitles) {
  EXPECT_EQ(NotificationLocalNotificationOpened("Come back").title, "Come back");
  EXPECT_EQ(NotificationLocalNotificationScheduled("Daily").title, "Daily");
  EXPECT_EQ(NotificationLocalNotificationOpened().GetType().name, "NotificationLocalNotificationOpened");
  EXPECT_EQ(NotificationLocalNotificationScheduled().GetType().name, "NotificationLocalNotificationScheduled");
}

// The trigger times are in minutes and grow from slot to slot: 60 is one hour, 300 five hours,
// 1440 one day, 10080 a week and 129600 ninety days.
TEST_F(SocialRecordsTest, ANewDefaultsRecordHoldsTheTenSlotsEachAtThirtyPercent) {
  const NotificationInfoDefaults defaults;
  // Pairs each field with its expected minutes through a pointer, so one loop can check separately
  // named members. The pointers refer into the record above, which must outlive the list.
  const std::vector<std::pair<const NotificationInfo*, int>> slots{
      {&defaults.notification01, 60},    {&defaults.notification02, 120},   {&defaults.notification03, 300},
      {&defaults.notification04, 1440},  {&defaults.notification05, 2880},  {&defaults.notification06, 7200},
      {&defaults.notification07, 10080}, {&defaults.notification08, 20160}, {&defaults.notification09, 43200},
      {&defaults.notification10, 129600}};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    EXPECT_EQ(slots[i].first->triggerTimeInMinutes, slots[i].second);
    EXPECT_EQ(slots[i].first->triggerPercentage, 30);
  }
  const NotificationInfo made(45, 12);
  EXPECT_EQ(made.triggerTimeInMinutes, 45);
  EXPECT_EQ(made.triggerPercentage, 12);
}

TEST_F(SocialRecordsTest, TheDefaultsAndTheSavedGameRecordSerialiseUnderTheirFieldNames) {
  const std::string text = framework::JsonHelper::SerialiseObject(NotificationInfoDefaults(), false,
                                                                  framework::JsonTypeHandling::Off, false);
  const auto json = nlohmann::json::parse(text);
  // Exactly ten keys means that nothing besides the slots is written. The parsed object keeps its
  // keys sorted, so the first-key check says nothing about the order in the text.
  ASSERT_EQ(json.size(), 10u);
  EXPECT_EQ(json.begin().key(), "notification01");
  EXPECT_EQ(json["notification10"], (nlohmann::json{{"triggerTimeInMinutes", 129600}, {"triggerPercentage", 30}}));

  auto edited = json;
  // Changes one number in the text and reads it back: slot 3 becomes 300 and 55 while slot 4 keeps
  // 1440 and 30, so stored values win over the defaults without spilling into a neighbour.
  edited["notification03"]["triggerPercentage"] = 55;
  const auto back = framework::JsonHelper::DeserialiseObject<NotificationInfoDefaults>(
      edited.dump(), false, framework::JsonTypeHandling::Off);
  EXPECT_EQ(back.notification03, NotificationInfo(300, 55));
  EXPECT_EQ(back.notification04, NotificationInfo(1440, 30));

  SavedGameDataGameCenter save;
  save.deviceName = "Pixel";
  save.name = "slot-1";
  // The half second shows that the fraction survives. It is exact in a double, so plain equality
  // works, whereas a float could not hold this value.
  save.modificationDate = 1700000000.5;
  const auto saved = nlohmann::json::parse(
      framework::JsonHelper::SerialiseObject(save, false, framework::JsonTypeHandling::Off, false));
  // Compares the whole object, so a renamed or additional field in the record fails here.
  EXPECT_EQ(saved, (nlohmann::json{{"deviceName", "Pixel"}, {"name", "slot-1"}, {"modificationDate", 1700000000.5}}));
  const auto loaded = framework::JsonHelper::DeserialiseObject<SavedGameDataGameCenter>(
      saved.dump(), false, framework::JsonTypeHandling::Off);
  EXPECT_EQ(loaded.name, "slot-1");
  EXPECT_EQ(loaded.modificationDate, 1700000000.5);
}

TEST_F(SocialRecordsTest, ShareImageSendsOneFileThroughTheTitledChooser) {
  const framework::SystemPath image("/data/shots/run 1.png");
  SocialSharingHelper::ShareImage("Look at my run", "My workout", image);
  ASSERT_EQ(Device().ShareSheet().Requests().size(), 1u);
  const ShareRequest& request = Device().ShareSheet().Requests()[0];
  EXPECT_EQ(request.action, "android.intent.action.SEND_MULTIPLE");
  EXPECT_EQ(request.type, "*/*");
  EXPECT_EQ(request.subject, "My workout");
  EXPECT_EQ(request.text, "Look at my run");
  EXPECT_THAT(request.streams, ElementsAre("file:///data/shots/run 1.png"));
  EXPECT_TRUE(request.chooser);
  EXPECT_EQ(request.chooserTitle, "Select app to share with");
}

// A link that is not empty becomes the only stream and the files are dropped. With an empty link
// the files follow in their given order, and a missing list gives the same result as an empty one:
// no streams.
TEST_F(SocialRecordsTest, ALinkWinsOverFilesAndFilesGoInOrder) {
  struct Case {
    const char* label;
    std::string url;
    std::optional<std::vector<std::string>> files;
    bool chooser;
    std::vector<std::string> streams;
    std::string title;
  };
  // "Pick" is passed in every case, but the title is expected only where the chooser is on;
  // without a chooser it stays empty.
  const std::vector<Case> cases{
      {"link and files", "https://example.com/run", std::vector<std::string>{"/a.png"}, true,
       {"https://example.com/run"}, "Pick"},
      {"files only", "", std::vector<std::string>{"/a.png", "/b c.png"}, false, {"file:///a.png", "file:///b c.png"}, ""},
      {"neither", "", std::nullopt, true, {}, "Pick"},
      {"empty file list", "", std::vector<std::string>{}, false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SocialSharingHelper::Share("body", "subject", c.chooser, "Pick", c.url, c.files);
    // Requests pile up over the loop, so the last one belongs to the current case.
    const ShareRequest& request = Device().ShareSheet().Requests().back();
    EXPECT_EQ(request.streams, c.streams);
    EXPECT_EQ(request.chooser, c.chooser);
    EXPECT_EQ(request.chooserTitle, c.title);
    EXPECT_EQ(request.text, "body");
    EXPECT_EQ(request.subject, "subject");
  }
  // One device call per case, so even a share without link or files is sent.
  EXPECT_EQ(Device().Log().Count("ShareSheet.Share"), cases.size());
}

}  // namespace
}  // namespace tv::online::testing
