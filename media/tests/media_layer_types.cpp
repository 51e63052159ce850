// Every fixture of this suite registers the framework's and the media layer's types.
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"

namespace tv::media::testing {
namespace {

using Layer = platform::testing::Layer;

const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &RegisterTypes};

}  // namespace
}  // namespace tv::media::testing
