// The in-game-currency store over the start-up's own save store: the currency
// and its notification, the catalogue and its classes, affordability, the
// purchase checks in their order, selection and the "Purchase" event.
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/analytics/analytics_manager.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/store/template_store_manager.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ProductClass = TemplateStoreManager::ProductClass;
using SelectMode = TemplateStoreManager::SelectMode;
using Product = TemplateStoreManager::Product;

// Every custom event the analytics manager hands its back ends, in order.
struct RecordedEvent {
  std::string name;
  online::AnalyticsEventData data;
};
// The controller is registered by type, so a test has no pointer to the instance that receives the
// events. This function-local static is where the two meet. It outlives a single test, which is
// why the fixture's constructor empties it.
std::vector<RecordedEvent>& RecordedEvents() {
  static std::vector<RecordedEvent> events;
  return events;
}

// Takes the place of a real analytics back end. Everything but custom events is dropped, so
// adverts, player ids and segments leave no trace in the recorded list.
class RecordingController final : public online::IAnalyticsController {
 public:
  void SetupController(online::AnalyticsManager&, std::int32_t) override {}
  void SetPlayerId(const std::string&) override {}
  void SetExperiment(const std::string&) override {}
  void SetSegment(const std::string&) override {}
  void Activate() override {}
  void Deactivate() override {}
  void LogAdvert(online::AnalyticsManager::AdvertType, online::AnalyticsManager::AdvertMode, const std::string&,
                 const std::string&) override {}
  void LogCustomEvent(const std::string& eventName, const online::AnalyticsEventData& eventData) override {
    // Stores copies of the name and the data, so a test can read an event long after the call that
    // logged it has returned.
    RecordedEvents().push_back({eventName, eventData});
  }
};

// One product as the catalogue lists it.
struct Item {
  std::string id;
  ProductClass productClass;
  // Counts only in a class whose cost is `IndividualCost`. In a class with a cost of its own this
  // price is ignored: "hat" is listed at 0 yet costs 100 under `Rules(Basic, 100)`.
  std::int32_t price = 0;
  bool prePurchased = false;
};

// Boots nothing by itself. The start-up runs at the first call of `Store()`, which `Rules`,
// `Catalogue`, `Find` and `SetCoins` all go through, so a test can write preferences before the
// store exists.
class StoreTest : public TemplateStartupFixture {
 protected:
  StoreTest() {
    // Must come before the first `Store()` call, because that call boots the start-up and the
    // controller has to be in the registry by then.
    online::AnalyticsControllerRegistry::Default().Register<RecordingController>();
    RecordedEvents().clear();
  }
  // The engine goes before the listener its bus knows.
  ~StoreTest() override { DestroyEngine(); }

  // The first call boots, finds the store and subscribes to its currency notification; later calls
  // return the pointer kept in `store_`. Currency changes made during the boot itself are not in
  // `changes`, since the listener is added afterwards.
  GameStoreManager& Store() {
    if (store_ == nullptr) {
      BootStartup();
      store_ = dynamic_cast<GameStoreManager*>(Initialiser().storeManager());
      // The cast gives null both when there is no store manager and when it is of another type, so
      // this one check covers the two cases and stops the test before a null dereference.
      if (store_ == nullptr) throw InvalidOperationException("the start-up acquired no test store");
      store_->Listen<TemplateStoreManager::CurrencyChangeNotification>(
          &listener_, [this](const TemplateStoreManager::CurrencyChangeNotification& change) {
            changes.emplace_back(change.From, change.To);
          });
    }
    return *store_;
  }

  // The catalogue the game hands out at the first use.
  void Catalogue(std::vector<Item> items) {
    // Only installs the factory; the products are made when the store asks for them. `items` is
    // captured by value because the parameter is gone by then, and each run of the factory builds
    // new `Product` objects from it.
    Store().catalogue = [items](GameStoreManager& manager) {
      TemplateStoreManager::Catalogue catalogue;
      for (const Item& item : items)
        catalogue.push_back(std::make_unique<Product>(manager, item.id, item.id + " name", nullptr, nullptr,
                                                      item.productClass, item.prePurchased, item.price));
      // The catalogue holds `unique_ptr`s and cannot be copied, so it has to be moved into the
      // optional. An engaged optional means "here is the catalogue", even if the list is empty.
      return std::optional<TemplateStoreManager::Catalogue>(std::move(catalogue));
    };
  }
  // Writes all four rules, so a second call for the same class also resets the arguments left out
  // to their defaults: no selection, available, not combined. Classes without a call keep what the
  // store's `rules` give them.
  void Rules(ProductClass productClass, std::int32_t cost, SelectMode selectMode = SelectMode::None,
             bool available = true, bool combined = false) {
    GameStoreManager::ClassRules& rules = Store().rules[productClass];
    rules.cost = cost;
    rules.selectMode = selectMode;
    rules.available = available;
    rules.combined = combined;
  }
  // Searches the store's own list, so it brings the catalogue in if needed and cannot find a
  // product whose class is unavailable. The reference points into the catalogue, which keeps
  // ownership. An unknown id throws, so a typing error in a test shows up as such.
  Product& Find(const std::string& id) {
    for (Product* product : Store().ProductList())
      if (product->Id() == id) return *product;
    throw InvalidOperationException("no product " + id);
  }
  void SetCoins(std::int32_t coins) {
    Store().SetCurrency(coins);
    // `SetCurrency` notifies like any other change. Clearing here leaves `changes` with just what
    // the test does after the setup.
    changes.clear();
  }
  // Gives ids in the order the store returns the products. The class must allow selection:
  // `GetSelectedProducts` throws for `SelectMode::None`.
  std::vector<std::string> Selected(ProductClass productClass) {
    std::vector<std::string> ids;
    for (Product* product : Store().GetSelectedProducts(productClass)) ids.push_back(product->Id());
    return ids;
  }
  // Filters by name, so other events logged along the way do not disturb the counts and indices
  // the tests rely on.
  std::vector<RecordedEvent> Purchases() const {
    std::vector<RecordedEvent> purchases;
    for (const RecordedEvent& event : RecordedEvents())
      if (event.name == "Purchase") purchases.push_back(event);
    return purchases;
  }

  // Pairs of old and new balance, in the order the notifications came in.
  std::vector<std::pair<std::int32_t, std::int32_t>> changes;

 private:
  // Has no behaviour; it gives the subscription an owner, while the work is done in the lambda
  // passed to `Listen`.
  class Listener final : public framework::INotificationListener {};
  Listener listener_;
  GameStoreManager* store_ = nullptr;
};

// ---- currency -----------------------------------------------------------------------------

TEST_F(StoreTest, TheCurrencyStartsAtTheDefaultAndEveryChangeIsStoredSavedAndNotified) {
  // Set before the first read of the balance. With no stored key the store answers with this
  // value, and reading it does not write it, as the `HasKey` check below shows.
  Store().defaultCurrency = 300;
  EXPECT_EQ(Store().Currency(), 300);
  Store().AwardCurrency(0);
  EXPECT_THAT(changes, IsEmpty()) << "the same value changes nothing";
  EXPECT_FALSE(Prefs().HasKey(TemplateStoreManager::CurrencyKey));

  Store().AwardCurrency(50);
  EXPECT_EQ(Store().Currency(), 350);
  EXPECT_THAT(changes, ElementsAre(std::make_pair(300, 350)));
  EXPECT_EQ(Prefs().GetInt(TemplateStoreManager::CurrencyKey, -1), 350);
  // Changing the default to 0 tells the two sources apart: had the balance still come from the
  // default, the next read would give 0 and not 350.
  Store().defaultCurrency = 0;
  EXPECT_EQ(Store().Currency(), 350) << "a stored balance wins over the default";

  // The debug amount is 10000, added to the current balance: 350 + 10000 = 10350.
  Store().DebugAddCurrency();
  EXPECT_EQ(Store().Currency(), 10350);
}

TEST_F(StoreTest, AStoredBalanceThatIsNoBalanceReadsAsNothing) {
  struct Case {
    std::int32_t stored;
    std::int32_t expected;
  };
  // The values are written straight to the preferences, past the store, and each is seen by the
  // next `Currency()`. The store must therefore read the preference anew and not answer from a
  // remembered balance. Negative values read as 0, while 0 and 75 come back as they are.
  const Case cases[] = {{-1, 0}, {-100000, 0}, {0, 0}, {75, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs().SetInt(TemplateStoreManager::CurrencyKey, c.stored);
    EXPECT_EQ(Store().Currency(), c.expected);
  }
  Prefs().SetInt(TemplateStoreManager::CurrencyKey, -40);
  changes.clear();
  // The stored -40 reads as 0, so the sum is 0 + 10 = 10, not -30. The notification carries the
  // same corrected start, 0, and not the raw value.
  Store().AwardCurrency(10);
  EXPECT_EQ(Store().Currency(), 10) << "an award starts from nothing, not from the bad value";
  EXPECT_THAT(changes, ElementsAre(std::make_pair(0, 10)));
  // 10 - 500 would be -490; the result is held at 0.
  Store().AwardCurrency(-500);
  EXPECT_EQ(Store().Currency(), 0) << "nothing takes the balance below zero";
}

// ---- the catalogue ------------------------------------------------------------------------

TEST_F(StoreTest, WithoutACatalogueTheStoreIsEmptyAndAsksAgainAtTheNextUse) {
  EXPECT_FALSE(Store().Available());
  EXPECT_THAT(Store().ProductList(), IsEmpty());
  // `at` throws for a missing key, so this line also demands that the class has an entry, though
  // an empty one, before a catalogue exists.
  EXPECT_TRUE(Store().ProductMap().at(ProductClass::Premium).empty());
  EXPECT_THAT(Store().ProductsRemainingMap(), IsEmpty());
  // How many attempts the queries above cost is left open; the test needs just a starting point to
  // count from.
  const int asked = Store().activations;
  EXPECT_GE(asked, 1);

  Rules(ProductClass::Basic, 100);
  Catalogue({{"hat", ProductClass::Basic}});
  EXPECT_TRUE(Store().Available());
  // `Rules` and `Catalogue` only set fields, so the single new activation comes from
  // `Available()`. The failed attempts before must not have been remembered as a final answer.
  EXPECT_EQ(Store().activations, asked + 1);
  Store().ProductList();
  EXPECT_EQ(Store().activations, asked + 1) << "a catalogue, once given, is kept";
}

TEST_F(StoreTest, TheCatalogueKeepsAvailableClassesInOrderAndMapsEveryClass) {
  Rules(ProductClass::Basic, 100);
  // "cape" is in the catalogue but its class is switched off, so it must be missing from the list,
  // from the map's Special entry and from the remaining counts.
  Rules(ProductClass::Special, 0, SelectMode::None, /*available=*/false);
  Catalogue({{"hat", ProductClass::Basic},
             {"cape", ProductClass::Special, 50},
             {"boots", ProductClass::Basic},
             {"tree", ProductClass::Environment, 20}});
  std::vector<std::string> ids;
  for (Product* product : Store().ProductList()) ids.push_back(product->Id());
  EXPECT_THAT(ids, ElementsAre("hat", "boots", "tree"));
  const auto& map = Store().ProductMap();
  // The map has an entry for each of the four classes, whether or not it has products, so callers
  // can use `at` without a check. `ProductsRemainingMap` differs: Premium and Special, with no
  // listed products, are absent from it.
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at(ProductClass::Basic).size(), 2u);
  EXPECT_TRUE(map.at(ProductClass::Premium).empty());
  EXPECT_TRUE(map.at(ProductClass::Special).empty());
  EXPECT_EQ(map.at(ProductClass::Environment).size(), 1u);
  EXPECT_THAT(Store().ProductsRemainingMap(),
              ElementsAre(std::make_pair(ProductClass::Basic, 2), std::make_pair(ProductClass::Environment, 1)));
}

// ---- affordability ------------------------------------------------------------------------

TEST_F(StoreTest, AffordableCountsFollowTheClassCostOrEachProductsOwnPrice) {
  // Basic has one cost for the class, so its count is the coins divided by 100, limited by the
  // three products not yet purchased. 250 coins give 2, and 1000 give 3, not 10. "bought" is left
  // out.
  Rules(ProductClass::Basic, 100);
  // With individual costs each product is compared with the full balance on its own; prices are
  // not added up. 300 coins give 2, for "cheap" at 100 and "dear" at 300, though both together
  // cost 400. "owned" costs 10 but is not counted even at 99 coins.
  Rules(ProductClass::Premium, TemplateStoreManager::IndividualCost);
  Catalogue({{"a", ProductClass::Basic},
             {"b", ProductClass::Basic},
             {"c", ProductClass::Basic},
             {"bought", ProductClass::Basic, 0, true},
             {"cheap", ProductClass::Premium, 100},
             {"dear", ProductClass::Premium, 300},
             {"dearest", ProductClass::Premium, 500},
             {"owned", ProductClass::Premium, 10, true}});
  struct Case {
    std::int32_t coins;
    std::int32_t basic;
    std::int32_t premium;
    bool basicClassAffordable;
  };
  const Case cases[] = {
      {0, 0, 0, false},   {99, 0, 0, false},  {100, 1, 1, true},  {250, 2, 1, true},
      {300, 3, 2, true},  {499, 3, 2, true},  {1000, 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    SetCoins(c.coins);
    EXPECT_EQ(Store().GetAffordableProductCount(ProductClass::Basic), c.basic);
    EXPECT_EQ(Store().GetAffordableProductCount(ProductClass::Premium), c.premium);
    EXPECT_EQ(Store().IsProductClassAffordable(ProductClass::Basic), c.basicClassAffordable);
    // "a" is listed with price 0, so this holds only if the product asks its class for the cost.
    EXPECT_EQ(Find("a").Affordable(), c.coins >= 100);
    EXPECT_EQ(Find("dear").Affordable(), c.coins >= 300);
  }
  EXPECT_TRUE(Store().ProductClassHasIndividualCost(ProductClass::Premium));
  EXPECT_FALSE(Store().ProductClassHasIndividualCost(ProductClass::Basic));
}

TEST_F(StoreTest, TheCombinedButtonShowsTheDearestClassTheCurrencyAffords) {
  Rules(ProductClass::Basic, 100, SelectMode::None, true, /*combined=*/true);
  Rules(ProductClass::Premium, 500, SelectMode::None, true, /*combined=*/true);
  Rules(ProductClass::Special, 500, SelectMode::None, true, /*combined=*/true);
  // Dearer than the shared classes and affordable with 1000 coins, yet outside the shared button.
  // It would win the last case below if the choice did not skip classes that are not combined.
  Rules(ProductClass::Environment, 900, SelectMode::None, true, /*combined=*/false);
  Catalogue({{"a", ProductClass::Basic},
             {"p", ProductClass::Premium},
             {"s", ProductClass::Special},
             {"e", ProductClass::Environment}});
  EXPECT_TRUE(Store().ShowCombined());
  // A class on the shared button gets no button of its own, so the same class is not offered
  // twice.
  EXPECT_FALSE(Store().ShowProductClass(ProductClass::Basic));
  EXPECT_TRUE(Store().ShowProductClass(ProductClass::Environment));
  std::vector<ProductClass> combined;
  Store().ForEachCombined([&](ProductClass productClass) { combined.push_back(productClass); });
  EXPECT_THAT(combined, ElementsAre(ProductClass::Basic, ProductClass::Premium, ProductClass::Special));
  struct Case {
    std::int32_t coins;
    ProductClass expected;
  };
  const Case cases[] = {
      {50, ProductClass::Premium},    // nothing affordable: the dearest, the first among equals
      {100, ProductClass::Basic},     // the only affordable one
      {1000, ProductClass::Premium},  // the dearest affordable, the first among equals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    SetCoins(c.coins);
    EXPECT_EQ(Store().CombinedProductClass(), c.expected);
  }
}

TEST_F(StoreTest, WithoutAnySharedButtonClassThereIsNoCombinedClass) {
  Rules(ProductClass::Basic, 100);
  Catalogue({{"a", ProductClass::Basic}});
  // `ShowCombined` is the question to ask first: with no class on the shared button there is
  // nothing to return, and `CombinedProductClass` throws.
  EXPECT_FALSE(Store().ShowCombined());
  EXPECT_THROW(Store().CombinedProductClass(), InvalidOperationException);
}

// ---- purchases ----------------------------------------------------------------------------

TEST_F(StoreTest, RefusedPurchasesFailInOrderAndChangeNothing) {
  Rules(ProductClass::Basic, 100);
  Rules(ProductClass::Premium, 100);
  Catalogue({{"owned", ProductClass::Basic, 0, true}, {"new", ProductClass::Basic}});
  // 50 coins are less than the class cost of 100, so every product here is also unaffordable.
  // Cases that expect another message thereby prove that their check runs before the one for the
  // currency.
  SetCoins(50);
  GameStoreManager& store = Store();
  // Products of a class the game no longer offers are still refused by their own check.
  Product ownedElsewhere(store, "ownedElsewhere", "x", nullptr, nullptr, ProductClass::Premium, true, 0);
  Product offElsewhere(store, "offElsewhere", "x", nullptr, nullptr, ProductClass::Premium, false, 0);
  // Switched off after the two products were built, so they are ordinary Premium products whose
  // class has since gone away.
  store.rules[ProductClass::Premium].available = false;
  struct Case {
    Product* product;
    const char* message;
  };
  const Case cases[] = {
      {&Find("owned"), "Already purchased"},
      {&ownedElsewhere, "Already purchased"},  // purchased before unavailable
      {&offElsewhere, "Product is not available"},  // unavailable before unaffordable
      {&Find("new"), "Cannot afford product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product->Id());
    // The refusals share one exception type, so only the text tells which check refused.
    // `ADD_FAILURE` records the failure without throwing, so the handler below does not swallow
    // it.
    try {
      c.product->Purchase();
      ADD_FAILURE() << "the purchase went through";
    } catch (const InvalidOperationException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(store.Currency(), 50);
  }
  EXPECT_FALSE(Find("new").Purchased());
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_THAT(Purchases(), IsEmpty());
  // A purchase cannot be taken back: clearing the flag of a purchased product throws and leaves it
  // purchased.
  EXPECT_THROW(Find("owned").SetPurchased(false), InvalidOperationException);
  EXPECT_TRUE(Find("owned").Purchased());
}

TEST_F(StoreTest, APurchasePaysItsPriceStoresItAndLogsTheCurrencyAndWhatIsLeft) {
  Rules(ProductClass::Basic, 100);
  Rules(ProductClass::Premium, TemplateStoreManager::IndividualCost);
  Catalogue({{"hat", ProductClass::Basic},
             {"boots", ProductClass::Basic},
             {"gem", ProductClass::Premium, 240},
             {"orb", ProductClass::Premium, 50}});
  SetCoins(1000);
  Store().ProductsRemainingMap();  // built before the purchase, which must rebuild it
  Initialiser().analyticsManager()->Activate();
  // Drops whatever was logged up to and including the activation, so the list starts with the
  // purchases below.
  RecordedEvents().clear();

  // Premium has individual costs, so the product's own 240 is taken: 1000 - 240 = 760. "hat"
  // further down is in a class with a cost and takes 100: 760 - 100 = 660.
  Find("gem").Purchase();
  EXPECT_EQ(Store().Currency(), 760) << "its own price, since its class has none";
  EXPECT_THAT(changes, ElementsAre(std::make_pair(1000, 760)));
  EXPECT_TRUE(Find("gem").Purchased());
  // The key is a fixed prefix followed by the product's id, so changing an id loses the stored
  // purchase.
  EXPECT_EQ(Prefs().GetInt("StoreManager_Purchased_gem", 0), 1);
  EXPECT_THAT(Store().ProductsRemainingMap(),
              ElementsAre(std::make_pair(ProductClass::Basic, 2), std::make_pair(ProductClass::Premium, 1)));

  Find("hat").Purchase();
  EXPECT_EQ(Store().Currency(), 660) << "the class cost";

  const std::vector<RecordedEvent> purchases = Purchases();
  ASSERT_EQ(purchases.size(), 2u);
  const online::AnalyticsEventData& first = purchases[0].data;
  EXPECT_EQ(first.at("Product").As<std::string>(), "gem");
  EXPECT_EQ(first.at("Product_Class").As<std::string>(), "Premium");
  // The event carries the state after the purchase: the balance is already reduced, and "gem" no
  // longer counts among the Premium products left. Logging before the payment or before the flag
  // is set would give 1000 and 2.
  EXPECT_EQ(first.at("Coins").As<std::int32_t>(), 760);
  EXPECT_EQ(first.at("Basic_Products_Left").As<std::int32_t>(), 2);
  EXPECT_EQ(first.at("Premium_Products_Left").As<std::int32_t>(), 1);
  EXPECT_FALSE(first.contains("Special_Products_Left")) << "only classes with products are counted";
  EXPECT_EQ(purchases[1].data.at("Basic_Products_Left").As<std::int32_t>(), 1);
  EXPECT_EQ(purchases[1].data.at("Coins").As<std::int32_t>(), 660);

  // Clears the two payments above, so an empty list afterwards means the refused purchase sent no
  // notification.
  changes.clear();
  EXPECT_THROW(Find("gem").Purchase(), InvalidOperationException);
  EXPECT_EQ(Store().Currency(), 660) << "a second purchase of the same product costs nothing";
  EXPECT_THAT(changes, IsEmpty());
}

TEST_F(StoreTest, PurchasesSurviveARestartOfTheStore) {
  Rules(ProductClass::Basic, 100);
  Catalogue({{"hat", ProductClass::Basic}, {"boots", ProductClass::Basic}});
  SetCoins(150);
  // 150 - 100 leaves 50, which the last check reads from the preferences, not from the store.
  Find("hat").Purchase();
  // A fresh product with the same id reads the stored flag.
  Product again(Store(), "hat", "Hat", nullptr, nullptr, ProductClass::Basic, false, 0);
  // The product was built with its pre-purchased argument false, so the true can only come from
  // the flag that buying "hat" stored. That stands in for a restart without booting a second
  // store.
  EXPECT_TRUE(again.Purchased());
  EXPECT_FALSE(Find("boots").Purchased());
  EXPECT_EQ(Prefs().GetInt(TemplateStoreManager::CurrencyKey, -1), 50);
}

// ---- selection ----------------------------------------------------------------------------

TEST_F(StoreTest, APrePurchasedProductOfASingleClassIsSelectedAtTheStart) {
  Rules(ProductClass::Basic, 100, SelectMode::Single);
  Rules(ProductClass::Premium, TemplateStoreManager::IndividualCost, SelectMode::Single);
  Catalogue({{"plain", ProductClass::Basic},
             {"starter", ProductClass::Basic, 0, true},
             {"second", ProductClass::Basic, 0, true},
             {"gift", ProductClass::Premium, 10, true}});
  // "plain" is first but not purchased, and "second" is purchased but later, so the choice is the
  // first purchased product in catalogue order. The pointers are compared, so it must be the
  // catalogue's own object.
  EXPECT_EQ(Store().GetSelectedProduct(ProductClass::Basic), &Find("starter"));
  EXPECT_EQ(Store().GetSelectedProduct(ProductClass::Premium), nullptr)
      << "classes with per-product prices are left to the game";
}

TEST_F(StoreTest, SelectingInASingleClassDeselectsTheOthersAndInAMultipleClassKeepsThem) {
  Rules(ProductClass::Basic, 100, SelectMode::Single);
  Rules(ProductClass::Premium, 100, SelectMode::Multiple);
  Rules(ProductClass::Special, 100, SelectMode::None);
  Catalogue({{"a", ProductClass::Basic, 0, true},
             {"b", ProductClass::Basic, 0, true},
             {"x", ProductClass::Premium, 0, true},
             {"y", ProductClass::Premium, 0, true},
             {"n", ProductClass::Special, 0, true}});
  // "a" is the first purchased product of a single-selection class and so starts out selected;
  // selecting "b" has to remove it.
  Find("b").SetSelected(true);
  EXPECT_THAT(Selected(ProductClass::Basic), ElementsAre("b"));
  // Deselecting writes 0 and does not delete the key. The fallback of -1 tells a stored 0 from a
  // missing key.
  EXPECT_EQ(Prefs().GetInt("StoreManager_Selected_a", -1), 0);
  Find("x").SetSelected(true);
  Find("y").SetSelected(true);
  EXPECT_THAT(Selected(ProductClass::Premium), ElementsAre("x", "y"));
  Find("x").SetSelected(false);
  EXPECT_THAT(Selected(ProductClass::Premium), ElementsAre("y"));

  // For a class without selection the call is ignored silently: it does not throw, and the product
  // stays unselected.
  Find("n").SetSelected(true);
  EXPECT_FALSE(Find("n").Selectable());
  EXPECT_FALSE(Find("n").Selected());
  EXPECT_FALSE(Prefs().HasKey("StoreManager_Selected_n")) << "nothing is stored for a product that cannot be selected";
}

TEST_F(StoreTest, SelectionQueriesRefuseModesThatCannotAnswer) {
  // The single query needs `Single`, since a `Multiple` class may have several answers. The list
  // query accepts `Multiple` but refuses `None`. The messages name class and mode, and are matched
  // as part of the text.
  Rules(ProductClass::Basic, 100, SelectMode::Multiple);
  Rules(ProductClass::Premium, 100, SelectMode::None);
  Catalogue({{"a", ProductClass::Basic}, {"p", ProductClass::Premium}});
  try {
    Store().GetSelectedProduct(ProductClass::Basic);
    ADD_FAILURE() << "no failure";
  } catch (const ArgumentException& error) {
    EXPECT_THAT(error.what(),
                ::testing::HasSubstr("Product class: Basic: mode: Multiple: does not have a single selected product"));
  }
  try {
    Store().GetSelectedProducts(ProductClass::Premium);
    ADD_FAILURE() << "no failure";
  } catch (const ArgumentException& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("Product class: Premium: mode: None: cannot have selected items"));
  }
}

TEST_F(StoreTest, EnsureSelectionPicksTheFirstPurchasedOnlyWhenNothingIsSelected) {
  // Individual costs keep the store from selecting a product at the start, so `EnsureSelection`
  // really begins with nothing selected. "a" is passed over because it is not purchased.
  Rules(ProductClass::Basic, TemplateStoreManager::IndividualCost, SelectMode::Multiple);
  Catalogue({{"a", ProductClass::Basic, 10}, {"b", ProductClass::Basic, 10, true}, {"c", ProductClass::Basic, 10, true}});
  Store().EnsureSelection(ProductClass::Basic);
  EXPECT_THAT(Selected(ProductClass::Basic), ElementsAre("b"));
  Find("c").SetSelected(true);
  Find("b").SetSelected(false);
  // "b" comes before "c" and is purchased, so a call that chose anew would bring "b" back. The
  // existing selection of "c" has to be left alone.
  Store().EnsureSelection(ProductClass::Basic);
  EXPECT_THAT(Selected(ProductClass::Basic), ElementsAre("c"));
}

}  // namespace
}  // namespace tv::tmpl::testing
