/*
 * Registers the signal notification and empties the shared journal around each test. The
 * initialiser is built on demand: the first initialiser() call creates its object and runs one
 * cycle, and later calls return the same one without another cycle.
 */
#include "framework/tests/state_controller_fixture.hpp"

#include "framework/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/register_types.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework::testing {

StateControllerTest::StateControllerTest() {
  auto& registry = platform::TypeRegistry::Instance();
  registry.Add<NotificationSignal>();
  Journal().clear();
  engine();
}

StateControllerTest::~StateControllerTest() { Journal().clear(); }

TestInitialiser& StateControllerTest::initialiser() {
  if (initialiser_ == nullptr) {
    initialiser_ = platform::SceneObject::Create("Initialiser")->AddComponent<TestInitialiser>();
    initialiser_->RunCycle();
  }
  return *initialiser_;
}

}  // namespace tv::framework::testing
