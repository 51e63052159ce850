// An engine whose start-up scene acquires the REST manager and the command
// session manager, a JSON serialiser over the framework's JSON entry point,
// and a reflected body type.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/json/json_helper.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/manager_root.hpp"
#include "online/rest/command_session_manager.hpp"
#include "online/rest/http_library_client.hpp"
#include "online/rest/rest_manager.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/net/scripted_transport.hpp"
#include "platform/net/web_request.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::online::testing {

using ::testing::ElementsAre;
using IResponse = RestManager::IResponse<>;
using Method = RestManager::RequestMethod;
using Status = RestManager::ResponseStatus;

struct WaterfallData {
  TV_REFLECTABLE(WaterfallData);

 public:
  std::int32_t id = 0;
  std::string name;
};

class TestJsonSerialiser final : public RestManager::JsonSerialiserCommon {
 public:
  std::string Serialise(const platform::Boxed& object) override {
    return framework::JsonHelper::SerialiseObject(object, false, framework::JsonTypeHandling::Off, false);
  }
  platform::Boxed Deserialise(std::string_view text, const platform::TypeInfo& type) override {
    return framework::JsonHelper::DeserialiseValue(
        text, type, framework::JsonHelper::CreateJsonSerializerSettings<framework::JsonHelper::CustomContractResolver>(
                        false, framework::JsonTypeHandling::Off));
  }
};

class RestInitialiser : public framework::Initialiser {
 public:
  RestManager* rest = nullptr;
  CommandSessionManager* sessions = nullptr;

 protected:
  void OnInitialise() override {
    Initialiser::OnInitialise();
    rest = &AcquireManager<RestManager>();
    sessions = &AcquireManager<CommandSessionManager>();
  }
};

class RestTest : public platform::testing::EngineFixture {
 protected:
  RestTest();

  // Steps until `done`, waiting briefly between frames for the real network.
  bool Until(const std::function<bool()>& done) { return platform::testing::StepUntil(engine(), done); }
  // The response of one plain send (null when none came in time).
  std::shared_ptr<IResponse> Fetch(const std::shared_ptr<RestManager::IRequest>& request);
  std::shared_ptr<RestManager::IClient> Client(const std::string& url);

  RestInitialiser* initialiser = nullptr;
  RestManager* rest = nullptr;
  CommandSessionManager* sessions = nullptr;
  std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace tv::online::testing
