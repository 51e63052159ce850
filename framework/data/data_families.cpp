// The three table families.
#include "framework/data/application_data_storage.hpp"
#include "framework/data/configuration_data_storage.hpp"
#include "framework/data/meta_data_storage.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::framework {

// The row bases are registered as abstract, while the table and component classes of each family
// are not.
TV_TYPE(ConfigurationDataStorageNode, DataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(ConfigurationDataStorageAsset, DataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(ConfigurationDataStorage, DataStorage, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageNode, DataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(MetaDataStorageAsset, DataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorage, DataStorage, "Tarvolin", TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_PRIVATE_FIELD(assetHash)
  TV_PROPERTY(Hash, &MetaDataStorage::Hash, nullptr)
TV_TYPE_END

TV_TYPE(ApplicationDataStorageNode, DataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(ApplicationDataStorageAsset, DataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(ApplicationDataStorage, DataStorage, "Tarvolin")
TV_TYPE_END

const platform::TypeInfo& ConfigurationDataStorageAsset::BaseNodeType() const {
  // Narrows the accepted rows from DataStorageNode to this family's row base.
  return platform::TypeOf<ConfigurationDataStorageNode>();
}
std::vector<std::string> ConfigurationDataStorageAsset::NamePrefixList() const {
  // Replaces the base list instead of extending it, so the common DataStorage prefix is repeated
  // here.
  return {"DataStorage", "ConfigurationDataStorage"};
}
const platform::TypeInfo& ConfigurationDataStorage::AssetType() const {
  // Tells authoring which table class belongs on this component. SetAsset does not consult it and
  // takes any DataStorageAsset.
  return platform::TypeOf<ConfigurationDataStorageAsset>();
}

const platform::TypeInfo& MetaDataStorageAsset::BaseNodeType() const { return platform::TypeOf<MetaDataStorageNode>(); }
std::vector<std::string> MetaDataStorageAsset::NamePrefixList() const { return {"DataStorage", "MetaDataStorage"}; }
const platform::TypeInfo& MetaDataStorage::AssetType() const { return platform::TypeOf<MetaDataStorageAsset>(); }

const platform::TypeInfo& ApplicationDataStorageAsset::BaseNodeType() const {
  return platform::TypeOf<ApplicationDataStorageNode>();
}
const platform::TypeInfo& ApplicationDataStorage::AssetType() const {
  return platform::TypeOf<ApplicationDataStorageAsset>();
}

// Narrows the component's table to the application class. The field is typed as the common base,
// so the class has to be checked at each call.
ApplicationDataStorageAsset* ApplicationDataStorage::ApplicationAsset() const {
  DataStorageAsset* table = Asset();
  // Having no table is a normal state and gives null, separate from the wrong-class case below.
  if (!table) return nullptr;
  auto* application = dynamic_cast<ApplicationDataStorageAsset*>(table);
  // The table is known to be non-null here, so a null cast result can only mean another class. For
  // example, a component given a MetaDataStorageAsset throws instead of looking as if it had no
  // table.
  if (!application) throw InvalidCastException("Specified cast is not valid.");
  return application;
}

}  // namespace tv::framework
