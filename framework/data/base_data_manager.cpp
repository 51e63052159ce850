/*
 * Fetches the asset and debug managers at registration, starts the clones of table templates and
 * tears the tables down at shutdown. Each load method only hands a storing callback to
 * CloneStorage, so a table can be found by row lookups once its clone has been delivered, not when
 * the load call returns. Loads go through assetManager_ and so must come after OnRegister.
 */
#include "framework/data/base_data_manager.hpp"

#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework {

TV_TYPE(BaseDataManager, Manager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

void BaseDataManager::OnRegister() {
  Manager::OnRegister();
  assetManager_ = &initialiser()->GetManager<AssetManager>();
  debugManager_ = &initialiser()->GetManager<framework::DebugManager>();
}

void BaseDataManager::OnActivate(bool firstActivation) { Manager::OnActivate(firstActivation); }

void BaseDataManager::OnDeactivate() { Manager::OnDeactivate(); }

std::shared_ptr<BaseDataManager::IHandle> BaseDataManager::LoadMetaDataStorage(
    const std::shared_ptr<IHandle>& parentHandle, const std::string& fileName) {
  // A second arrival under one name fails here with the map's duplicate-key error.
  return CloneStorage<MetaDataStorage>(parentHandle, fileName, [this, fileName](const platform::Ref<MetaDataStorage>& table) {
    // Runs when the clone is delivered, so fileName is captured by value to outlive the call.
    metaDataByFileName.Add(fileName, table);
  });
}

std::shared_ptr<BaseDataManager::IHandle> BaseDataManager::LoadApplicationDataStorage(
    const std::shared_ptr<IHandle>& parentHandle, const std::string& fileName) {
  // Application tables have a map of their own, so one file name may appear once here and once
  // among the meta data.
  return CloneStorage<ApplicationDataStorage>(
      parentHandle, fileName,
      [this, fileName](const platform::Ref<ApplicationDataStorage>& table) { applicationDataByFileName.Add(fileName, table); });
}

void BaseDataManager::OnShutdown() {
  for (const auto& table : metaDataByFileName.Values()) {
    // CloneStorage stores the delivered reference before testing it, so a name can map to an empty
    // one.
    if (!table) continue;
    // Unload works through the component's table reference, so it comes before the component's
    // scene object is destroyed.
    table->Unload();
    HierarchyHelper::Destroy(&table->sceneObject());
  }
  for (const auto& table : applicationDataByFileName.Values()) {
    if (!table) continue;
    table->Unload();
    HierarchyHelper::Destroy(&table->sceneObject());
  }
  // The localisation tables are destroyed without unloading.
  if (DataStorage* table = localisationDataStorage.get()) HierarchyHelper::Destroy(&table->sceneObject());
  if (DataStorage* table = localLocalisationDataStorage.get()) HierarchyHelper::Destroy(&table->sceneObject());
  Manager::OnShutdown();
}

}  // namespace tv::framework
