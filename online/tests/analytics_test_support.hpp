// A headless engine whose start-up initialiser acquires a concrete analytics
// manager and experiment manager. The manager's back ends are the service
// controller on the engine's analytics stand-in, then a recording back end
// that writes every call into one shared journal (a test may make it fail).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/managers/manager_ref.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "online/analytics/analytics_manager.hpp"
#include "online/analytics/experiment_manager.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::online::testing {

// Every call of every recording back end, in order: "<index>.<Call>(<args>)".
std::vector<std::string>& Journal();

class RecordingController final : public IAnalyticsController {
 public:
  RecordingController();
  // The call (by name) whose next use throws, once.
  static std::string& FailOn();

  void SetupController(AnalyticsManager& ownerManager, std::int32_t sessionTimeout) override;
  void SetPlayerId(const std::string& id) override;
  void SetExperiment(const std::string& experiment) override;
  void SetSegment(const std::string& segment) override;
  void Activate() override;
  void Deactivate() override;
  void LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode, const std::string& provider,
                 const std::string& placement) override;
  void LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) override;

 private:
  void Note(const std::string& call, const std::string& args = {});
  int index_;
};

class TestAnalyticsManager final : public AnalyticsManager {
  TV_REFLECTABLE(TestAnalyticsManager);

 public:
  std::int32_t SessionTimeout() const override { return 45; }
  using AnalyticsManager::LogCustomEvent;
  using AnalyticsManager::UpdatePlayerId;

 protected:
  std::string GetPlayerId() override { return "player-7"; }
  void AddCommonParameters(AnalyticsEventData& eventData) override;
  const AnalyticsControllerRegistry& ControllerRegistry() const override;
};

class TestExperimentManager final : public ExperimentManager {
  TV_REFLECTABLE(TestExperimentManager);

 public:
  online::AnalyticsManager& AnalyticsManager() const override;
  // "set Key=Variant" and "clear Key", in call order.
  std::vector<std::string> calls;

 protected:
  const std::set<std::string>& ExperimentSet() const override;
  void SetExperimentVariant(const std::string& experiment, const std::string& variant) override;
  void ClearExperimentVariant(const std::string& experiment) override;
};

class AnalyticsTestInitialiser final : public framework::FrameworkStartupInitialiser {
  TV_REFLECTABLE(AnalyticsTestInitialiser);

 protected:
  void OnInitialise() override;
};

class AnalyticsTest : public platform::testing::EngineFixture {
 protected:
  AnalyticsTest();
  ~AnalyticsTest() override;

  platform::AnalyticsConfig& Sdk() { return sdkConfig_; }
  void Start();
  TestAnalyticsManager& analytics() const { return *analytics_; }
  TestExperimentManager& experiments() const { return *experiments_; }
  platform::AnalyticsSdk& sdk();
  // Names of the stand-in's recorded calls.
  std::vector<std::string> SdkCalls();

 private:
  platform::AnalyticsConfig sdkConfig_;
  framework::ManagerRef<TestAnalyticsManager> analytics_;
  framework::ManagerRef<TestExperimentManager> experiments_;
};

}  // namespace tv::online::testing
