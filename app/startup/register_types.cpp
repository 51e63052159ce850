/*
 * Fills a type registry by calling each layer's registration function in turn, with the app's own
 * types split off so that they can be registered without the layers.
 */
#include "app/startup/register_types.hpp"

#include "app/ui/register_demo_types.hpp"
#include "framework/startup/register_types.hpp"
#include "game/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "online/startup/register_types.hpp"
#include "template/startup/register_types.hpp"
#include "ui/populators/register_types.hpp"
#include "ui/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::app {

void RegisterTypes(platform::TypeRegistry& r) {
  framework::RegisterTypes(r);
  media::RegisterTypes(r);
  ui::RegisterTypes(r);
  ui::populators::RegisterTypes(r);
  online::RegisterTypes(r);
  tmpl::RegisterTypes(r);
  game::RegisterTypes(r);
  // Goes through the same function the test suite uses, so a type added there reaches both.
  RegisterAppTypes(r);
}

void RegisterAppTypes(platform::TypeRegistry& r) {
  RegisterDemoTypes(r);
}

}  // namespace tv::app
