// The node kinds of ui/nodes: selectors, texts and the computed texts.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui {

void RegisterNodeTypes(platform::TypeRegistry& registry);

}  // namespace tv::ui
