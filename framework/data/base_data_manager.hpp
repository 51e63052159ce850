// Base of the data managers: clones table templates by file name through the
// asset manager, keeps them under its own scene object, finds rows by type
// across the tables it loaded and translates through a localisation table.
// Everything it cloned is destroyed at its shutdown.
//
//   LoadMetaDataStorage(group, "MetaData");                 // during asset loading
//   auto boosts = GetMetaDataStorage<BoostRow>();           // the first table with BoostRows
//
// The localisation tables are declared by a higher folder; the operations that
// touch them are templates over the table class, instantiated where it is known.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/data/application_data_storage.hpp"
#include "framework/data/data_storage.hpp"
#include "framework/data/meta_data_storage.hpp"
#include "framework/debug/debug_manager.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/transform.hpp"

namespace tv::framework {

class LocalisationDataStorage;

class BaseDataManager : public Manager {
  TV_REFLECTABLE(BaseDataManager);

 public:
  using IHandle = AssetManager::IHandle;
  template <class T>
  using Rows = std::vector<platform::AssetRef<T>>;

  AssetManager& assetManager() const { return *assetManager_; }
  framework::DebugManager& DebugManager() const { return *debugManager_; }

  std::shared_ptr<IHandle> LoadMetaDataStorage(const std::shared_ptr<IHandle>& parentHandle, const std::string& fileName);
  std::shared_ptr<IHandle> LoadApplicationDataStorage(const std::shared_ptr<IHandle>& parentHandle,
                                                      const std::string& fileName);

  template <class TLocalisation = LocalisationDataStorage>
  std::shared_ptr<IHandle> LoadLocalisationStorage(const std::shared_ptr<IHandle>& parentHandle,
                                                   const std::string& fileName) {
    return CloneStorage<TLocalisation>(parentHandle, fileName, [this](const platform::Ref<TLocalisation>& table) {
      localisationDataStorage = platform::Ref<DataStorage>(table.get());
    });
  }
  template <class TLocalisation = LocalisationDataStorage>
  std::shared_ptr<IHandle> LoadLocalLocalisationStorage(const std::shared_ptr<IHandle>& parentHandle,
                                                        const std::string& fileName) {
    return CloneStorage<TLocalisation>(parentHandle, fileName, [this](const platform::Ref<TLocalisation>& table) {
      localLocalisationDataStorage = platform::Ref<DataStorage>(table.get());
    });
  }

  // The rows of T of the first meta-data table (in arrival order) that has any;
  // an ArgumentException when none has.
  template <class T>
  Rows<T> GetMetaDataStorage() const {
    return FindRows<T>(metaDataByFileName, "meta data");
  }
  template <class T>
  Rows<T> GetApplicationDataStorage() const {
    return FindRows<T>(applicationDataByFileName, "application data");
  }
  template <class T>
  platform::AssetRef<T> GetSingleApplicationDataStorage() const {
    Rows<T> rows = GetApplicationDataStorage<T>();
    if (rows.size() != 1) data_detail::ThrowNotExactlyOne(platform::TypeOf<T>().name, rows.size());
    return rows.front();
  }

  // Through the loaded localisation table, else the local one; with neither
  // loaded the key comes back unchanged.
  template <class TLocalisation = LocalisationDataStorage>
  std::string Translate(const std::string& key) const {
    DataStorage* table = localisationDataStorage ? localisationDataStorage.get() : localLocalisationDataStorage.get();
    if (!table) return key;
    return static_cast<TLocalisation*>(table)->Translate(key);
  }

  // Loads tables from a remote source; no caller in this program.
  virtual void LoadRemoteData(std::function<void()> onCompleteCallback) = 0;

  const platform::OrderedMap<std::string, platform::Ref<ApplicationDataStorage>>& ApplicationDataByFileName() const {
    return applicationDataByFileName;
  }
  const platform::OrderedMap<std::string, platform::Ref<MetaDataStorage>>& MetaDataByFileName() const {
    return metaDataByFileName;
  }
  DataStorage* LocalisationTable() const { return localisationDataStorage.get(); }
  DataStorage* LocalLocalisationTable() const { return localLocalisationDataStorage.get(); }

 protected:
  BaseDataManager() = default;

  void OnRegister() override;
  void OnActivate(bool firstActivation) override;
  void OnDeactivate() override;
  void OnShutdown() override;

 private:
  // The clone arrives as a new component under this manager's object; a
  // failed load only writes its error's line.
  template <class T, class Store>
  std::shared_ptr<IHandle> CloneStorage(const std::shared_ptr<IHandle>& parentHandle, const std::string& fileName,
                                        Store store) {
    auto operation = std::make_shared<DefaultAsynchronousOperation<platform::Ref<T>>>(
        [this, store = std::move(store)](const platform::Ref<T>& clone) {
          store(clone);
          if (T* table = clone.get()) table->transform().SetParent(&transform());
        });
    return assetManager_->template CloneAsset<T>(fileName, operation, parentHandle, nullptr, false);
  }

  template <class T, class Table>
  static Rows<T> FindRows(const platform::OrderedMap<std::string, platform::Ref<Table>>& tables, const char* family) {
    for (const auto& table : tables.Values()) {
      if (!table) continue;
      Rows<T> rows = table->template GetDataStorage<T>();
      if (!rows.empty()) return rows;
    }
    throw ArgumentException(std::string("The data type you are looking for was not found in any of the ") + family +
                            " sheets: " + platform::TypeOf<T>().name);
  }

  ManagerRef<AssetManager> assetManager_;
  platform::OrderedMap<std::string, platform::Ref<ApplicationDataStorage>> applicationDataByFileName;
  platform::OrderedMap<std::string, platform::Ref<MetaDataStorage>> metaDataByFileName;
  platform::Ref<DataStorage> localisationDataStorage;
  platform::Ref<DataStorage> localLocalisationDataStorage;
  ManagerRef<framework::DebugManager> debugManager_;
};

}  // namespace tv::framework
