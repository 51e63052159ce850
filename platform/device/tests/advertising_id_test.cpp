// The advertising identifier answers through the delivery it is given, never inside a supported request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/device_services.hpp"

namespace tv::platform {
namespace {

// Sets every advertising value away from a plain success, then follows one request from acceptance
// to answer to show that each value arrives.
TEST(AdvertisingIdTest, ASupportedDeviceAnswersThroughTheDeliveryAndLogsNoIdentifier) {
  DeviceConfig config;
  config.advertising_id = "feed-beef";
  config.advertising_tracking_enabled = false;
  config.advertising_id_error = "limited";
  config.advertising_id_delay_frames = 4;
  DeviceServices device(config);
  std::vector<std::function<void()>> queued;
  std::uint32_t delay = 0;
  // Holds the answer instead of running it, so the test decides when it is delivered.
  device.AdvertisingId().SetDelivery([&](std::function<void()> d, std::uint32_t frames) {
    queued.push_back(std::move(d));
    delay = frames;
  });
  std::string answer;
  EXPECT_TRUE(device.AdvertisingId().RequestAdvertisingIdentifierAsync(
      [&](const std::string& id, bool tracking, const std::string& error) {
        answer = id + (tracking ? " on " : " off ") + error;
      }));
  // The request was accepted, yet the callback has not run; its answer waits in the queue.
  EXPECT_EQ(answer, "");
  ASSERT_EQ(queued.size(), 1u);
  // The configured delay is handed to the delivery as a frame count, and waiting is left to that
  // delivery.
  EXPECT_EQ(delay, 4u);
  queued[0]();
  EXPECT_EQ(answer, "feed-beef off limited");
  // The caller may see the identifier but the log may not, so every argument of every entry is
  // searched for it.
  for (const auto& call : device.Log().Entries())
    for (const auto& arg : call.args) EXPECT_EQ(arg.find("feed-beef"), std::string::npos) << call.name;
}

TEST(AdvertisingIdTest, AnUnsupportedDeviceRefusesAndNeverAnswers) {
  DeviceConfig config;
  config.advertising_id_supported = false;
  DeviceServices device(config);
  bool answered = false;
  EXPECT_FALSE(device.AdvertisingId().RequestAdvertisingIdentifierAsync(
      [&](const std::string&, bool, const std::string&) { answered = true; }));
  EXPECT_FALSE(answered);
  // A refused request is still logged, exactly once.
  EXPECT_EQ(device.Log().Count("AdvertisingId.Request"), 1u);
}

}  // namespace
}  // namespace tv::platform
