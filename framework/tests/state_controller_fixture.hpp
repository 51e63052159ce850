// A headless engine on its stepped clock with the framework's types
// registered, for the state machines and the controllers. The engine runs from
// the start; the initialiser is made on first use and has run one acquisition cycle, so its bus is mapped.
// Hooks note themselves in the managers' shared journal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/services/notification_manager.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

class StateControllerTest : public platform::testing::EngineFixture {
 protected:
  StateControllerTest();
  ~StateControllerTest() override;

  TestInitialiser& initialiser();
  NotificationManager& Bus() { return *initialiser().notificationManager(); }
  // The engine's time since boot.
  platform::Ticks Now() { return engine().Clock().ElapsedSinceBoot(); }

 private:
  TestInitialiser* initialiser_ = nullptr;
};

}  // namespace tv::framework::testing
