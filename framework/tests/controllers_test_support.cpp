/*
 * Makes the controller test classes known to the type registry as each fixture is built, and
 * supplies a completion handler that writes to the journal the controllers use too.
 */
#include "framework/tests/controllers_test_support.hpp"

#include <utility>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework::testing {

// JournalController has no reflected type of its own, so the reflected base named here is the one
// above it.
TV_TYPE(Follow, BaseNotificationController<>, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Zoom, BaseNotificationController<>, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Rig, BaseNotificationController<>, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Framing, BaseNotificationController<std::string>, "Tarvolin.Tests")
TV_TYPE_END

ControllerTest::ControllerTest() {
  auto& registry = platform::TypeRegistry::Instance();
  registry.Add<Follow>();
  registry.Add<Zoom>();
  registry.Add<Rig>();
  registry.Add<Framing>();
}

IController<>::InitialisationCompleteHandler ControllerTest::Announcer(std::string label) {
  // The lambda takes over the label, because it runs after this call has returned.
  return IController<>::InitialisationCompleteHandler(
      this, [label = std::move(label)](IController<>&) { Journal().push_back(label + " announced"); });
}

}  // namespace tv::framework::testing
