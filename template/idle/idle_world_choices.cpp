// What the player chooses and buys beyond upgrades and levels: world and zone
// selection, zone unlocks and ornaments.
// Every failure is raised before anything is stored or charged.
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

// Each call asks the helper again rather than keeping a reference of its own.
platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

std::string Text(std::int32_t value) { return std::to_string(value); }

}  // namespace

// ---- worlds ---------------------------------------------------------------------------------------

bool IdleTemplateGameManager::GetWorldUnlocked(std::int32_t world) const {
  // An unlock level equal to the player's level already counts, so a world with unlock level 3
  // opens on reaching level 3.
  return Level() >= GetWorld(world).unlockLevel;
}

std::int32_t IdleTemplateGameManager::GetWorldUnlockLevel(std::int32_t world) const {
  return GetWorld(world).unlockLevel;
}

std::string IdleTemplateGameManager::GetWorldCurrencyPrefix(std::int32_t world) const {
  return GetWorld(world).currencyPrefix;
}

void IdleTemplateGameManager::SelectWorld(std::int32_t world) {
  // Read before SetWorld, as the stored index is about to be overwritten and listeners need the
  // world being left.
  const std::int32_t previous = World();
  SetWorld(world);
  ClearWorldCurrencyCaches();
  // World() is read back instead of trusting the argument: it answers 0 for an index out of range
  // or a world above the player's level, so listeners and analytics get the world really in
  // effect. Asking for world 9 of 3 reports a change to 0.
  const std::int32_t current = World();
  WorldHasChanged(previous, current);
  if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogIdleSelectWorld(World());
}

// ---- zones ----------------------------------------------------------------------------------------

double IdleTemplateGameManager::GetZoneUnlockCost(std::int32_t zone) const { return GetZone(zone).cost; }

std::int32_t IdleTemplateGameManager::GetZoneUnlockLevel(std::int32_t zone) const {
  return GetZone(zone).unlockLevel;
}

bool IdleTemplateGameManager::CanUnlockZone(std::int32_t zone, bool ignoreCost) {
  // Zone zero has no zone before it, so the test of zone - 1 below would ask about zone -1.
  // Callers must rule it out first, for instance through GetZoneUnlocked.
  if (zone == 0) throw InvalidOperationException("Zone zero is implicitly unlocked");
  const MetaDataStorageIdleZone& row = GetZone(zone);
  if (Level() < row.unlockLevel) return false;
  // Zones open in order: zone 3 needs zone 2 unlocked in the current world, whatever the player's
  // level or currency.
  if (!GetZoneUnlocked(zone - 1)) return false;
  // With ignoreCost the answer covers level and order only, which lets a caller tell a zone that
  // is merely too dear from one that is still locked.
  if (ignoreCost) return true;
  return Currency() >= row.cost;
}

void IdleTemplateGameManager::UnlockZone(std::int32_t zone) {
  // Also catches zone zero, which GetZoneUnlocked reports as unlocked, so it can never be charged
  // for.
  if (GetZoneUnlocked(zone)) throw InvalidOperationException("Zone " + Text(zone) + " is already unlocked");
  const double cost = GetZone(zone).cost;
  const double have = Currency();
  // Having exactly the price is enough: with a cost of 500, 500 passes and 499 throws.
  if (cost > have) {
    throw InvalidOperationException("Insufficient currency to unlock zone: " + Text(zone) +
                                    ": have: " + platform::FormatNumber(have) +
                                    ": require: " + platform::FormatNumber(cost));
  }
  // The flag is stored under the current world's key, so the same zone index in another world
  // stays locked.
  Store().SetInt(ZoneUnlockedKeyRef(zone, World()), 1);
  SetCurrency(Currency() - cost);
  LogCurrencySink("ZoneUnlocked", Text(zone), cost);
  ShowInterstitial(AdvertServedReason::Upgrade, nullptr, nullptr);
  // Announced last, when the flag is stored and the price taken, so handlers that ask the economy
  // again see the finished purchase.
  ZoneHasUnlocked(zone);
}

void IdleTemplateGameManager::SelectZone(std::int32_t zone) {
  if (!GetZoneUnlocked(zone)) throw InvalidOperationException("Zone " + Text(zone) + " is not unlocked");
  // The selected zone is a member and is not written to the store here. The old value is kept for
  // the change event, which is raised even when the same zone is chosen again.
  const std::int32_t previous = zone_;
  zone_ = zone;
  ZoneHasChanged(previous, zone);
}

// ---- ornaments ------------------------------------------------------------------------------------

std::int32_t IdleTemplateGameManager::GetOrnamentUnlockLevel(const std::string& id, std::int32_t world) const {
  return GetOrnament(id, world).unlockLevel;
}

bool IdleTemplateGameManager::GetOrnamentUnlocked(const std::string& id, std::int32_t world) const {
  return Level() >= GetOrnamentUnlockLevel(id, world);
}

std::int32_t IdleTemplateGameManager::GetMaximumOrnamentUpgradeLevel(const std::string& id,
                                                                    std::int32_t world) const {
  // Levels count from zero, so five rows give a maximum of 4. The size is cast to a signed type
  // before subtracting, which makes an empty list give -1; any level of 0 or more then counts as
  // being at the maximum.
  return static_cast<std::int32_t>(GetOrnament(id, world).upgradeList.size()) - 1;
}

double IdleTemplateGameManager::GetOrnamentUpgradeCost(const std::string& id, std::int32_t world) const {
  const auto& levels = GetOrnament(id, world).upgradeList;
  const std::int32_t level = GetOrnamentLevel(id, world);
  // A damaged store can hold a level the row does not have; reading past the list is no answer.
  if (level < 0 || level >= static_cast<std::int32_t>(levels.size()))
    throw InvalidOperationException("Ornament level is outside its levels: " + id + ": " + Text(level));
  // The row at the current level holds the price of leaving it: at level 0 the player pays
  // levels[0].cost to reach level 1.
  return levels[static_cast<std::size_t>(level)].cost;
}

bool IdleTemplateGameManager::CanUpgradeOrnament(const std::string& id, std::int32_t world) {
  // Tested before the cost, so a level beyond the list returns false here instead of reaching the
  // throw in GetOrnamentUpgradeCost.
  if (GetOrnamentLevel(id, world) >= GetMaximumOrnamentUpgradeLevel(id, world)) return false;
  return GetOrnamentUpgradeCost(id, world) <= Currency();
}

void IdleTemplateGameManager::UpgradeOrnament(const std::string& id, std::int32_t world) {
  const std::int32_t current = GetOrnamentLevel(id, world);
  // Past the last level there is nothing to buy: charging would take the money for no level.
  if (current >= GetMaximumOrnamentUpgradeLevel(id, world))
    throw InvalidOperationException("Ornament is at its maximum level: " + id);
  // Must be read before the new level is stored, as the price is looked up by the stored level. A
  // negative stored level throws here, ahead of any write.
  const double cost = GetOrnamentUpgradeCost(id, world);
  const double have = Currency();
  if (cost > have) {
    throw InvalidOperationException("Insufficient currency to upgrade ornament: " + id +
                                    ": have: " + platform::FormatNumber(have) +
                                    ": require: " + platform::FormatNumber(cost));
  }
  const std::int32_t level = current + 1;
  // FindOrnament gives the table entry, and OrnamentKeyRef the store key kept in it, the same key
  // GetOrnamentLevel reads.
  Store().SetInt(OrnamentKeyRef(FindOrnament(id, world)), level);
  SetCurrency(Currency() - cost);
  LogCurrencySink("Ornament", id, cost);
  if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogIdleUpgrade("Ornament", id, level, cost);
  ShowInterstitial(AdvertServedReason::Ornament, nullptr, nullptr);
  // Raised after the level and the balance are stored. The key pairs id and world, because one id
  // may appear in several worlds.
  OrnamentLevelHasChanged(OrnamentKey(id, world), level);
}

}  // namespace tv::tmpl
