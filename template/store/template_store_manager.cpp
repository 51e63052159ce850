/*
 * Keeps the store's balance, purchases and selections in the save store, and turns the catalogue
 * the game supplies into cached views. ProductList() is the root: it obtains and filters the
 * catalogue, ProductMap() groups that by class, and ProductsRemainingMap() counts the unbought
 * products. A purchase runs from the product to the manager's balance, then to the stored flag and
 * the purchase hook. Products point back to their manager, so they must not be used after it is
 * gone.
 */
#include "template/store/template_store_manager.hpp"

#include <algorithm>
#include <utility>

#include "framework/debug/debug_manager.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/render/sprite.hpp"
#include "template/analytics/template_analytics_manager.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateStoreManager, framework::Manager, "Tarvolin", TV_ABSTRACT)
  TV_METHOD(DebugAddCurrency, TV_ATTR(framework::DebugManager::OptionAttribute("Template/Add Currency")))
TV_TYPE_END

TV_TYPE(TemplateStoreManager::CurrencyChangeNotification, framework::BaseNotification, "Tarvolin", TV_NESTED_IN(TemplateStoreManager))
TV_TYPE_END

// ---- products -------------------------------------------------------------------------

TemplateStoreManager::Product::Product(TemplateStoreManager& manager, std::string id, std::string name,
                                       platform::AssetRef<platform::Sprite> icon,
                                       platform::AssetRef<platform::Sprite> previewIcon, ProductClass productClass,
                                       bool purchased, std::int32_t individualCost)
    : manager_(&manager),
      id_(std::move(id)),
      name_(std::move(name)),
      icon_(std::move(icon)),
      previewIcon_(std::move(previewIcon)),
      class_(productClass),
      individualCost_(individualCost) {
  // Only true is passed on: false leaves an earlier purchase in the save store standing, and
  // SetPurchased(false) would throw. Constructing a purchased product therefore writes to the
  // store and saves it.
  if (purchased) SetPurchased(true);
}

bool TemplateStoreManager::Product::Purchased() const {
  // The product holds no flag of its own, so a product built anew under the same key sees an
  // earlier purchase.
  return manager_->SaveGameManager().GetBoolean(PurchasedKey(), false);
}

void TemplateStoreManager::Product::SetPurchased(bool value) {
  if (!value) throw InvalidOperationException("Cannot unpurchase products");
  framework::SaveGameManager& store = manager_->SaveGameManager();
  store.SetBoolean(PurchasedKey(), true);
  store.Save();
}

bool TemplateStoreManager::Product::Selectable() const {
  return manager_->GetProductClassSelectMode(class_) != SelectMode::None;
}

bool TemplateStoreManager::Product::Selected() const {
  // In a class whose mode is None a product reads as unselected, even if a flag is still stored
  // for it.
  return Selectable() && manager_->SaveGameManager().GetBoolean(SelectedKey(), false);
}

void TemplateStoreManager::Product::SetSelected(bool value) {
  framework::SaveGameManager& store = manager_->SaveGameManager();
  // Clearing works whatever the class's mode; selecting in a class with mode None changes no flag.
  if (!value) {
    store.SetBoolean(SelectedKey(), false);
  } else if (Selectable()) {
    store.SetBoolean(SelectedKey(), true);
    // In a Single class this clears the siblings through SetSelected(false), which does not call
    // back here, so the recursion ends after one level.
    manager_->OnProductSelected(*this);
  }
  store.Save();
}

bool TemplateStoreManager::Product::Available() const { return manager_->IsProductClassAvailable(class_); }

std::int32_t TemplateStoreManager::Product::Price() const {
  const std::int32_t classCost = manager_->GetProductClassCost(class_);
  // A class-wide cost overrides the product's own: with 200 for the class and 50 for the product,
  // the price is 200.
  return classCost != TemplateStoreManager::IndividualCost ? classCost : individualCost_;
}

bool TemplateStoreManager::Product::Affordable() const { return manager_->Currency() >= Price(); }

void TemplateStoreManager::Product::Purchase() {
  // All three checks come before the first change, so a refused purchase leaves the balance and
  // the flags as they were.
  if (Purchased()) throw InvalidOperationException("Already purchased");
  if (!Available()) throw InvalidOperationException("Product is not available");
  if (!Affordable()) throw InvalidOperationException("Cannot afford product");
  manager_->productsRemainingMap_.reset();
  manager_->SetCurrency(manager_->Currency() - Price());
  SetPurchased(true);
  manager_->OnProductPurchased(*this);
}

// ---- the manager ----------------------------------------------------------------------

TemplateStoreManager::TemplateStoreManager() = default;
TemplateStoreManager::~TemplateStoreManager() = default;

void TemplateStoreManager::OnInitialise() {
  framework::Manager::OnInitialise();
  debugManager_ = framework::Initialiser::Of(*this).AcquireManager<framework::DebugManager>();
}

void TemplateStoreManager::OnShutdown() {
  // Let go before the base shuts down, the reverse of the order in OnInitialise.
  debugManager_ = nullptr;
  framework::Manager::OnShutdown();
}

framework::SaveGameManager& TemplateStoreManager::SaveGameManager() const {
  auto* initialiser = dynamic_cast<framework::SceneInitialiser*>(&framework::Initialiser::Of(*this));
  // The save store is reached through SceneInitialiser, so a manager owned by another kind of
  // initialiser ends here.
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return initialiser->saveGameManager();
}

std::int32_t TemplateStoreManager::Currency() {
  framework::SaveGameManager& store = SaveGameManager();
  // The game's default is asked only when nothing is stored.
  if (!store.HasKey(CurrencyKey)) return std::max(DefaultCurrency(), 0);
  // A stored negative reads as 0 and is not corrected in the store; a stored -50 stays there until
  // the next change of balance.
  return std::max(store.GetInt(CurrencyKey, 0), 0);
}

void TemplateStoreManager::SetCurrency(std::int32_t value) {
  value = std::max(value, 0);
  const std::int32_t old = Currency();
  // An unchanged balance is neither written nor announced. With nothing stored and a default of
  // 100, setting 100 leaves the key absent.
  if (value == old) return;
  framework::SaveGameManager& store = SaveGameManager();
  store.SetInt(CurrencyKey, value);
  store.Save();
  // Sent after the new value is stored, so a listener that reads Currency() sees it.
  Trigger(CurrencyChangeNotification(this, old, value));
}

void TemplateStoreManager::AwardCurrency(std::int32_t amount) {
  // Widened, so a large award saturates instead of wrapping.
  const std::int64_t sum = static_cast<std::int64_t>(Currency()) + amount;
  // 2147483000 plus 1000 comes to 2147484000 and is held at 2147483647; a negative amount larger
  // than the balance stops at 0.
  SetCurrency(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
}

void TemplateStoreManager::DebugAddCurrency() { AwardCurrency(DebugCurrencyAmount); }

const std::vector<TemplateStoreManager::Product*>& TemplateStoreManager::ProductList() {
  if (catalogue_) return productList_;
  std::optional<Catalogue> catalogue = Activate();
  // Nothing is cached here, so the next call asks the game again. An empty catalogue is different:
  // it is kept, and the game is not asked any more.
  if (!catalogue) return productList_;
  Catalogue kept;
  // Availability is tested once, at this point; a class that becomes available later does not
  // enter the list.
  for (ProductPointer& product : *catalogue)
    if (product != nullptr && IsProductClassAvailable(product->Class())) kept.push_back(std::move(product));
  // Has to be set before the selection loop: EnsureSelection comes back here through ProductMap(),
  // and without a kept catalogue it would call Activate() again. The list must be filled by then
  // as well, because ProductMap() caches what it finds in it.
  catalogue_ = std::move(kept);
  productList_.clear();
  for (const ProductPointer& product : *catalogue_) productList_.push_back(product.get());
  // Only Single classes with a class-wide cost are given a selection; where products are priced
  // one by one, none is made here.
  for (ProductClass productClass : ProductClasses)
    if (IsProductClassAvailable(productClass) && GetProductClassCost(productClass) != IndividualCost &&
        GetProductClassSelectMode(productClass) == SelectMode::Single)
      EnsureSelection(productClass);
  return productList_;
}

bool TemplateStoreManager::Available() { return !ProductList().empty(); }

namespace {

// What the maps read while the game supplies no catalogue: every class, none of them with products.
const std::map<TemplateStoreManager::ProductClass, std::vector<TemplateStoreManager::Product*>>& EmptyProductMap() {
  static const auto kEmpty = [] {
    std::map<TemplateStoreManager::ProductClass, std::vector<TemplateStoreManager::Product*>> empty;
    // Indexing creates an empty vector for each class, so callers can use at() without a catalogue
    // and not have it throw.
    for (TemplateStoreManager::ProductClass productClass : TemplateStoreManager::ProductClasses) empty[productClass];
    return empty;
  }();
  return kEmpty;
}

}  // namespace

const std::map<TemplateStoreManager::ProductClass, std::vector<TemplateStoreManager::Product*>>&
TemplateStoreManager::ProductMap() {
  const std::vector<Product*>& list = ProductList();
  // Kept from a catalogue only: without one the game is asked again next time.
  if (!catalogue_) return EmptyProductMap();
  if (!productMap_) {
    std::map<ProductClass, std::vector<Product*>> map;
    // Seeded with each class for the same at() calls; the products then keep their catalogue order
    // within a class.
    for (ProductClass productClass : ProductClasses) map[productClass];
    for (Product* product : list) map[product->Class()].push_back(product);
    productMap_ = std::move(map);
  }
  return *productMap_;
}

const std::map<TemplateStoreManager::ProductClass, std::int32_t>& TemplateStoreManager::ProductsRemainingMap() {
  // Called before the test below because it may be what brings the catalogue in.
  const auto& products = ProductMap();
  if (!catalogue_) {
    static const std::map<ProductClass, std::int32_t> kEmpty;
    return kEmpty;
  }
  if (!productsRemainingMap_) {
    std::map<ProductClass, std::int32_t> remaining;
    for (const auto& [productClass, list] : products) {
      // A class without products gets no entry, while a sold-out class gets 0, so a reader has to
      // allow for a missing key.
      if (list.empty()) continue;
      remaining[productClass] = static_cast<std::int32_t>(
          std::count_if(list.begin(), list.end(), [](const Product* product) { return !product->Purchased(); }));
    }
    productsRemainingMap_ = std::move(remaining);
  }
  return *productsRemainingMap_;
}

bool TemplateStoreManager::ProductClassHasIndividualCost(ProductClass productClass) {
  return GetProductClassCost(productClass) == IndividualCost;
}

bool TemplateStoreManager::HasProductsOfClass(ProductClass productClass) {
  return !ProductMap().at(productClass).empty();
}

bool TemplateStoreManager::ShowProductClass(ProductClass productClass) {
  // ShowCombined() requires the test that is negated here, so a class with products appears on its
  // own button or on the combined one, not on both.
  return HasProductsOfClass(productClass) && !UseCombinedButtonForProductClass(productClass);
}

bool TemplateStoreManager::ShowCombined() {
  for (ProductClass productClass : ProductClasses)
    if (HasProductsOfClass(productClass) && UseCombinedButtonForProductClass(productClass)) return true;
  return false;
}

void TemplateStoreManager::ForEachCombined(const std::function<void(ProductClass)>& action) {
  for (ProductClass productClass : ProductClasses)
    if (HasProductsOfClass(productClass) && UseCombinedButtonForProductClass(productClass)) action(productClass);
}

// Picks the dearest combined class the balance covers, else the dearest of them all. With costs of
// 100, 250 and 600, a balance of 300 gives the class at 250, and a balance of 50 gives the one at
// 600.
TemplateStoreManager::ProductClass TemplateStoreManager::CombinedProductClass() {
  const std::int32_t currency = Currency();
  std::optional<ProductClass> affordable;
  std::int32_t affordableCost = 0;
  std::optional<ProductClass> dearest;
  std::int32_t dearestCost = 0;
  ForEachCombined([&](ProductClass productClass) {
    const std::int32_t cost = GetProductClassCost(productClass);
    // Costs of zero or less take no part; if no other class remains, neither candidate is set and
    // the method throws.
    if (cost <= 0) return;
    // The comparison is strict, so of two classes with equal cost the one visited first is kept.
    if (!dearest || cost > dearestCost) {
      dearest = productClass;
      dearestCost = cost;
    }
    if (currency >= cost && (!affordable || cost > affordableCost)) {
      affordable = productClass;
      affordableCost = cost;
    }
  });
  if (affordable) return *affordable;
  if (dearest) return *dearest;
  throw InvalidOperationException("No product class uses the combined store button");
}

std::int32_t TemplateStoreManager::GetAffordableProductCount(ProductClass productClass) {
  const std::int32_t currency = Currency();
  const std::int32_t cost = GetProductClassCost(productClass);
  if (cost != IndividualCost) {
    const auto& remaining = ProductsRemainingMap();
    const auto found = remaining.find(productClass);
    const std::int32_t left = found != remaining.end() ? found->second : 0;
    // A negative class cost is authored nonsense: it affords nothing.
    return cost > 0 ? std::min(currency / cost, left) : 0;
  }
  std::int32_t count = 0;
  // Each product is measured against the whole balance, not a running total: with 100 held, two
  // products at 80 count as 2 although only one can be paid for.
  for (const Product* product : ProductMap().at(productClass))
    if (!product->Purchased() && product->IndividualCost() <= currency) ++count;
  return count;
}

bool TemplateStoreManager::IsProductClassAffordable(ProductClass productClass) {
  return Currency() >= GetProductClassCost(productClass);
}

TemplateStoreManager::Product* TemplateStoreManager::GetSelectedProduct(ProductClass productClass) {
  const SelectMode mode = GetProductClassSelectMode(productClass);
  if (mode != SelectMode::Single)
    throw ArgumentException("Product class: " + platform::EnumToString(productClass) +
                            ": mode: " + platform::EnumToString(mode) + ": does not have a single selected product");
  // The first selected product in catalogue order is returned, and null when the class has none
  // selected.
  for (Product* product : ProductMap().at(productClass))
    if (product->Selected()) return product;
  return nullptr;
}

std::vector<TemplateStoreManager::Product*> TemplateStoreManager::GetSelectedProducts(ProductClass productClass) {
  const SelectMode mode = GetProductClassSelectMode(productClass);
  if (mode == SelectMode::None)
    throw ArgumentException("Product class: " + platform::EnumToString(productClass) +
                            ": mode: " + platform::EnumToString(mode) + ": cannot have selected items");
  // Both Single and multiple selection are accepted here; an empty result means that nothing is
  // selected.
  std::vector<Product*> selected;
  for (Product* product : ProductMap().at(productClass))
    if (product->Selected()) selected.push_back(product);
  return selected;
}

void TemplateStoreManager::EnsureSelection(ProductClass productClass) {
  const std::vector<Product*>& products = ProductMap().at(productClass);
  // A selection already stored is left alone. Otherwise the first purchased product in catalogue
  // order takes it, and a class with nothing purchased stays without one.
  for (const Product* product : products)
    if (product->Selected()) return;
  for (Product* product : products)
    if (product->Purchased()) {
      product->SetSelected(true);
      return;
    }
}

void TemplateStoreManager::OnProductSelected(Product& product) {
  if (GetProductClassSelectMode(product.Class()) != SelectMode::Single) return;
  // The product just selected is skipped, or it would lose the flag it has only now been given.
  for (Product* other : ProductMap().at(product.Class()))
    if (other != &product && other->Selected()) other->SetSelected(false);
}

void TemplateStoreManager::OnProductPurchased(Product& product) { LogPurchase(product); }

void TemplateStoreManager::LogPurchase(const Product& product) {
  auto& analytics = framework::Initialiser::Of(*this).GetManager<TemplateAnalyticsManager>();
  // Purchase() deducts the price before it gets here, so the balance passed on is what is left:
  // 500 held and a price of 200 reports 300.
  analytics.LogPurchase(product.Id(), product.Class(), Currency(), ProductsRemainingMap());
}

}  // namespace tv::tmpl
