// Every fixture of this suite registers the framework's, media's and the online layer's types.
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "online/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"

namespace tv::online::testing {
namespace {

using Layer = platform::testing::Layer;

const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &media::RegisterTypes};
const platform::testing::LayerTypes kOnlineTypes{Layer::Online, &RegisterTypes};

}  // namespace
}  // namespace tv::online::testing
