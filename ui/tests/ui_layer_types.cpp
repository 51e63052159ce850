// Every fixture of this suite registers the framework's, the media layer's and the UI layer's types.
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::ui::testing {
namespace {

using Layer = platform::testing::Layer;

const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &media::RegisterTypes};
const platform::testing::LayerTypes kUiTypes{Layer::Ui, &RegisterTypes};

}  // namespace
}  // namespace tv::ui::testing
