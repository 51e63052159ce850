#include "template/idle/register_idle_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {

void RegisterIdleTypes(platform::TypeRegistry& r) {
  r.Add<IdleTemplateGameManager>();
  // The table checks warn of a first cycle that would not yield a finite amount.
  MetaDataStorageIdleAsset::SetStartingYieldFunction(&IdleTemplateGameManager::StartingYield);
}

}  // namespace tv::tmpl
