// A headless engine booted into a scene whose start-up initialiser acquires a
// concrete advert manager. The manager's back end is the mediation platform on
// the engine's advert-network stand-in unless a test installs another one.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/managers/manager_ref.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "online/adverts/advert_manager.hpp"
#include "online/adverts/mediation_advert_platform.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::online::testing {

class TestAdvertManager final : public AdvertManager {
  TV_REFLECTABLE(TestAdvertManager);

 public:
  // Makes the back end on the first Activate; the default is the mediation platform.
  static std::function<std::shared_ptr<IAdvertPlatform>()>& PlatformFactory();
  // The application key handed to the back end.
  static std::string& AppKey();

  using AdvertManager::Activate;
  int deactivateCalls = 0;

  // The start of the next acquisition cycle, as the manager root runs it.
  void RunOnDeactivate() { OnDeactivate(); }
  void RunOnPause(bool paused) { OnPause(paused); }
  using AdvertManager::ExecutionManager;
  using AdvertManager::Initialiser;
  using AdvertManager::SafeInvoke;
  using AdvertManager::SaveGameManager;

 protected:
  bool Activate(FlagAction onActivated, std::shared_ptr<IAdvertPlatform>& advertPlatform) override;
  void Deactivate(const std::shared_ptr<IAdvertPlatform>& advertPlatform) override;
};

class AdvertTestInitialiser final : public framework::FrameworkStartupInitialiser {
  TV_REFLECTABLE(AdvertTestInitialiser);

 protected:
  void OnInitialise() override;
};

class AdvertTest : public platform::testing::EngineFixture {
 protected:
  AdvertTest();
  ~AdvertTest() override;

  // The stand-in's script for the next Start().
  platform::AdsConfig& Ads() { return ads_; }
  // Boots, installs the stand-in and runs the acquisition cycle.
  void Start();
  TestAdvertManager& adverts() const;
  platform::AdsSdk& sdk() const;
  MediationAdvertPlatform& mediation() const;

  // Activate, settle consent (outside the data-protection region by default) and run the frames in
  // which the activation outcome arrives.
  void ActivateAndConsent();
  // Steps until `done` answers true; fails after `frames`.
  void StepUntil(const std::function<bool()>& done, int frames = 300);
  // The frames of every stand-in call of that name.
  std::vector<std::int64_t> CallFrames(const std::string& name) const;
  std::size_t Calls(const std::string& name) const;

 private:
  platform::AdsConfig ads_;
  framework::ManagerRef<TestAdvertManager> manager_;
};

}  // namespace tv::online::testing
