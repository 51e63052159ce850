// The game's store: this game sells nothing for its store currency, so the
// catalogue is none and the store stays empty. The per-class rules are never
// asked while there is no catalogue; each fails with NotImplementedException.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/objects/framework_data_object.hpp"
#include "platform/engine/object.hpp"
#include "template/store/template_store_manager.hpp"

namespace tv::platform {
class SceneObject;
class Sprite;
}  // namespace tv::platform

namespace tv::game {

// A store's shared look: the icon of a product without one and the effect of
// a purchase. Nothing reads it in this game.
class GameStoreAsset : public framework::FrameworkDataObject {
  TV_REFLECTABLE(GameStoreAsset);

 public:
  GameStoreAsset() = default;

  platform::AssetRef<platform::Sprite> defaultIcon;
  platform::AssetRef<platform::SceneObject> purchaseEffectObject;
};

class GameStoreManager final : public tmpl::TemplateStoreManager {
  TV_REFLECTABLE(GameStoreManager);

 public:
  GameStoreManager() = default;

  std::int32_t GetProductClassCost(ProductClass productClass) override;
  std::string GetProductClassTitle(ProductClass productClass) override;
  std::string GetProductClassSubtitle(ProductClass productClass) override;
  std::string CombinedMenuSubtitle() override;
  std::string GetProductClassMenuSubtitle(ProductClass productClass) override;
  bool IsProductClassAvailable(ProductClass productClass) override;
  bool UseCombinedButtonForProductClass(ProductClass productClass) override;
  SelectMode GetProductClassSelectMode(ProductClass productClass) override;
  PageMode GetProductClassPageMode(ProductClass productClass) override;
  platform::AssetRef<platform::SceneObject> GetPurchaseEffectObject(ProductClass productClass) override;
  bool ShowPurchaseEffect(ProductClass productClass) override;
  std::int32_t DefaultCurrency() override;
  std::int32_t RewardCurrency() override;
  // None: no store.
  std::optional<Catalogue> Activate() override { return std::nullopt; }
};

}  // namespace tv::game
