/*
 * Describes the design table's rows to reflection and holds the few methods that are more than
 * plain data. Most of those methods turn a row into a short label from its index or its own
 * fields. The others map an upgrade kind to its row type, work out the level-up payout in cycles,
 * pick a notification text and unpack the two targets of a hard currency item. The rows are only
 * read here, except that picking a notification text reorders that row's message list.
 */
#include "template/economy/meta_data_storage_idle_rows.hpp"

#include <utility>

#include "framework/localisation/localisation_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/engine.hpp"

namespace tv::tmpl {

// Each block names a row's base and then the fields the row itself adds, so shared fields such as
// cost or unlockLevel are listed once, on the abstract base. The twelve rate and capacity rows and
// the three button rows have empty blocks because their classes add no field; they exist as
// separate types so that each has a table of its own. A field added to a class needs a line in its
// block to be known to reflection.
TV_TYPE(MetaDataStorageIdleGlobals, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(cycleTime)
  TV_FIELD(minimumOfflineTime)
  TV_FIELD(maximumOfflineTime)
  TV_FIELD(maximumManagedOfflineTime)
  TV_FIELD(offlineAdvertMultiplier)
  TV_FIELD(levelUpAdvertMultiplier)
  TV_FIELD(bankCollectAdvertMultiplier)
  TV_FIELD(minimumOpportunityLockout)
  TV_FIELD(levelUpValueTime)
  TV_FIELD(useWorldId)
  TV_FIELD(crossPromotionDuration)
  TV_FIELD(initialHardCurrency)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleUpgrade, MetaDataStorageNodeIdle, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(cost)
  TV_FIELD(display)
  TV_FIELD(displayName)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleRate, MetaDataStorageIdleUpgrade, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(multiplier)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleCapacity, MetaDataStorageIdleUpgrade, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(amount)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleProduct, MetaDataStorageIdleUpgrade, "Tarvolin")
  TV_FIELD(value)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleInputRate, MetaDataStorageIdleRate, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleInputCapacity1, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleInputCapacity2, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleProcessingRate, MetaDataStorageIdleRate, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleProcessingCapacity1, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleProcessingCapacity2, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleOutputRate, MetaDataStorageIdleRate, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleOutputCapacity1, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleOutputCapacity2, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleDeliveryRate, MetaDataStorageIdleRate, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleDeliveryCapacity1, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleDeliveryCapacity2, MetaDataStorageIdleCapacity, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleLevelUp, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(xp)
  TV_FIELD(reward)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleModifier, MetaDataStorageNodeIdle, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(unlockLevel)
  TV_FIELD(inputRateMultiplier)
  TV_FIELD(inputRateCostMultiplier)
  TV_FIELD(inputCapacity1CostMultiplier)
  TV_FIELD(inputCapacity2CostMultiplier)
  TV_FIELD(productValueMultiplier)
  TV_FIELD(productCostMultiplier)
  TV_FIELD(processingRateMultiplier)
  TV_FIELD(processingCostMultiplier)
  TV_FIELD(processingCapacity1CostMultiplier)
  TV_FIELD(processingCapacity2CostMultiplier)
  TV_FIELD(outputRateMultiplier)
  TV_FIELD(outputRateCostMultiplier)
  TV_FIELD(outputCapacity1CostMultiplier)
  TV_FIELD(outputCapacity2CostMultiplier)
  TV_FIELD(deliveryRateMultiplier)
  TV_FIELD(deliveryRateCostMultiplier)
  TV_FIELD(deliveryCapacity1CostMultiplier)
  TV_FIELD(deliveryCapacity2CostMultiplier)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleWorld, MetaDataStorageIdleModifier, "Tarvolin")
  TV_FIELD(world)
  TV_FIELD(id)
  TV_FIELD(currencyPrefix)
  TV_FIELD(currencySuffix)
  TV_FIELD(initialCurrency)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleZone, MetaDataStorageIdleModifier, "Tarvolin")
  TV_FIELD(cost)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleOrnament, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(id)
  TV_FIELD(unlockLevel)
  TV_FIELD(world)
  TV_FIELD(modify)
  TV_FIELD(upgradeList)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleOrnament::Upgrade, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(MetaDataStorageIdleOrnament))
  TV_FIELD(cost)
  TV_FIELD(modifyMultiplier)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleUnlocks, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(type)
  TV_FIELD(lockout)
  TV_FIELD(levelInterval)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleButton, MetaDataStorageNodeIdle, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(type)
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleBottomButton, MetaDataStorageIdleButton, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleSideButton1, MetaDataStorageIdleButton, "Tarvolin")
TV_TYPE_END
TV_TYPE(MetaDataStorageIdleSideButton2, MetaDataStorageIdleButton, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleTab, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(id)
  TV_FIELD(type)
  TV_FIELD(itemList)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleTab::Item, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(MetaDataStorageIdleTab))
  TV_FIELD(upgrade)
  TV_FIELD(id)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleNotification, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(id)
  TV_FIELD(type)
  TV_FIELD(delay)
  TV_FIELD(messageList)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleNotification::Message, void, "Tarvolin", TV_STRUCT,
        TV_NESTED_IN(MetaDataStorageIdleNotification))
  TV_FIELD(id)
  TV_FIELD(key)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleHardCurrencyItem, MetaDataStorageNodeIdle, "Tarvolin")
  TV_FIELD(id)
  TV_FIELD(type1Upgrade)
  TV_FIELD(type1Modifier)
  TV_FIELD(type1Id)
  TV_FIELD(type1UpgradeHasValue)
  TV_FIELD(type1ModifierHasValue)
  TV_FIELD(type2Upgrade)
  TV_FIELD(type2Modifier)
  TV_FIELD(type2Id)
  TV_FIELD(type2UpgradeHasValue)
  TV_FIELD(type2ModifierHasValue)
  TV_FIELD(levelList)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleHardCurrencyItem::Level, void, "Tarvolin", TV_STRUCT,
        TV_NESTED_IN(MetaDataStorageIdleHardCurrencyItem))
  TV_FIELD(cost)
  TV_FIELD(multiplier)
  TV_FIELD(offset)
TV_TYPE_END

namespace {

// The invariant culture makes the text the same on every device, with a point as the decimal mark.
std::string Number(double value) { return platform::FormatNumber(value, {}, platform::Culture::Invariant()); }

}  // namespace

// ---- globals ------------------------------------------------------------------------------

double MetaDataStorageIdleGlobals::LevelUpValueMultiplier() const {
  // The division is done in float and only the result is widened, so the rounding of single
  // precision stays in the answer: 1 second over a cycle of 3 gives about 0.33333334, not the
  // double nearest to a third. Dividing in double would change payouts slightly. It relies on
  // cycleTime being positive, which the table's load check demands of the globals row; 90 seconds
  // over a cycle of 4 gives 22.5.
  const float multiplier = static_cast<float>(levelUpValueTime) / cycleTime;
  return static_cast<double>(multiplier);
}

std::string MetaDataStorageIdleGlobals::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  return "Globals";
}

// ---- upgrades and levels --------------------------------------------------------------------

std::string MetaDataStorageIdleUpgrade::GetDisplayName(std::size_t index, const framework::DataStorageNodeList&) const {
  // Counts from 0 like the level tables themselves, so the first row reads "Level 0".
  return "Level " + std::to_string(index);
}

// The counterpart of the rows' UpgradeType(): for each kind, the type returned here is the class
// whose UpgradeType() answers that kind. The two must be kept in step, as a mismatch would pair a
// kind with another kind's level rows. A new kind needs a row class, a reflection block and a case
// here.
const platform::TypeInfo& UpgradeRowType(IdleUpgrade upgrade) {
  switch (upgrade) {
    case IdleUpgrade::InputRate: return platform::TypeOf<MetaDataStorageIdleInputRate>();
    case IdleUpgrade::InputCapacity1: return platform::TypeOf<MetaDataStorageIdleInputCapacity1>();
    case IdleUpgrade::InputCapacity2: return platform::TypeOf<MetaDataStorageIdleInputCapacity2>();
    case IdleUpgrade::Product: return platform::TypeOf<MetaDataStorageIdleProduct>();
    case IdleUpgrade::ProcessingRate: return platform::TypeOf<MetaDataStorageIdleProcessingRate>();
    case IdleUpgrade::ProcessingCapacity1: return platform::TypeOf<MetaDataStorageIdleProcessingCapacity1>();
    case IdleUpgrade::ProcessingCapacity2: return platform::TypeOf<MetaDataStorageIdleProcessingCapacity2>();
    case IdleUpgrade::OutputRate: return platform::TypeOf<MetaDataStorageIdleOutputRate>();
    case IdleUpgrade::OutputCapacity1: return platform::TypeOf<MetaDataStorageIdleOutputCapacity1>();
    case IdleUpgrade::OutputCapacity2: return platform::TypeOf<MetaDataStorageIdleOutputCapacity2>();
    case IdleUpgrade::DeliveryRate: return platform::TypeOf<MetaDataStorageIdleDeliveryRate>();
    case IdleUpgrade::DeliveryCapacity1: return platform::TypeOf<MetaDataStorageIdleDeliveryCapacity1>();
    case IdleUpgrade::DeliveryCapacity2: return platform::TypeOf<MetaDataStorageIdleDeliveryCapacity2>();
  }
  // Reached when the value matches no case, for instance a number cast to the enum. There is no
  // default label, so compilers that check enum switches can still warn about a kind left out
  // above.
  throw ArgumentOutOfRangeException("upgrade");
}

std::string MetaDataStorageIdleLevelUp::GetDisplayName(std::size_t index, const framework::DataStorageNodeList&) const {
  // The label counts from 1 although the row's index counts from 0: the first row with xp 100
  // starts with "Lv 1 @ XP 100 $", followed by the reward.
  return "Lv " + std::to_string(index + 1) + " @ XP " + std::to_string(xp) + " $" + Number(reward);
}

// ---- worlds, zones, ornaments, unlocks ------------------------------------------------------

std::string MetaDataStorageIdleWorld::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  return world;
}

std::string MetaDataStorageIdleZone::GetDisplayName(std::size_t index, const framework::DataStorageNodeList&) const {
  // The zone number is shown from 0, unlike the world number in an ornament's label.
  return "Zone " + std::to_string(index);
}

std::string MetaDataStorageIdleOrnament::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  // World index 0 is shown as world 1. Widening to 64 bits before adding 1 keeps the largest
  // 32-bit index from overflowing.
  return id + " on world " + std::to_string(static_cast<std::int64_t>(world) + 1);
}

std::string MetaDataStorageIdleUnlocks::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  // This is the name of the row's class, not of its unlock type, so the label does not tell rows
  // of different unlock types apart.
  return GetType().name;
}

// ---- menus --------------------------------------------------------------------------------

std::string MetaDataStorageIdleButton::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  // Gives the plain enumerator name; the class asks for it to be made more readable through
  // NicifyDisplayName().
  return platform::EnumToString(type);
}

std::string MetaDataStorageIdleTab::NameKey() const {
  // The "tab_" prefix is joined to the id first, so the helper formats both as one key: id "Boost"
  // ends up as "loc_idle_tab_boost".
  return framework::LocalisationHelper::FormatLocalisationKey("idle", "tab_" + id);
}

std::string MetaDataStorageIdleTab::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  return id;
}

// ---- notifications --------------------------------------------------------------------------

const std::string& MetaDataStorageIdleNotification::GetRandomMessage() {
  // Takes the engine's shared random source; pass a source of your own to the other form when the
  // choice has to be repeatable.
  return GetRandomMessage(platform::Engine::Current().Random());
}

// The answer refers to a key inside messageList, not to a copy. A later call shuffles the same
// list and may put other text in that place, so copy the string if it must outlive the next call.
const std::string& MetaDataStorageIdleNotification::GetRandomMessage(platform::Random& random) {
  // An empty list gives 0, so nothing is drawn and the call ends in the exception below.
  const auto count = static_cast<std::int32_t>(messageList.size());
  for (std::int32_t i = 0; i < count; ++i) {
    // One draw is made per message, whichever key is chosen in the end, so a call moves the random
    // source on by the length of the list. The result is used as an index and must stay below
    // count.
    const std::int32_t j = random.Range(0, count);
    using std::swap;
    // With messages A, B, C and draws 2, 0, 1 the order becomes C B A, then B C A, then B A C. A
    // position may draw itself, which leaves the list as it was.
    swap(messageList[static_cast<std::size_t>(i)], messageList[static_cast<std::size_t>(j)]);
  }
  // Empty keys are passed over only after the shuffle. In the order B A C with no key for B, the
  // answer is A's key.
  for (const Message& message : messageList)
    if (!message.key.empty()) return message.key;
  throw InvalidOperationException("Sequence contains no matching element");
}

std::string MetaDataStorageIdleNotification::GetDisplayName(std::size_t, const framework::DataStorageNodeList&) const {
  return id;
}

// ---- hard currency --------------------------------------------------------------------------

namespace {

// Shared by the four upgrade and modifier getters. The output is written in both cases, so a
// caller's earlier value never survives a false answer.
template <class T>
bool Flagged(bool flag, T value, T& out) {
  // T{} is the enum's zero value, which may also be a real kind; only the returned flag tells the
  // two apart.
  out = flag ? value : T{};
  return flag;
}

}  // namespace

// Looks at this target's upgrade flag alone. That the upgrade and modifier flags are not both set
// is a rule for the authored row and is not checked here.
bool MetaDataStorageIdleHardCurrencyItem::GetType1Upgrade(IdleUpgrade& upgrade) const {
  return Flagged(type1UpgradeHasValue, type1Upgrade, upgrade);
}

bool MetaDataStorageIdleHardCurrencyItem::GetType2Upgrade(IdleUpgrade& upgrade) const {
  return Flagged(type2UpgradeHasValue, type2Upgrade, upgrade);
}

// Works like the upgrade getter but with the modifier flag, so callers can try upgrade, modifier
// and identifier in turn until one answers true.
bool MetaDataStorageIdleHardCurrencyItem::GetType1Modifier(IdleModifier& modifier) const {
  return Flagged(type1ModifierHasValue, type1Modifier, modifier);
}

bool MetaDataStorageIdleHardCurrencyItem::GetType2Modifier(IdleModifier& modifier) const {
  return Flagged(type2ModifierHasValue, type2Modifier, modifier);
}

bool MetaDataStorageIdleHardCurrencyItem::GetType1Identifier(std::string& identifier) const {
  // Written before the flags are looked at: with type1Id "x" and the upgrade flag set, the caller
  // receives "x" together with false.
  identifier = type1Id;
  return !type1UpgradeHasValue && !type1ModifierHasValue;
}

bool MetaDataStorageIdleHardCurrencyItem::GetType2Identifier(std::string& identifier) const {
  identifier = type2Id;
  // With neither flag set the target counts as a free identifier, even when type2Id is empty; a
  // caller that needs text has to test for that itself.
  return !type2UpgradeHasValue && !type2ModifierHasValue;
}

std::string MetaDataStorageIdleHardCurrencyItem::GetDisplayName(std::size_t index,
                                                                const framework::DataStorageNodeList&) const {
  // The number is the row's place in the table, not a level from levelList.
  return "Level " + std::to_string(index);
}

}  // namespace tv::tmpl
