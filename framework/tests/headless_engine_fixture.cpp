/*
 * Resets the process-wide type registry, fills it with the framework's types, then builds an
 * engine with one worker thread for the given device.
 */
#include "framework/tests/headless_engine_fixture.hpp"

#include "framework/startup/register_types.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::framework::testing {

HeadlessEngineTest::HeadlessEngineTest(platform::DeviceConfig device) {
  auto& registry = platform::TypeRegistry::Instance();
  registry.ResetForTests();
  RegisterTypes(registry);
  Restart(std::move(device));
}

HeadlessEngineTest::~HeadlessEngineTest() { engine_.reset(); }

void HeadlessEngineTest::Restart(platform::DeviceConfig device) {
  engine_.reset();
  platform::EngineConfig config;
  config.workerThreads = 1;
  config.device = std::move(device);
  // The fixture shares ownership of this source, so its files survive a restart.
  config.extraSources.push_back(files_);
  engine_ = std::make_unique<platform::Engine>(std::move(config));
}

}  // namespace tv::framework::testing
