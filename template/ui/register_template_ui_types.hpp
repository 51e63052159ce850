// The types of the template's data and UI folders, data first: the managers,
// the panel data and selector node kinds, the splash selector.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterTemplateUiTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
