// The template's in-game-currency store: products bought with whole coins kept
// in the preference store, never with money. Every product belongs to one of
// four classes; a class either prices all its products alike or lets each carry
// its own price, and decides whether its purchased products can be selected
// (none, one at a time, or several).
//
// A game derives its own store manager, which supplies the catalogue (Activate)
// and the per-class rules; the template initialiser acquires it by the type
// name the start-up scene gives. A game without a store answers no catalogue,
// and the store stays empty; nothing then asks the per-class rules.
//
// Keys: "StoreManager_Currency" (the coins), "StoreManager_Purchased_" + id and
// "StoreManager_Selected_" + id (flags). Every change is saved at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/notifications/notification.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class SceneObject;
class Sprite;
}  // namespace tv::platform
namespace tv::framework {
class DebugManager;
class SaveGameManager;
}  // namespace tv::framework

namespace tv::tmpl {

class TemplateStoreManager : public framework::Manager {
  TV_REFLECTABLE(TemplateStoreManager);

 public:
  // Loops over classes run in this order.
  enum class ProductClass { Basic = 0, Premium = 1, Special = 2, Environment = 3 };
  TV_NESTED_ENUM(ProductClass, Basic, Premium, Special, Environment)
  // None: the class's products cannot be selected; Single: at most one; Multiple: any number.
  enum class SelectMode { None = 0, Single = 1, Multiple = 2 };
  TV_NESTED_ENUM(SelectMode, None, Single, Multiple)
  // How many products a store page shows.
  enum class PageMode { Nine = 0, Four = 1 };
  TV_NESTED_ENUM(PageMode, Nine, Four)

  static constexpr ProductClass ProductClasses[] = {ProductClass::Basic, ProductClass::Premium, ProductClass::Special,
                                                    ProductClass::Environment};
  // A class cost of 0: each product of the class has its own price.
  static constexpr std::int32_t IndividualCost = 0;
  static constexpr const char* CurrencyKey = "StoreManager_Currency";
  static constexpr const char* PurchasedKeyPrefix = "StoreManager_Purchased_";
  static constexpr const char* SelectedKeyPrefix = "StoreManager_Selected_";
  static constexpr std::int32_t DebugCurrencyAmount = 10000;

  class Product {
   public:
    // A pre-purchased product is marked purchased at once (stored and saved).
    Product(TemplateStoreManager& manager, std::string id, std::string name, platform::AssetRef<platform::Sprite> icon,
            platform::AssetRef<platform::Sprite> previewIcon, ProductClass productClass, bool purchased,
            std::int32_t individualCost);
    Product(const Product&) = delete;
    Product& operator=(const Product&) = delete;

    TemplateStoreManager& Manager() const { return *manager_; }
    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const platform::AssetRef<platform::Sprite>& Icon() const { return icon_; }
    const platform::AssetRef<platform::Sprite>& PreviewIcon() const { return previewIcon_; }
    ProductClass Class() const { return class_; }
    std::int32_t IndividualCost() const { return individualCost_; }

    // Stored "StoreManager_Purchased_" + id; false when absent. Setting true
    // stores and saves; setting false is refused ("Cannot unpurchase products").
    bool Purchased() const;
    void SetPurchased(bool value);
    // The class's select mode is not None.
    bool Selectable() const;
    // False when not selectable, else the stored "StoreManager_Selected_" + id.
    // Setting true on a product that is not selectable stores nothing; selecting
    // one in a Single class deselects the others. Every set saves.
    bool Selected() const;
    void SetSelected(bool value);
    // The manager reports the class available.
    bool Available() const;
    // The currency covers the class cost, or the product's own price when the class has none.
    bool Affordable() const;
    // The class cost when it is not 0, else the product's own price.
    std::int32_t Price() const;

    // Refusals, in this order, change nothing: "Already purchased", "Product is
    // not available", "Cannot afford product" (InvalidOperationException).
    // Otherwise the price leaves the currency, the product is purchased and
    // the purchase is logged.
    void Purchase();

   private:
    std::string PurchasedKey() const { return PurchasedKeyPrefix + id_; }
    std::string SelectedKey() const { return SelectedKeyPrefix + id_; }

    TemplateStoreManager* manager_;
    std::string id_;
    std::string name_;
    platform::AssetRef<platform::Sprite> icon_;
    platform::AssetRef<platform::Sprite> previewIcon_;
    ProductClass class_;
    std::int32_t individualCost_;
  };

  using ProductPointer = std::unique_ptr<Product>;
  using Catalogue = std::vector<ProductPointer>;

  // Triggered on the notification bus when the currency changes.
  class CurrencyChangeNotification : public framework::BaseNotification {
    TV_REFLECTABLE(CurrencyChangeNotification);

   public:
    CurrencyChangeNotification(TemplateStoreManager* manager, std::int32_t from, std::int32_t to)
        : Manager(manager), From(from), To(to) {}

    TemplateStoreManager* Manager;
    std::int32_t From;
    std::int32_t To;
  };

  ~TemplateStoreManager() override;

  // ---- supplied by the game -----------------------------------------------------------

  // The price of every product of the class, or IndividualCost for per-product prices.
  virtual std::int32_t GetProductClassCost(ProductClass productClass) = 0;
  virtual std::string GetProductClassTitle(ProductClass productClass) = 0;
  virtual std::string GetProductClassSubtitle(ProductClass productClass) = 0;
  virtual std::string CombinedMenuSubtitle() = 0;
  virtual std::string GetProductClassMenuSubtitle(ProductClass productClass) = 0;
  virtual bool IsProductClassAvailable(ProductClass productClass) = 0;
  // Whether the class is reached through the one shared store button.
  virtual bool UseCombinedButtonForProductClass(ProductClass productClass) = 0;
  virtual SelectMode GetProductClassSelectMode(ProductClass productClass) = 0;
  virtual PageMode GetProductClassPageMode(ProductClass productClass) = 0;
  virtual platform::AssetRef<platform::SceneObject> GetPurchaseEffectObject(ProductClass productClass) = 0;
  virtual bool ShowPurchaseEffect(ProductClass productClass) = 0;
  // The starting currency.
  virtual std::int32_t DefaultCurrency() = 0;
  // An amount the game awards.
  virtual std::int32_t RewardCurrency() = 0;
  // The catalogue; none when the game has no store (asked again at the next use).
  virtual std::optional<Catalogue> Activate() = 0;

  // ---- the store ----------------------------------------------------------------------

  // The stored coins, DefaultCurrency when none are stored. A negative stored
  // balance is no balance: it reads as 0.
  std::int32_t Currency();
  // A different value is stored, saved and notified; the same value does nothing.
  // A negative value is stored as 0.
  void SetCurrency(std::int32_t value);
  void AwardCurrency(std::int32_t amount);
  // The debug option "Template/Add Currency".
  void DebugAddCurrency();

  // The available products of the catalogue, in catalogue order; empty while
  // the game supplies none.
  const std::vector<Product*>& ProductList();
  bool Available();
  // Every class, each with its products in list order (possibly none).
  const std::map<ProductClass, std::vector<Product*>>& ProductMap();
  // Every class with at least one product: how many of them are not purchased.
  const std::map<ProductClass, std::int32_t>& ProductsRemainingMap();

  bool ProductClassHasIndividualCost(ProductClass productClass);
  bool HasProductsOfClass(ProductClass productClass);
  // Has products and no shared button.
  bool ShowProductClass(ProductClass productClass);
  // Some class with products uses the shared button.
  bool ShowCombined();
  void ForEachCombined(const std::function<void(ProductClass)>& action);
  // Of the shared-button classes with a cost above 0, the most expensive one
  // the currency affords, else the most expensive; the first in class order
  // among equals. InvalidOperationException when there is none.
  ProductClass CombinedProductClass();

  std::int32_t GetAffordableProductCount(ProductClass productClass);
  // The currency covers the class cost.
  bool IsProductClassAffordable(ProductClass productClass);

  // Single mode only (else ArgumentException): the first selected product, or none.
  Product* GetSelectedProduct(ProductClass productClass);
  // Single or Multiple mode (else ArgumentException): every selected product in list order.
  std::vector<Product*> GetSelectedProducts(ProductClass productClass);
  // Nothing when a product of the class is selected; else the first purchased one becomes selected.
  void EnsureSelection(ProductClass productClass);

 protected:
  TemplateStoreManager();

  void OnInitialise() override;
  void OnShutdown() override;

  // The save store of the manager's initialiser.
  framework::SaveGameManager& SaveGameManager() const;

 private:
  friend class Product;

  void OnProductSelected(Product& product);
  void OnProductPurchased(Product& product);
  // The "Purchase" analytics event.
  void LogPurchase(const Product& product);

  std::optional<Catalogue> catalogue_;
  std::vector<Product*> productList_;
  std::optional<std::map<ProductClass, std::vector<Product*>>> productMap_;
  std::optional<std::map<ProductClass, std::int32_t>> productsRemainingMap_;
  framework::ManagerRef<framework::DebugManager> debugManager_;
};

}  // namespace tv::tmpl
