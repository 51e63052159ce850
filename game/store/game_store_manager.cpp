/*
 * Describes the store asset and the store manager to reflection and fills in the manager's
 * per-class and currency questions, which all end in NoStore and so throw instead of returning a
 * made-up price, title or currency. Activate, defined in the class itself, is the one override
 * that returns normally. Whoever makes it return a catalogue has to give these functions real
 * bodies first.
 */
#include "game/store/game_store_manager.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"

namespace tv::game {

TV_TYPE(GameStoreAsset, framework::FrameworkDataObject, "Tarvolin")
  TV_FIELD(defaultIcon)
  TV_FIELD(purchaseEffectObject)
TV_TYPE_END

TV_TYPE(GameStoreManager, tmpl::TemplateStoreManager, "Tarvolin")
TV_TYPE_END

namespace {

// Marked noreturn so that functions with a return type can end in this call: control does not
// reach their closing brace, where a missing return value would be undefined behaviour.
[[noreturn]] void NoStore() { throw NotImplementedException("The method or operation is not implemented."); }

}  // namespace

std::int32_t GameStoreManager::GetProductClassCost(ProductClass) { NoStore(); }
std::string GameStoreManager::GetProductClassTitle(ProductClass) { NoStore(); }
std::string GameStoreManager::GetProductClassSubtitle(ProductClass) { NoStore(); }
std::string GameStoreManager::CombinedMenuSubtitle() { NoStore(); }
std::string GameStoreManager::GetProductClassMenuSubtitle(ProductClass) { NoStore(); }
bool GameStoreManager::IsProductClassAvailable(ProductClass) { NoStore(); }
bool GameStoreManager::UseCombinedButtonForProductClass(ProductClass) { NoStore(); }
tmpl::TemplateStoreManager::SelectMode GameStoreManager::GetProductClassSelectMode(ProductClass) { NoStore(); }
tmpl::TemplateStoreManager::PageMode GameStoreManager::GetProductClassPageMode(ProductClass) { NoStore(); }
platform::AssetRef<platform::SceneObject> GameStoreManager::GetPurchaseEffectObject(ProductClass) { NoStore(); }
bool GameStoreManager::ShowPurchaseEffect(ProductClass) { NoStore(); }
std::int32_t GameStoreManager::DefaultCurrency() { NoStore(); }
std::int32_t GameStoreManager::RewardCurrency() { NoStore(); }

}  // namespace tv::game
