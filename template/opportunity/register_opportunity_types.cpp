/*
 * Adds the opportunity manager to the registry it is given, so that reflection knows the type.
 */
#include "template/opportunity/register_opportunity_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"

namespace tv::tmpl {

void RegisterOpportunityTypes(platform::TypeRegistry& r) { r.Add<IdleTemplateOpportunityManager>(); }

}  // namespace tv::tmpl
