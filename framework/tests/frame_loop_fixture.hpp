// A headless engine stepped one fixed step per frame, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/execution/async_execution_host.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/log_capture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework::testing {

class FrameLoopTest : public ::testing::Test {
 protected:
  static constexpr float kFixedDelta = 0.02f;

  FrameLoopTest() : engine_(std::make_unique<platform::Engine>(Config())) {}
  ~FrameLoopTest() override { engine_.reset(); }

  static platform::EngineConfig Config() {
    platform::EngineConfig config;
    config.fixedDelta = kFixedDelta;
    config.workerThreads = 1;
    return config;
  }

  platform::Engine& engine() { return *engine_; }
  platform::LogCapture& logs() { return *capture_; }

  // Each frame runs exactly one fixed step.
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine_->Step(double(kFixedDelta));
  }

  template <class T>
  T& Add(std::string name = "Object") {
    return *platform::SceneObject::Create(std::move(name))->AddComponent<T>();
  }

  AsyncExecutionHost& Host() { return HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>(); }

  // Messages of the exceptions the engine reported so far.
  std::vector<std::string> ReportedExceptions() const {
    std::vector<std::string> out;
    for (const auto& entry : capture_->Entries())
      if (entry.isException) out.push_back(entry.exceptionMessage);
    return out;
  }

  // Pass counts of the host's collection of that type; -1 when there is none.
  int CallbackCount(UpdateType type) {
    UpdateCollection::DebugInfo info;
    AsyncExecutionHost::DebugInfo debug(Host());
    return debug.TryGetDebugInfoForUpdateType(type, info) ? info.Delegates().Count() : -1;
  }

 private:
  platform::ScopedLogCapture capture_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace tv::framework::testing
