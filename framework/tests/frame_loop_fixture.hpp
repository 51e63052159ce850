// The fixture's engine stepped one fixed step per frame, and the frame loop's host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/execution/async_execution_host.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

class FrameLoopTest : public platform::testing::EngineFixture {
 protected:
  static constexpr float kFixedDelta = 0.02f;

  FrameLoopTest() : EngineFixture(FrameLoopConfig()) {}

  static platform::EngineConfig FrameLoopConfig() {
    platform::EngineConfig config = DefaultConfig();
    config.fixedDelta = kFixedDelta;
    return config;
  }

  // Each frame runs exactly one fixed step.
  void Frames(int count = 1) { Step(count, double(kFixedDelta)); }

  template <class T>
  T& Add(std::string name = "Object") {
    return *platform::SceneObject::Create(std::move(name))->AddComponent<T>();
  }

  AsyncExecutionHost& Host() { return HierarchyHelper::GetChildOfTarvolinRoot<AsyncExecutionHost>(); }

  // Pass counts of the host's collection of that type; -1 when there is none.
  int CallbackCount(UpdateType type) {
    UpdateCollection::DebugInfo info;
    AsyncExecutionHost::DebugInfo debug(Host());
    return debug.TryGetDebugInfoForUpdateType(type, info) ? info.Delegates().Count() : -1;
  }
};

}  // namespace tv::framework::testing
