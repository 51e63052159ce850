// Every fixture of this suite registers the framework's types after it resets the registry.
#include "framework/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"

namespace tv::framework::testing {
namespace {

const platform::testing::LayerTypes kFrameworkTypes{platform::testing::Layer::Framework, &RegisterTypes};

}  // namespace
}  // namespace tv::framework::testing
