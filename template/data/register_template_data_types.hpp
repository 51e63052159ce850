// The types of the template's data folder: the data manager, the localisation
// row kinds, the data-only records and the publisher helpers.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterTemplateDataTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
