// The types of the menus' small widgets: the random-reward button, bounce,
// badge and tab view, with their nodes and populators.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterMenuWidgetTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
