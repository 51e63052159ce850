// Every layer's types, for each test of the program's suite.
#include "app/startup/register_types.hpp"
#include "framework/startup/register_types.hpp"
#include "game/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "online/startup/register_types.hpp"
#include "platform/testing/layer_types.hpp"
#include "template/startup/register_types.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::app::testing {
namespace {

using Layer = platform::testing::Layer;

// Each constant pairs a layer with the function that registers its types. Nothing else here refers
// to them, so they work through being constructed, which happens during static initialisation, top
// to bottom within this file and thus lowest layer first.
const platform::testing::LayerTypes kFrameworkTypes{Layer::Framework, &framework::RegisterTypes};
const platform::testing::LayerTypes kMediaTypes{Layer::Media, &media::RegisterTypes};
const platform::testing::LayerTypes kUiTypes{Layer::Ui, &ui::RegisterTypes};
const platform::testing::LayerTypes kPopulatorTypes{Layer::UiPopulators, &ui::populators::RegisterTypes};
const platform::testing::LayerTypes kOnlineTypes{Layer::Online, &online::RegisterTypes};
const platform::testing::LayerTypes kTemplateTypes{Layer::Template, &tmpl::RegisterTypes};
const platform::testing::LayerTypes kGameTypes{Layer::Game, &game::RegisterTypes};
// RegisterAppTypes rather than RegisterTypes, which would run the registration of the seven layers
// above a second time.
const platform::testing::LayerTypes kAppTypes{Layer::App, &RegisterAppTypes};

}  // namespace
}  // namespace tv::app::testing
