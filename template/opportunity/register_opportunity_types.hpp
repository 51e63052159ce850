// The template's rewarded-video opportunities.
#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::tmpl {

void RegisterOpportunityTypes(platform::TypeRegistry& registry);

}  // namespace tv::tmpl
