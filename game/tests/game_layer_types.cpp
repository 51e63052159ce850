// Every fixture of this suite registers the layers the game stands on, then its own.
#include "framework/startup/register_types.hpp"
#include "game/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "online/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"
#include "template/startup/register_types.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::game::testing {
namespace {

using Layer = platform::testing::Layer;

// Each constant pairs a layer tag with the address of that layer's registration function. No code
// here names the constants again: what counts is that they are constructed, so an unused look is
// no reason to delete one.
const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &media::RegisterTypes};
const platform::testing::LayerTypes kUiTypes{Layer::Ui, &ui::RegisterTypes};
const platform::testing::LayerTypes kPopulatorTypes{Layer::UiPopulators, &ui::populators::RegisterTypes};
const platform::testing::LayerTypes kOnlineTypes{Layer::Online, &online::RegisterTypes};
const platform::testing::LayerTypes kTemplateTypes{Layer::Template, &tmpl::RegisterTypes};
// Unqualified, the name is looked up outwards from this namespace and found in tv::game, so this
// is the game's own function.
const platform::testing::LayerTypes kGameTypes{Layer::Game, &RegisterTypes};

}  // namespace
}  // namespace tv::game::testing
