/*
 * Holds the type description of the onboarding locator interface, which lists no fields, and adds
 * it to the given registry.
 */
#include "ui/elements/register_locator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/onboarding_object_locator.hpp"

namespace tv::ui {

TV_TYPE(IOnboardingObjectLocator, void, "Tarvolin.UI", TV_INTERFACE)
TV_TYPE_END

void RegisterLocatorTypes(platform::TypeRegistry& r) { r.Add<IOnboardingObjectLocator>(); }

}  // namespace tv::ui
