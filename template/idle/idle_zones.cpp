// Selecting worlds and zones, and buying zones.
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

// Gives UnlockZone the preference store that GetZoneUnlocked reads its flags from.
platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

}  // namespace

void IdleTemplateGameManager::SelectWorld(std::int32_t world) {
  const std::int32_t previous = World();
  SetWorld(world);
  // The caches are cleared after the new index is stored and before the event, so a handler asking
  // for currency does not meet figures cached for the old world.
  ClearWorldCurrencyCaches();
  // The second argument is what World() now reports, which can be 0 rather than the requested
  // index.
  WorldHasChanged(previous, World());
  if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogIdleSelectWorld(World());
}

bool IdleTemplateGameManager::GetWorldUnlocked(std::int32_t world) const {
  // Goes through GetWorldUnlockLevel, so this test and the level shown on a locked world's button
  // use one figure.
  return Level() >= GetWorldUnlockLevel(world);
}

std::int32_t IdleTemplateGameManager::GetWorldUnlockLevel(std::int32_t world) const {
  return GetWorld(world).unlockLevel;
}

double IdleTemplateGameManager::GetZoneUnlockCost(std::int32_t zone) const { return GetZone(zone).cost; }

std::int32_t IdleTemplateGameManager::GetZoneUnlockLevel(std::int32_t zone) const {
  return GetZone(zone).unlockLevel;
}

bool IdleTemplateGameManager::CanUnlockZone(std::int32_t zone, bool ignoreCost) {
  if (zone == 0) throw InvalidOperationException("Zone zero is implicitly unlocked");
  // The tests run from level to order to price. The first to fail decides, and currency is not
  // read until the other two have passed.
  if (Level() < GetZoneUnlockLevel(zone)) return false;
  if (!GetZoneUnlocked(zone - 1)) return false;
  // Leaving here answers whether the zone may be offered for sale, not whether the player can pay.
  if (ignoreCost) return true;
  return Currency() >= GetZoneUnlockCost(zone);
}

void IdleTemplateGameManager::UnlockZone(std::int32_t zone) {
  if (GetZoneUnlocked(zone)) throw InvalidOperationException("Zone " + std::to_string(zone) + " is already unlocked");
  const double cost = GetZoneUnlockCost(zone);
  // Cost and balance are read once for the test and its message, so the numbers reported are the
  // ones compared.
  const double have = Currency();
  if (cost > have) {
    throw InvalidOperationException("Insufficient currency to unlock zone: " + std::to_string(zone) +
                                    ": have: " + platform::FormatNumber(have) +
                                    ": require: " + platform::FormatNumber(cost));
  }
  Store().SetInt(ZoneUnlockedKeyRef(zone, World()), 1);
  // Follows the flag write, so a throw from the store leaves the balance untouched.
  SetCurrency(Currency() - cost);
  LogCurrencySink("ZoneUnlocked", std::to_string(zone), cost);
  ShowInterstitial(AdvertServedReason::Upgrade, nullptr, nullptr);
  ZoneHasUnlocked(zone);
}

void IdleTemplateGameManager::SelectZone(std::int32_t zone) {
  // Zone zero always passes. Other zones are checked against the current world's flags before
  // zone_ changes, so a refused choice keeps the old selection and raises no event.
  if (!GetZoneUnlocked(zone)) throw InvalidOperationException("Zone " + std::to_string(zone) + " is not unlocked");
  const std::int32_t previous = zone_;
  zone_ = zone;
  ZoneHasChanged(previous, zone);
}

}  // namespace tv::tmpl
