#include "framework/localisation/register_localisation_types.hpp"

#include "framework/localisation/locale.hpp"
#include "framework/localisation/localisation_helper.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterLocalisationTypes(platform::TypeRegistry& registry) {
  registry.Add<Locale>();
  registry.Add<LocalisationHelper>();
  registry.Add<ILocalisationConverter>();
  registry.Add<LocalisationString>();
}

}  // namespace tv::framework
