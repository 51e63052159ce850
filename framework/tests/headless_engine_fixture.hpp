// A headless engine with its preference store in memory, the framework's types
// registered and an in-memory resource source, for tests of the helpers that
// reach the running engine.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/device/device_config.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"

namespace tv::framework::testing {

class HeadlessEngineTest : public ::testing::Test {
 protected:
  HeadlessEngineTest() : HeadlessEngineTest(platform::DeviceConfig{}) {}
  explicit HeadlessEngineTest(platform::DeviceConfig device);
  ~HeadlessEngineTest() override;

  // A fresh engine with another device; the old one goes first.
  void Restart(platform::DeviceConfig device);

  platform::Engine& engine() { return *engine_; }
  platform::PrefStore& prefs() { return engine_->Prefs(); }
  platform::DeviceServices& device() { return engine_->Device(); }
  platform::MemorySource& files() { return *files_; }

 private:
  std::shared_ptr<platform::MemorySource> files_ = std::make_shared<platform::MemorySource>();
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace tv::framework::testing
