/*
 * Fills the caller's reflection registry with the localisation types, from the converter interface
 * and LocalisationString to the data storage classes.
 */
#include "framework/localisation/register_localisation_types.hpp"

#include "framework/localisation/locale.hpp"
#include "framework/localisation/localisation_data_storage.hpp"
#include "framework/localisation/localisation_helper.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

// The registry is borrowed for the call and nothing is kept here. Types are named one by one, the
// nested Localisation included.
void RegisterLocalisationTypes(platform::TypeRegistry& registry) {
  registry.Add<Locale>();
  registry.Add<LocalisationHelper>();
  registry.Add<ILocalisationConverter>();
  registry.Add<LocalisationString>();
  registry.Add<LocalisationDataStorageBaseNode>();
  registry.Add<LocalisationDataStorageLanguage>();
  registry.Add<LocalisationDataStorageNode>();
  registry.Add<LocalisationDataStorageNode::Localisation>();
  registry.Add<LocalisationDataStorageFramework>();
  registry.Add<LocalisationDataStorageAsset>();
  registry.Add<LocalisationDataStorage>();
}

}  // namespace tv::framework
