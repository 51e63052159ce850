// The type registrations of the layers above the platform, for the fixture to
// run after each registry reset. The platform cannot call a higher layer, so each
// layer's test suite adds its layer's RegisterTypes here with one line at
// namespace scope:
//
//   const tv::platform::testing::LayerTypes kFrameworkTypes{
//       tv::platform::testing::Layer::Framework, &tv::framework::RegisterTypes};
//
// A suite adds every layer it stands on; adding a function twice is harmless.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::platform::testing {

// Lowest first: the registrations run in this order whatever order they were added in.
enum class Layer { Framework, Media, Ui, UiPopulators, Online, Template, Game, App };

class LayerTypes {
 public:
  using RegisterFunction = void (*)(TypeRegistry&);

  LayerTypes(Layer layer, RegisterFunction registerTypes);

  // Empties the registry and registers core's, the engine's and every added layer's types.
  static void ResetAndRegister(TypeRegistry& registry);
};

}  // namespace tv::platform::testing
