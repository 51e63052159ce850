// The analytics SDK's start-up object: placing it is recorded with its object
// and frame, and it neither starts the SDK nor sends anything.
#include <gmock/gmock.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/analytics_startup.hpp"
#include "platform/sdk/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class AnalyticsStartupTest : public EngineFixture {
 protected:
  AnalyticsStartupTest() { sdk::RegisterTypes(TypeRegistry::Instance()); }
};

TEST_F(AnalyticsStartupTest, PlacingTheStartUpObjectIsRecordedAndStartsNothing) {
  Boot();
  Step(2);
  AnalyticsSdk& analytics = AnalyticsSdk::Of(engine());
  EXPECT_EQ(analytics.Log().Count("Analytics.StartupCreated"), 0u);
  SceneObject* holder = SceneObject::Create("GameAnalytics");
  holder->AddComponent<AnalyticsStartup>();
  ASSERT_EQ(analytics.Log().Count("Analytics.StartupCreated"), 1u);
  const CallRecord created = *analytics.Log().Last("Analytics.StartupCreated");
  EXPECT_EQ(created.args, (std::vector<std::string>{"GameAnalytics"}));
  EXPECT_EQ(created.frame, static_cast<std::int64_t>(engine().Times().frameCount));
  // Registered, so authored data can place it too.
  EXPECT_EQ(TypeRegistry::Instance().FindBySimpleName("AnalyticsStartup").size(), 1u);
  Step(3);
  EXPECT_FALSE(analytics.Started());
  EXPECT_TRUE(analytics.Events().empty());
  EXPECT_EQ(analytics.Log().Count("Analytics.StartupCreated"), 1u) << "created once, not per frame";
}

}  // namespace
}  // namespace tv::platform::testing
