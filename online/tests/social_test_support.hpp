// The engine fixture for the social services: the social-login SDK stand-in
// reached and configured per test, and a small initialiser that acquires the
// managers a test asks for in one acquisition cycle.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "framework/startup/initialiser.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/social_login_sdk.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::online::testing {

// The framework's three managers, then whatever `acquire` asks for.
class SocialTestInitialiser : public framework::Initialiser {
 public:
  std::function<void(SocialTestInitialiser&)> acquire;

 protected:
  void OnInitialise() override {
    Initialiser::OnInitialise();
    if (acquire) acquire(*this);
  }
};

class SocialTest : public platform::testing::EngineFixture {
 protected:
  platform::SocialLoginSdk& Sdk() { return platform::SocialLoginSdk::Of(engine()); }

  // A stand-in already started, with nobody logged in, answering at the next pump.
  platform::SocialLoginConfig StartedSdk() {
    platform::SocialLoginConfig config;
    config.startsInitialised = true;
    return config;
  }

  // A new active scene whose initialiser runs its cycle in the frame this steps.
  SocialTestInitialiser& StartInitialiser(std::function<void(SocialTestInitialiser&)> acquire) {
    platform::Scene& scene = engine().CreateScene("SocialTest");
    engine().SetActiveScene(scene);
    auto& initialiser = *platform::SceneObject::CreateIn(scene, "Initialiser")->AddComponent<SocialTestInitialiser>();
    initialiser.acquire = std::move(acquire);
    Frame();
    return initialiser;
  }

  // The SDK's calls by name, in order ("SocialLogin." left off).
  std::vector<std::string> SdkCalls() {
    std::vector<std::string> names;
    for (const auto& name : Sdk().Calls().Names()) names.push_back(name.substr(name.find('.') + 1));
    return names;
  }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::online::testing
