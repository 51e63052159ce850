/*
 * Checks how remote configuration updates become set and clear calls on the experiment manager.
 * Each test starts the engine, pushes JSON through the SDK and steps frames before it reads the
 * recorded calls. The tests call Initialise themselves, because its place before or after the
 * first update decides when that update is applied.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "online/tests/analytics_test_support.hpp"

namespace tv::online::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::AnalyticsDelivery;

class ExperimentManagerTest : public AnalyticsTest {
 protected:
  void SetUp() override { Start(); }
  void Push(const std::string& json, bool ready = true) {
    sdk().PushRemoteConfig(json, ready);
    // The update reaches the manager through the main-thread queue.
    Step();
  }
};

TEST_F(ExperimentManagerTest, AConfigurationBeforeInitialiseIsAppliedByTheSetupPass) {
  Push(R"({"Zeta": "z", "Known": "on", "Alpha": 3})");
  EXPECT_THAT(experiments().calls, IsEmpty());
  ASSERT_TRUE(experiments().KeySet().has_value());
  EXPECT_THAT(*experiments().KeySet(), ElementsAre("Zeta", "Known", "Alpha"));
  experiments().Initialise();
  // The setup pass first clears the known experiments, in the sorted order of their std::set, and
  // then sets the pushed keys in JSON order. The number 3 arrives as the text "3".
  EXPECT_THAT(experiments().calls,
              ElementsAre("clear Known", "clear Tempo", "set Zeta=z", "set Known=on", "set Alpha=3"));
}

TEST_F(ExperimentManagerTest, WithoutConfigurationInitialiseWaitsForTheFirstReadyOne) {
  experiments().Initialise();
  EXPECT_THAT(experiments().calls, IsEmpty());
  Push(R"({"Tempo": "fast"})");
  EXPECT_THAT(experiments().calls, ElementsAre("clear Known", "clear Tempo", "set Tempo=fast"));
}

TEST_F(ExperimentManagerTest, ADroppedKeyIsClearedAfterTheKeptOnesAreSet) {
  experiments().Initialise();
  Push(R"({"A": "1", "B": "2", "C": "3"})");
  experiments().calls.clear();
  Push(R"({"C": "30", "A": "1"})");
  // From A, B, C to C, A: both kept keys are set again in the new order, even A with its unchanged
  // value, and only then is B cleared.
  EXPECT_THAT(experiments().calls, ElementsAre("set C=30", "set A=1", "clear B"));
  experiments().calls.clear();
  Push("");
  EXPECT_THAT(*experiments().KeySet(), IsEmpty());
  EXPECT_THAT(experiments().calls, ElementsAre("clear C", "clear A"));
}

TEST_F(ExperimentManagerTest, NotReadyOrMalformedUpdatesLeaveTheKeys) {
  experiments().Initialise();
  Push(R"({"A": "1"})");
  experiments().calls.clear();
  Push(R"({"B": "2"})", false);
  Push("[1, 2]");
  Push("{not json");
  EXPECT_THAT(*experiments().KeySet(), ElementsAre("A"));
  EXPECT_THAT(experiments().calls, IsEmpty());
  ExpectError("not a JSON object");
  // Only the two malformed updates log an error; the one that is not ready is skipped silently.
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(ExperimentManagerTest, AnUpdateOnAWorkerThreadIsHandledOnTheMainThread) {
  experiments().Initialise();
  sdk().PushRemoteConfig(R"({"Known": "b"})", true, AnalyticsDelivery::WorkerThread);
  EXPECT_THAT(experiments().calls, IsEmpty());
  Step(3);
  EXPECT_THAT(experiments().calls, ElementsAre("clear Known", "clear Tempo", "set Known=b"));
}

TEST_F(ExperimentManagerTest, TheStartedServiceMakesItsConfigurationReadyAFewFramesLater) {
  sdk().PushRemoteConfig("{}", false);
  Step();
  experiments().Initialise();
  EXPECT_FALSE(sdk().IsRemoteConfigReady());
  analytics().Activate();
  Step(1);
  EXPECT_FALSE(sdk().IsRemoteConfigReady());
  Step(Sdk().readyFrames + 2);
  EXPECT_TRUE(sdk().IsRemoteConfigReady());
  // An empty object still triggers the setup pass, so the known experiments are cleared and
  // nothing is set.
  EXPECT_THAT(experiments().calls, ElementsAre("clear Known", "clear Tempo"));
}

}  // namespace
}  // namespace tv::online::testing
