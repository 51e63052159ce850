// The upgrade tables and what is worked out from them: levels, rates,
// capacities, volumes, the value of a product, the yield of a cycle, prices,
// purchases and the crediting of products.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/localisation/localisation_helper.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::tmpl {
namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

// The enumerator's number is the subscript into the per-kind tables, so those tables need a slot
// for each enumerator and the numbering must have no negative values.
std::size_t Index(IdleUpgrade upgrade) { return static_cast<std::size_t>(upgrade); }

// The same text goes into exception messages, analytics events and, lowercased, localisation keys,
// so renaming an enumerator changes what analytics receives and which key is looked up.
std::string Name(IdleUpgrade upgrade) { return platform::EnumToString(upgrade); }

// Narrows by holding at the 32-bit limits instead of wrapping: 2147483647 + 5, summed in 64 bits,
// comes back as 2147483647 and not as a negative number.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The order in which initialisation fills the kinds.
constexpr IdleUpgrade kFillOrder[] = {
    IdleUpgrade::InputCapacity1,      IdleUpgrade::InputCapacity2,      IdleUpgrade::InputRate,
    IdleUpgrade::OutputCapacity1,     IdleUpgrade::OutputCapacity2,     IdleUpgrade::OutputRate,
    IdleUpgrade::ProcessingCapacity1, IdleUpgrade::ProcessingCapacity2, IdleUpgrade::ProcessingRate,
    IdleUpgrade::Product,             IdleUpgrade::DeliveryCapacity1,   IdleUpgrade::DeliveryCapacity2,
    IdleUpgrade::DeliveryRate};

}  // namespace

// ---- tables -------------------------------------------------------------------------------------

void IdleTemplateGameManager::SetupData() {
  // The storage may be null. The tables are then left empty rather than stale, because each list
  // is cleared before the pointer is tested.
  MetaDataStorageIdle* data = MetaDataStorage();
  cachedUnlocksList.clear();
  cachedWorldList.clear();
  cachedZoneList.clear();
  cachedLevelUpList.clear();
  if (data != nullptr) {
    cachedUnlocksList = data->GetDataStorage<MetaDataStorageIdleUnlocks>();
    cachedWorldList = data->GetDataStorage<MetaDataStorageIdleWorld>();
    cachedZoneList = data->GetDataStorage<MetaDataStorageIdleZone>();
    cachedLevelUpList = data->GetDataStorage<MetaDataStorageIdleLevelUp>();
  }
  // FillUpgrade clears a kind before filling it, so a repeated setup does not append rows twice. A
  // kind left out of kFillOrder would keep whatever it held before.
  for (IdleUpgrade upgrade : kFillOrder) FillUpgrade(upgrade);
  // Kept apart from the Product upgrade rows: GetProductValue takes its level from those rows and
  // uses it as the index here, so both tables must be authored in the same order and length.
  productValueList.clear();
  if (data != nullptr)
    for (const auto& row : data->GetDataStorage<MetaDataStorageIdleProduct>()) productValueList.push_back(row->value);
  // The highest index, not the count: 10 rows give 9, and an empty table gives -1.
  maximumLevel_ = static_cast<std::int32_t>(cachedLevelUpList.size()) - 1;
  BuildOrnamentTables();
  // Replaces the per-world entries with fresh ones, since the world table may have changed. At
  // least one entry is kept, so index 0 exists even when no worlds are authored.
  worldKeys_.assign(std::max<std::size_t>(cachedWorldList.size(), 1), WorldKeys{});
}

// Loads one kind into parallel vectors in which the row's position is the level. Each row pushes
// exactly one element into each vector, with nullopt standing in for a missing value; skipping a
// push would shift later levels onto the wrong row.
void IdleTemplateGameManager::FillUpgrade(IdleUpgrade upgrade) {
  const std::size_t kind = Index(upgrade);
  upgradeCostMap[kind].clear();
  upgradeLevelDisplayMap[kind].clear();
  upgradeLevelDisplayNameMap[kind].clear();
  rateMap[kind].clear();
  capacityMap[kind].clear();
  // Set before the null test, so a kind whose data cannot be read counts as having no levels
  // instead of keeping an old maximum.
  maximumUpgradeLevelMap[kind] = -1;
  MetaDataStorageIdle* data = MetaDataStorage();
  if (data == nullptr) return;
  const auto rows = data->GetUpgradeDataStorage(upgrade);
  for (const auto& row : rows) {
    upgradeCostMap[kind].push_back(row->cost);
    upgradeLevelDisplayMap[kind].push_back(row->display);
    upgradeLevelDisplayNameMap[kind].push_back(row->displayName.empty() ? std::nullopt
                                                                        : std::optional<std::string>(row->displayName));
    // The row's dynamic type decides what it carries. A row that is not a rate row stores nullopt
    // here, which GetRate reads as no limit; the capacity cast below works the same way for
    // GetCapacity.
    const auto* rate = dynamic_cast<const MetaDataStorageIdleRate*>(row.get());
    rateMap[kind].push_back(rate != nullptr ? std::optional<double>(rate->multiplier) : std::nullopt);
    const auto* capacity = dynamic_cast<const MetaDataStorageIdleCapacity*>(row.get());
    capacityMap[kind].push_back(capacity != nullptr ? std::optional<std::int32_t>(capacity->amount) : std::nullopt);
  }
  // Levels start at 0, so five rows give a maximum of 4. An empty table gives -1 again.
  maximumUpgradeLevelMap[kind] = static_cast<std::int32_t>(rows.size()) - 1;
}

// ---- levels -------------------------------------------------------------------------------------

std::int32_t IdleTemplateGameManager::GetMaximumUpgradeLevel(IdleUpgrade idleUpgrade) const {
  // -1 means the kind has no rows. Callers compare levels with this value, so it must stay below
  // any real level.
  return maximumUpgradeLevelMap[Index(idleUpgrade)];
}

// An absent entry reads as level 0, and a stored level beyond the table reads as the last row:
// with five rows, a stored 9 gives 4. Only the returned value is clamped; the store is not
// rewritten. The other lookups rely on this range when they index their tables.
std::int32_t IdleTemplateGameManager::GetUpgradeLevel(IdleUpgrade idleUpgrade, std::int32_t world,
                                                      std::int32_t zone) const {
  const std::int32_t maximum = GetMaximumUpgradeLevel(idleUpgrade);
  // A kind without rows has no level to read: -1 whatever is stored.
  if (maximum < 0) return maximum;
  // A level below 0 can only come from a damaged store; it reads as the first row.
  return std::clamp(Store().GetInt(UpgradeKeyRef(idleUpgrade, world, zone), 0), 0, maximum);
}

double IdleTemplateGameManager::GetUpgradeLevelDisplay(IdleUpgrade idleUpgrade, std::int32_t world,
                                                       std::int32_t zone) const {
  const std::int32_t level = GetUpgradeLevel(idleUpgrade, world, zone);
  const auto& displays = upgradeLevelDisplayMap[Index(idleUpgrade)];
  // The level is already clamped to the table, so this is reached when the kind has no rows and
  // the level is -1. There is no neutral display number to return, hence the exception.
  if (level < 0 || static_cast<std::size_t>(level) >= displays.size())
    throw KeyNotFoundException("The given key '(" + Name(idleUpgrade) + ", " + std::to_string(level) +
                               ")' was not present in the dictionary.");
  return displays[static_cast<std::size_t>(level)];
}

std::optional<std::string> IdleTemplateGameManager::GetUpgradeLevelDisplayName(IdleUpgrade idleUpgrade,
                                                                              std::int32_t world,
                                                                              std::int32_t zone) const {
  // An empty result has two causes, which the caller cannot tell apart: the kind has no rows, or
  // the row at this level was authored with an empty name.
  const std::int32_t level = GetUpgradeLevel(idleUpgrade, world, zone);
  const auto& names = upgradeLevelDisplayNameMap[Index(idleUpgrade)];
  if (level < 0 || static_cast<std::size_t>(level) >= names.size()) return std::nullopt;
  return names[static_cast<std::size_t>(level)];
}

// Looks up a text for the kind and reports whether one was found. The subtitle is overwritten even
// when the result is false, in which case it holds the bare key.
bool IdleTemplateGameManager::GetUpgradeSubtitle(IdleUpgrade idleUpgrade, std::string& subtitle) const {
  std::string kind = Name(idleUpgrade);
  // The detour through unsigned char is required: tolower has undefined behaviour for a negative
  // char value other than EOF.
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string key = framework::LocalisationHelper::FormatLocalisationKey("idle", "level_prefix_" + kind);
  TemplateDataManager* data = DataManager();
  subtitle = data != nullptr ? data->ConvertLocalisationText(key) : key;
  // A conversion that hands back the key unchanged counts as no translation. Without a data
  // manager the subtitle is the key itself, so the result is false by the same test.
  return subtitle != key;
}

// ---- multipliers --------------------------------------------------------------------------------

double IdleTemplateGameManager::ModifierField(const MetaDataStorageIdleModifier& row, IdleUpgrade upgrade,
                                              Purpose purpose) {
  // World rows and zone rows share this mapping from kind and purpose to a field. A combination
  // without a field throws instead of yielding 1.0, so a caller asking for the rate of a capacity
  // kind fails at once.
  switch (purpose) {
    case Purpose::Rate:
      switch (upgrade) {
        case IdleUpgrade::InputRate:
          return row.inputRateMultiplier;
        case IdleUpgrade::ProcessingRate:
          return row.processingRateMultiplier;
        case IdleUpgrade::OutputRate:
          return row.outputRateMultiplier;
        case IdleUpgrade::DeliveryRate:
          return row.deliveryRateMultiplier;
        default:
          throw InvalidOperationException("Cannot get the rate multiplier for: " + Name(upgrade));
      }
    // The product is the one kind with a value factor; its price factor is a different field,
    // chosen under Cost.
    case Purpose::Value:
      if (upgrade == IdleUpgrade::Product) return row.productValueMultiplier;
      throw InvalidOperationException("Cannot get the value multiplier for: " + Name(upgrade));
    case Purpose::Cost:
      // Each kind has a price, so there is no default here. A newly added enumerator without a
      // case falls out of this switch and ends at the throw at the bottom.
      switch (upgrade) {
        case IdleUpgrade::InputRate:
          return row.inputRateCostMultiplier;
        case IdleUpgrade::InputCapacity1:
          return row.inputCapacity1CostMultiplier;
        case IdleUpgrade::InputCapacity2:
          return row.inputCapacity2CostMultiplier;
        case IdleUpgrade::Product:
          return row.productCostMultiplier;
        case IdleUpgrade::ProcessingRate:
          return row.processingCostMultiplier;
        case IdleUpgrade::ProcessingCapacity1:
          return row.processingCapacity1CostMultiplier;
        case IdleUpgrade::ProcessingCapacity2:
          return row.processingCapacity2CostMultiplier;
        case IdleUpgrade::OutputRate:
          return row.outputRateCostMultiplier;
        case IdleUpgrade::OutputCapacity1:
          return row.outputCapacity1CostMultiplier;
        case IdleUpgrade::OutputCapacity2:
          return row.outputCapacity2CostMultiplier;
        case IdleUpgrade::DeliveryRate:
          return row.deliveryRateCostMultiplier;
        case IdleUpgrade::DeliveryCapacity1:
          return row.deliveryCapacity1CostMultiplier;
        case IdleUpgrade::DeliveryCapacity2:
          return row.deliveryCapacity2CostMultiplier;
      }
      break;
  }
  throw InvalidOperationException("Cannot get the cost multiplier for: " + Name(upgrade));
}

// The world factor is applied even when there is just one world, unlike the zone factor, which is
// skipped when there are fewer than two zones.
double IdleTemplateGameManager::GetWorldRateMuliplier(IdleUpgrade upgrade, std::int32_t world) const {
  return ModifierField(GetWorld(world), upgrade, Purpose::Rate);
}
double IdleTemplateGameManager::GetWorldValueMuliplier(IdleUpgrade upgrade, std::int32_t world) const {
  return ModifierField(GetWorld(world), upgrade, Purpose::Value);
}
double IdleTemplateGameManager::GetWorldCostMuliplier(IdleUpgrade upgrade, std::int32_t world) const {
  return ModifierField(GetWorld(world), upgrade, Purpose::Cost);
}
// With fewer than two zones the factor is a neutral 1.0 and the zone row is not read, so modifiers
// authored on a lone zone have no effect. The value and cost versions follow the same rule.
double IdleTemplateGameManager::GetZoneRateMuliplier(IdleUpgrade upgrade, std::int32_t zone) const {
  return ZoneCount() < 2 ? 1.0 : ModifierField(GetZone(zone), upgrade, Purpose::Rate);
}
double IdleTemplateGameManager::GetZoneValueMuliplier(IdleUpgrade upgrade, std::int32_t zone) const {
  return ZoneCount() < 2 ? 1.0 : ModifierField(GetZone(zone), upgrade, Purpose::Value);
}
double IdleTemplateGameManager::GetZoneCostMuliplier(IdleUpgrade upgrade, std::int32_t zone) const {
  return ZoneCount() < 2 ? 1.0 : ModifierField(GetZone(zone), upgrade, Purpose::Cost);
}

void IdleTemplateGameManager::GameModifierChanged() { GameModifierHasChanged(); }

// ---- rates, capacities, volumes -------------------------------------------------------------------

double IdleTemplateGameManager::GetRate(IdleUpgrade rateIdleUpgrade, std::int32_t world, std::int32_t zone) const {
  const std::int32_t level = GetUpgradeLevel(rateIdleUpgrade, world, zone);
  const auto& rates = rateMap[Index(rateIdleUpgrade)];
  // A kind without rows, or a row that is not a rate row, gives the largest double, meaning that
  // this rate does not limit its stage. The return comes before the multipliers, so ModifierField
  // is not asked about such a kind.
  if (level < 0 || static_cast<std::size_t>(level) >= rates.size() || !rates[static_cast<std::size_t>(level)])
    return std::numeric_limits<double>::max();
  // The factors multiply, so their order does not matter, and a single zero stops the stage. A row
  // of 2.0 with a world factor of 1.5, a game factor of 2.0 and the others at 1.0 gives 6.0.
  return *rates[static_cast<std::size_t>(level)] * GetWorldRateMuliplier(rateIdleUpgrade, world) *
         GetZoneRateMuliplier(rateIdleUpgrade, zone) * GetGameRateMuliplier(rateIdleUpgrade, world, zone) *
         GetOrnamentMultiplier(rateIdleUpgrade, world);
}

// Unlike a rate, a capacity is a whole number changed by addition: a row of 40 with a game
// modifier of 10 gives 50. World, zone and ornament factors play no part.
std::int32_t IdleTemplateGameManager::GetCapacity(IdleUpgrade capacityIdleUpgrade, std::int32_t world,
                                                  std::int32_t zone) const {
  const std::int32_t level = GetUpgradeLevel(capacityIdleUpgrade, world, zone);
  const auto& capacities = capacityMap[Index(capacityIdleUpgrade)];
  // With no authored amount the capacity is the largest 32-bit integer, so it loses to a real
  // limit in the two-capacity overload. The game modifier is not added in this case.
  if (level < 0 || static_cast<std::size_t>(level) >= capacities.size() ||
      !capacities[static_cast<std::size_t>(level)])
    return std::numeric_limits<std::int32_t>::max();
  // Summed wide: an authored amount near the limit plus a modifier must not wrap.
  return Saturate(static_cast<std::int64_t>(*capacities[static_cast<std::size_t>(level)]) +
                  GetGameCapacityModifier(capacityIdleUpgrade, world, zone));
}

// Both capacities bound the same stage, so the smaller one counts: 60 and 40 give 40. Raising the
// larger one alone changes nothing.
std::int32_t IdleTemplateGameManager::GetCapacity(IdleUpgrade capacity1IdleUpgrade, IdleUpgrade capacity2IdleUpgrade,
                                                  std::int32_t world, std::int32_t zone) const {
  return std::min(GetCapacity(capacity1IdleUpgrade, world, zone), GetCapacity(capacity2IdleUpgrade, world, zone));
}

// Throughput is rate times the tighter capacity: 1.5 × 40 gives 60. A stage with no rate limit and
// a capacity above 1 overflows to infinity, which still works as no limit when the minimum over
// the stages is taken.
double IdleTemplateGameManager::GetVolume(IdleUpgrade rateIdleUpgrade, IdleUpgrade capacity1IdleUpgrade,
                                          IdleUpgrade capacity2IdleUpgrade, std::int32_t world,
                                          std::int32_t zone) const {
  return GetRate(rateIdleUpgrade, world, zone) *
         static_cast<double>(GetCapacity(capacity1IdleUpgrade, capacity2IdleUpgrade, world, zone));
}

// Fixes the world to the current one while leaving the zone to the caller, so zones other than the
// current one can be measured.
double IdleTemplateGameManager::StageVolume(IdleUpgrade rate, IdleUpgrade capacity1, IdleUpgrade capacity2,
                                            std::int32_t zone) const {
  return GetVolume(rate, capacity1, capacity2, World(), zone);
}

double IdleTemplateGameManager::GetInputVolume(std::int32_t zone) const {
  return StageVolume(IdleUpgrade::InputRate, IdleUpgrade::InputCapacity1, IdleUpgrade::InputCapacity2, zone);
}
double IdleTemplateGameManager::GetProcessingVolume(std::int32_t zone) const {
  return StageVolume(IdleUpgrade::ProcessingRate, IdleUpgrade::ProcessingCapacity1, IdleUpgrade::ProcessingCapacity2,
                     zone);
}
double IdleTemplateGameManager::GetOutputVolume(std::int32_t zone) const {
  return StageVolume(IdleUpgrade::OutputRate, IdleUpgrade::OutputCapacity1, IdleUpgrade::OutputCapacity2, zone);
}
double IdleTemplateGameManager::GetDeliveryVolume(std::int32_t zone) const {
  return StageVolume(IdleUpgrade::DeliveryRate, IdleUpgrade::DeliveryCapacity1, IdleUpgrade::DeliveryCapacity2, zone);
}

// The four stages form a chain, and its throughput is that of the slowest stage: 60, 45, 80 and 50
// give 45. Improving another stage does not raise the result until this one catches up.
double IdleTemplateGameManager::GetVolume(std::int32_t zone) const {
  // The current world once for all four stages: each read of it is two store look-ups.
  const std::int32_t world = World();
  const double input =
      GetVolume(IdleUpgrade::InputRate, IdleUpgrade::InputCapacity1, IdleUpgrade::InputCapacity2, world, zone);
  const double processing = GetVolume(IdleUpgrade::ProcessingRate, IdleUpgrade::ProcessingCapacity1,
                                      IdleUpgrade::ProcessingCapacity2, world, zone);
  const double output =
      GetVolume(IdleUpgrade::OutputRate, IdleUpgrade::OutputCapacity1, IdleUpgrade::OutputCapacity2, world, zone);
  const double delivery = GetVolume(IdleUpgrade::DeliveryRate, IdleUpgrade::DeliveryCapacity1,
                                    IdleUpgrade::DeliveryCapacity2, world, zone);
  return std::min(std::min(std::min(input, processing), output), delivery);
}

// Applies the same slowest-stage rule to the stage volumes that take no zone. Yield uses it when
// there are fewer than two zones.
double IdleTemplateGameManager::Volume() const {
  return std::min(std::min(std::min(InputVolume(), ProcessingVolume()), OutputVolume()), DeliveryVolume());
}

// ---- value and yield ------------------------------------------------------------------------------

double IdleTemplateGameManager::GetProductValue(std::int32_t zone) const {
  const std::int32_t world = World();
  const std::int32_t level = GetUpgradeLevel(IdleUpgrade::Product, world, zone);
  // The level was clamped against the Product upgrade rows, not against this list, so the check
  // also catches a value table that is shorter than the upgrade table. A missing value has no
  // neutral substitute, so it throws where GetRate would return a maximum.
  if (level < 0 || static_cast<std::size_t>(level) >= productValueList.size())
    throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.",
                                      "index");
  // Value is built like a rate, from the row and four factors. The ornament factor depends on the
  // world alone, while the game factor sees both world and zone.
  return productValueList[static_cast<std::size_t>(level)] * GetWorldValueMuliplier(IdleUpgrade::Product, world) *
         GetZoneValueMuliplier(IdleUpgrade::Product, zone) * GetGameValueMuliplier(IdleUpgrade::Product, world, zone) *
         GetOrnamentMultiplier(IdleUpgrade::Product, world);
}

std::int32_t IdleTemplateGameManager::ProductLevel() const {
  return GetUpgradeLevel(IdleUpgrade::Product, World(), Zone());
}

// Value per product times products through the slowest stage: 5 × 45 gives 225. It does not ask
// whether the zone is unlocked; Yield does that before adding.
double IdleTemplateGameManager::GetYield(std::int32_t zone) const { return GetProductValue(zone) * GetVolume(zone); }

double IdleTemplateGameManager::Yield() const {
  const std::int32_t zones = ZoneCount();
  // With fewer than two zones there is no unlock test, and the current zone supplies the value.
  if (zones < 2) return GetProductValue(Zone()) * Volume();
  double total = 0;
  // Each zone is worked out separately because each has its own slowest stage and product level.
  // Locked zones add nothing: 225 from one open zone and 100 from another give 325, however many
  // are still locked.
  for (std::int32_t zone = 0; zone < zones; ++zone)
    if (GetZoneUnlocked(zone)) total += GetProductValue(zone) * GetVolume(zone);
  return total;
}

float IdleTemplateGameManager::CycleTime() const { return Globals().cycleTime; }

// ---- purchases ----------------------------------------------------------------------------------

double IdleTemplateGameManager::GetUpgradeCost(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) const {
  // The row at the current level holds the price of leaving it: at level 0, row 0 is what level 1
  // costs. The last row's price is therefore not charged, since Upgrade refuses to go beyond it.
  // Ornaments do not affect prices.
  const std::int32_t level = GetUpgradeLevel(idleUpgrade, world, zone);
  const auto& costs = upgradeCostMap[Index(idleUpgrade)];
  if (level < 0 || static_cast<std::size_t>(level) >= costs.size())
    throw KeyNotFoundException("The given key '(" + Name(idleUpgrade) + ", " + std::to_string(level) +
                               ")' was not present in the dictionary.");
  return costs[static_cast<std::size_t>(level)] * GetWorldCostMuliplier(idleUpgrade, world) *
         GetZoneCostMuliplier(idleUpgrade, zone) * GetGameCostMuliplier(idleUpgrade, world, zone);
}

bool IdleTemplateGameManager::CanUpgrade(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) {
  // This test has to come first. For a kind without rows both sides are -1, so the answer is false
  // and GetUpgradeCost, which would throw, is not reached.
  if (GetUpgradeLevel(idleUpgrade, world, zone) >= GetMaximumUpgradeLevel(idleUpgrade)) return false;
  // A balance equal to the price is enough, matching Upgrade, which refuses only when the price
  // exceeds the balance.
  return GetUpgradeCost(idleUpgrade, world, zone) <= Currency();
}

// True as soon as one kind can be bought on its own; prices are not added up, so it does not
// promise that several can be bought together. An empty list gives false.
bool IdleTemplateGameManager::CanUpgrade(const std::vector<IdleUpgrade>& idleUpgradeList, std::int32_t world,
                                         std::int32_t zone) {
  for (IdleUpgrade upgrade : idleUpgradeList)
    if (CanUpgrade(upgrade, world, zone)) return true;
  return false;
}

// The checks come before the first write, so a refused purchase leaves both level and balance as
// they were. A kind without rows is refused by GetUpgradeCost with KeyNotFoundException, before
// the maximum is tested.
void IdleTemplateGameManager::Upgrade(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) {
  // The price must be taken before the new level is stored, because GetUpgradeCost reads the
  // stored level and would otherwise return the following row's price.
  const double cost = GetUpgradeCost(idleUpgrade, world, zone);
  const std::int32_t current = GetUpgradeLevel(idleUpgrade, world, zone);
  // Past the last row there is nothing to buy: charging would take the money for no level.
  if (current >= GetMaximumUpgradeLevel(idleUpgrade))
    throw InvalidOperationException("Upgrade is at its maximum level: " + Name(idleUpgrade));
  const double have = Currency();
  if (cost > have) {
    throw InvalidOperationException("Insufficient currency to upgrade: " + Name(idleUpgrade) +
                                    ": have: " + platform::FormatNumber(have) +
                                    ": require: " + platform::FormatNumber(cost));
  }
  // Counts from the clamped level, so a damaged entry such as -3 is replaced by 1 after a
  // purchase.
  const std::int32_t level = current + 1;
  Store().SetInt(UpgradeKeyRef(idleUpgrade, world, zone), level);
  SetCurrency(Currency() - cost);
  const std::string name = Name(idleUpgrade);
  // This also reports product income gathered so far, so analytics receives those earnings before
  // the spending they may have paid for.
  LogCurrencySink("Upgrade", name, cost);
  // The level reported is the one just reached, not the one left. Without an analytics manager the
  // purchase still stands and goes unreported.
  if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogIdleUpgrade("Upgrade", name, level, cost);
  ShowInterstitial(AdvertServedReason::Upgrade, nullptr, nullptr);
  // Announced after the level and the balance are stored, so code that reacts to it and reads them
  // back sees the completed purchase.
  UpgradeHasChangedLevel(idleUpgrade, level);
}

// ---- products -------------------------------------------------------------------------------------

void IdleTemplateGameManager::ProcessProduct(std::int32_t count, platform::Object* reference, std::int32_t zone) {
  // The value of one product, with the opportunity factor included. A product worth 5 with a
  // factor of 2 is valued at 10, and a count of 3 credits 30.
  const double value = GetProductValue(zone) * OpportunityProductMultiplier();
  const double amount = value * count;
  // With a bank, earnings go to the bank balance and not to the currency balance that Upgrade
  // checks and charges.
  if (SupportsBank())
    SetBankCurrency(BankCurrency() + amount);
  else
    SetCurrency(Currency() + amount);
  // Experience follows the count, not the value: 3 products with a multiplier of 2 add 6. Both the
  // product and the sum are formed in 64 bits and then held at the 32-bit limit, so a long-running
  // total stops there instead of turning negative.
  SetXp(Saturate(static_cast<std::int64_t>(Xp()) +
                 static_cast<std::int64_t>(count) * static_cast<std::int64_t>(OpportunityXpMultiplier())));
  // Production is tallied here instead of sending an analytics event per call;
  // LogAccumulatedProduct later reports it as one. Income is counted whether it went to the bank
  // or to the currency balance.
  accumulatedProduct = Saturate(static_cast<std::int64_t>(accumulatedProduct) + count);
  accumulatedCurrency += amount;
  // Passes the value of a single product, not the total, so a receiver that wants the total has to
  // multiply by the count.
  ProductHasProcessed(count, value, reference);
}

// ---- currency flows ------------------------------------------------------------------------

void IdleTemplateGameManager::LogCurrencySource(const std::string& type, const std::string& id, double amount) {
  // This only reports; the balance must be changed by the caller. Without an analytics manager the
  // event is dropped silently, as in the other logging methods here.
  if (TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogResourceEvent(TemplateAnalyticsManager::Flow::Source, type, id, amount, "SoftCurrency");
}

void IdleTemplateGameManager::LogCurrencySink(const std::string& type, const std::string& id, double cost) {
  // Pending income goes out first to keep sources ahead of the sink in the event stream. There is
  // no recursion, because the flush logs a source and not a sink.
  LogAccumulatedProduct();
  if (TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogResourceEvent(TemplateAnalyticsManager::Flow::Sink, type, id, cost, "SoftCurrency");
}

void IdleTemplateGameManager::LogHardCurrencySource(const std::string& type, const std::string& id, double amount) {
  if (TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogResourceEvent(TemplateAnalyticsManager::Flow::Source, type, id, amount, "HardCurrency");
}

// Does not flush the product tally, since that income is reported as soft currency and has no
// bearing on this balance.
void IdleTemplateGameManager::LogHardCurrencySink(const std::string& type, const std::string& id, double cost) {
  if (TemplateAnalyticsManager* analytics = AnalyticsManager())
    analytics->LogResourceEvent(TemplateAnalyticsManager::Flow::Sink, type, id, cost, "HardCurrency");
}

// Turns the tally into one source event whose id is the number of products: calls adding 4 and 6
// products worth 5 each are reported as id 10 with an amount of 50.
void IdleTemplateGameManager::LogAccumulatedProduct() {
  // The count alone decides, so repeated calls with nothing produced in between send no empty
  // events.
  if (accumulatedProduct <= 0) return;
  LogCurrencySource("Product", std::to_string(accumulatedProduct), accumulatedCurrency);
  // Both totals are reset together, after they have been passed on; otherwise the next event would
  // report the same income again. They are also cleared when no analytics manager took the event.
  accumulatedProduct = 0;
  accumulatedCurrency = 0;
}

}  // namespace tv::tmpl
