// Every fixture of this suite registers the layers the populators stand on, then theirs.
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::ui::populators::testing {
namespace {

using Layer = platform::testing::Layer;

const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &media::RegisterTypes};
const platform::testing::LayerTypes kUiTypes{Layer::Ui, &ui::RegisterTypes};
const platform::testing::LayerTypes kPopulatorTypes{Layer::UiPopulators, &RegisterTypes};

}  // namespace
}  // namespace tv::ui::populators::testing
