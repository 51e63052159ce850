// The rows of the idle game's design table (opportunity rows have a header of
// their own). Every row is read-only at run time except a notification row's
// message order. Level tables (the thirteen upgrade tables and the level-up
// table) are indexed by level: the first row of a table is level 0.
//
//   auto rows = gameData.GetUpgradeDataStorage(IdleUpgrade::Product);   // level order
//   double first = rows[0]->cost;
//   auto& globals = *gameData.GetSingleDataStorage<MetaDataStorageIdleGlobals>();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/random.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/data/template_enumerations.hpp"
#include "template/economy/idle_modifier.hpp"
#include "template/economy/meta_data_storage_idle.hpp"

namespace tv::tmpl {

// ---- globals ----------------------------------------------------------------------------

// The one row of economy-wide numbers.
class MetaDataStorageIdleGlobals : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleGlobals);

 public:
  MetaDataStorageIdleGlobals() = default;

  // Seconds of yield paid as a level-up reward when a level row pays none,
  // in cycles: levelUpValueTime / cycleTime, worked out in single precision.
  double LevelUpValueMultiplier() const;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  float cycleTime = 0;                      // seconds of one production cycle
  std::int32_t minimumOfflineTime = 0;      // seconds
  std::int32_t maximumOfflineTime = 0;      // seconds
  std::int32_t maximumManagedOfflineTime = 0;  // seconds
  double offlineAdvertMultiplier = 0;
  double levelUpAdvertMultiplier = 0;
  double bankCollectAdvertMultiplier = 3.0;
  std::int32_t minimumOpportunityLockout = 0;  // seconds
  std::int32_t levelUpValueTime = 0;           // seconds
  bool useWorldId = false;
  double crossPromotionDuration = 60.0;  // seconds
  double initialHardCurrency = 0;
};

// ---- upgrades -----------------------------------------------------------------------------

// One level of one upgrade kind.
class MetaDataStorageIdleUpgrade : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleUpgrade);

 public:
  // The kind whose table the row is a level of.
  virtual IdleUpgrade UpgradeType() const = 0;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  double cost = 0;          // price of the next level, paid at this one
  double display = 0;       // number shown for this level
  std::string displayName;  // label shown for this level when not empty

 protected:
  MetaDataStorageIdleUpgrade() = default;
};

// A level of a stage's speed.
class MetaDataStorageIdleRate : public MetaDataStorageIdleUpgrade {
  TV_REFLECTABLE(MetaDataStorageIdleRate);

 public:
  double multiplier = 0;  // the base rate at this level

 protected:
  MetaDataStorageIdleRate() = default;
};

// A level of a stage's capacity.
class MetaDataStorageIdleCapacity : public MetaDataStorageIdleUpgrade {
  TV_REFLECTABLE(MetaDataStorageIdleCapacity);

 public:
  std::int32_t amount = 0;  // the capacity at this level

 protected:
  MetaDataStorageIdleCapacity() = default;
};

class MetaDataStorageIdleProduct : public MetaDataStorageIdleUpgrade {
  TV_REFLECTABLE(MetaDataStorageIdleProduct);

 public:
  MetaDataStorageIdleProduct() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::Product; }

  double value = 0;  // the value of one product at this level
};

class MetaDataStorageIdleInputRate : public MetaDataStorageIdleRate {
  TV_REFLECTABLE(MetaDataStorageIdleInputRate);

 public:
  MetaDataStorageIdleInputRate() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::InputRate; }
};

class MetaDataStorageIdleInputCapacity1 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleInputCapacity1);

 public:
  MetaDataStorageIdleInputCapacity1() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::InputCapacity1; }
};

class MetaDataStorageIdleInputCapacity2 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleInputCapacity2);

 public:
  MetaDataStorageIdleInputCapacity2() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::InputCapacity2; }
};

class MetaDataStorageIdleProcessingRate : public MetaDataStorageIdleRate {
  TV_REFLECTABLE(MetaDataStorageIdleProcessingRate);

 public:
  MetaDataStorageIdleProcessingRate() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::ProcessingRate; }
};

class MetaDataStorageIdleProcessingCapacity1 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleProcessingCapacity1);

 public:
  MetaDataStorageIdleProcessingCapacity1() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::ProcessingCapacity1; }
};

class MetaDataStorageIdleProcessingCapacity2 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleProcessingCapacity2);

 public:
  MetaDataStorageIdleProcessingCapacity2() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::ProcessingCapacity2; }
};

class MetaDataStorageIdleOutputRate : public MetaDataStorageIdleRate {
  TV_REFLECTABLE(MetaDataStorageIdleOutputRate);

 public:
  MetaDataStorageIdleOutputRate() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::OutputRate; }
};

class MetaDataStorageIdleOutputCapacity1 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleOutputCapacity1);

 public:
  MetaDataStorageIdleOutputCapacity1() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::OutputCapacity1; }
};

class MetaDataStorageIdleOutputCapacity2 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleOutputCapacity2);

 public:
  MetaDataStorageIdleOutputCapacity2() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::OutputCapacity2; }
};

class MetaDataStorageIdleDeliveryRate : public MetaDataStorageIdleRate {
  TV_REFLECTABLE(MetaDataStorageIdleDeliveryRate);

 public:
  MetaDataStorageIdleDeliveryRate() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::DeliveryRate; }
};

class MetaDataStorageIdleDeliveryCapacity1 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleDeliveryCapacity1);

 public:
  MetaDataStorageIdleDeliveryCapacity1() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::DeliveryCapacity1; }
};

class MetaDataStorageIdleDeliveryCapacity2 : public MetaDataStorageIdleCapacity {
  TV_REFLECTABLE(MetaDataStorageIdleDeliveryCapacity2);

 public:
  MetaDataStorageIdleDeliveryCapacity2() = default;
  IdleUpgrade UpgradeType() const override { return IdleUpgrade::DeliveryCapacity2; }
};

// The row type of an upgrade kind's table (MetaDataStorageIdleProduct for Product).
const platform::TypeInfo& UpgradeRowType(IdleUpgrade upgrade);

// ---- levels ---------------------------------------------------------------------------------

// One player level: the row's index is the level.
class MetaDataStorageIdleLevelUp : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleLevelUp);

 public:
  MetaDataStorageIdleLevelUp() = default;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::int32_t xp = 0;  // experience that completes this level
  double reward = 0;    // paid on levelling up from it; 0: the globals' yield rule
};

// ---- worlds and zones -----------------------------------------------------------------------

// What a world or zone multiplies: one factor per rate, value and cost.
class MetaDataStorageIdleModifier : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleModifier);

 public:
  std::int32_t unlockLevel = 0;  // player level from which it opens

  double inputRateMultiplier = 1.0;
  double inputRateCostMultiplier = 1.0;
  double inputCapacity1CostMultiplier = 1.0;
  double inputCapacity2CostMultiplier = 1.0;
  double productValueMultiplier = 1.0;
  double productCostMultiplier = 1.0;
  double processingRateMultiplier = 1.0;
  double processingCostMultiplier = 1.0;
  double processingCapacity1CostMultiplier = 1.0;
  double processingCapacity2CostMultiplier = 1.0;
  double outputRateMultiplier = 1.0;
  double outputRateCostMultiplier = 1.0;
  double outputCapacity1CostMultiplier = 1.0;
  double outputCapacity2CostMultiplier = 1.0;
  double deliveryRateMultiplier = 1.0;
  double deliveryRateCostMultiplier = 1.0;
  double deliveryCapacity1CostMultiplier = 1.0;
  double deliveryCapacity2CostMultiplier = 1.0;

 protected:
  MetaDataStorageIdleModifier() = default;
};

// One world: the row's index is the world number.
class MetaDataStorageIdleWorld : public MetaDataStorageIdleModifier {
  TV_REFLECTABLE(MetaDataStorageIdleWorld);

 public:
  MetaDataStorageIdleWorld() = default;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::string world;                // its name
  std::string id;                   // key suffix when the globals' useWorldId is set
  std::string currencyPrefix = "$";  // before currency amounts in this world
  std::string currencySuffix;
  double initialCurrency = 0;  // soft currency while none is stored
};

// One zone: the row's index is the zone number.
class MetaDataStorageIdleZone : public MetaDataStorageIdleModifier {
  TV_REFLECTABLE(MetaDataStorageIdleZone);

 public:
  MetaDataStorageIdleZone() = default;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  double cost = 0;  // price of unlocking it
};

// ---- ornaments and unlocks ------------------------------------------------------------------

// An ornament of one world, keyed by (id, world); its levels multiply one upgrade.
class MetaDataStorageIdleOrnament : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleOrnament);

 public:
  // One level of the ornament.
  struct Upgrade {
    TV_REFLECTABLE(Upgrade);

   public:
    double cost = 0;              // price of the next level
    double modifyMultiplier = 0;  // the factor at this level
  };

  MetaDataStorageIdleOrnament() = default;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::string id;
  std::int32_t unlockLevel = 0;
  std::int32_t world = 0;                         // the world's index
  IdleUpgrade modify = IdleUpgrade::InputRate;    // whose rate or value it multiplies
  std::vector<Upgrade> upgradeList;               // level order
};

// When the main menu may offer an unlock of one kind.
class MetaDataStorageIdleUnlocks : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleUnlocks);

 public:
  using UnlocksType = idle_economy_detail::UnlocksType;

  MetaDataStorageIdleUnlocks() = default;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  UnlocksType type = UnlocksType::World;
  std::int32_t lockout = 0;        // seconds without another unlock offer after this one
  std::int32_t levelInterval = 0;  // when not 0: offered only at levels L with L % interval == interval - 1
};

// ---- menus ----------------------------------------------------------------------------------

// One upgrade button of a bar of the main menu; each bar's table is in button order.
class MetaDataStorageIdleButton : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleButton);

 public:
  bool NicifyDisplayName() const override { return true; }
  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  IdleUpgrade type = IdleUpgrade::InputRate;

 protected:
  MetaDataStorageIdleButton() = default;
};

class MetaDataStorageIdleBottomButton : public MetaDataStorageIdleButton {
  TV_REFLECTABLE(MetaDataStorageIdleBottomButton);

 public:
  MetaDataStorageIdleBottomButton() = default;
};

class MetaDataStorageIdleSideButton1 : public MetaDataStorageIdleButton {
  TV_REFLECTABLE(MetaDataStorageIdleSideButton1);

 public:
  MetaDataStorageIdleSideButton1() = default;
};

class MetaDataStorageIdleSideButton2 : public MetaDataStorageIdleButton {
  TV_REFLECTABLE(MetaDataStorageIdleSideButton2);

 public:
  MetaDataStorageIdleSideButton2() = default;
};

// One tab of a tab view and the items it lists.
class MetaDataStorageIdleTab : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleTab);

 public:
  using TabType = idle_economy_detail::TabType;

  struct Item {
    TV_REFLECTABLE(Item);

   public:
    IdleUpgrade upgrade = IdleUpgrade::InputRate;
    std::string id;
  };

  MetaDataStorageIdleTab() = default;

  // "loc_idle_tab_" + id, in lower case.
  std::string NameKey() const;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::string id;
  TabType type = TabType::Upgrade;
  std::vector<Item> itemList;
};

// ---- notifications --------------------------------------------------------------------------

// A local notification the game may schedule, with the texts to choose from.
class MetaDataStorageIdleNotification : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleNotification);

 public:
  enum class Type : std::int32_t { Offline = 0, Multiplier = 1 };
  TV_NESTED_ENUM(Type, Offline, Multiplier)

  // One column of messages: the column's name and the cell's localisation key.
  struct Message {
    TV_REFLECTABLE(Message);

   public:
    std::string id;
    std::string key;
  };

  MetaDataStorageIdleNotification() = default;

  // Shuffles messageList in place (each position in turn swaps with a position
  // drawn from the whole list) and answers the first key that is not empty.
  // InvalidOperationException when every key is empty. The first form draws
  // from the engine's random source.
  const std::string& GetRandomMessage();
  const std::string& GetRandomMessage(platform::Random& random);

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::string id;
  Type type = Type::Offline;
  std::int32_t delay = 0;  // seconds
  std::vector<Message> messageList;
};

// ---- hard currency ----------------------------------------------------------------------------

// Something hard currency buys, in levels. Each of its two targets is exactly
// one of an upgrade, a modifier or a free identifier; the flags say which.
class MetaDataStorageIdleHardCurrencyItem : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleHardCurrencyItem);

 public:
  struct Level {
    TV_REFLECTABLE(Level);

   public:
    double cost = 0;
    float multiplier = 0;
    std::int32_t offset = 0;
  };

  MetaDataStorageIdleHardCurrencyItem() = default;

  std::int32_t GetMaximumUpgrades() const { return static_cast<std::int32_t>(levelList.size()); }
  // True with the target's value when its flag is set; else false and 0.
  bool GetType1Upgrade(IdleUpgrade& upgrade) const;
  bool GetType2Upgrade(IdleUpgrade& upgrade) const;
  bool GetType1Modifier(IdleModifier& modifier) const;
  bool GetType2Modifier(IdleModifier& modifier) const;
  // Always hands out the identifier; true only when neither flag of the target is set.
  bool GetType1Identifier(std::string& identifier) const;
  bool GetType2Identifier(std::string& identifier) const;

  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::string id;
  IdleUpgrade type1Upgrade = IdleUpgrade::InputRate;
  IdleModifier type1Modifier = IdleModifier::InputRateCost;
  std::string type1Id;
  bool type1UpgradeHasValue = false;
  bool type1ModifierHasValue = false;
  IdleUpgrade type2Upgrade = IdleUpgrade::InputRate;
  IdleModifier type2Modifier = IdleModifier::InputRateCost;
  std::string type2Id;
  bool type2UpgradeHasValue = false;
  bool type2ModifierHasValue = false;
  std::vector<Level> levelList;
};

}  // namespace tv::tmpl
