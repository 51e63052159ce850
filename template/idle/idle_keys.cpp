// The economy's preference keys, their cache and the migration of the older forms.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

std::string Decimal(std::int32_t value) { return std::to_string(value); }

// The table is built once, on first use, and indexed by enum value, so the enumerators must run
// from 0 without gaps. Their text becomes part of the stored keys: renaming one would leave saved
// levels under a key that is no longer read.
const std::string& UpgradeName(IdleUpgrade upgrade) {
  static const std::array<std::string, IdleTemplateGameManager::kUpgradeCount> names = [] {
    std::array<std::string, IdleTemplateGameManager::kUpgradeCount> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = platform::EnumToString(static_cast<IdleUpgrade>(i));
    return all;
  }();
  return names[static_cast<std::size_t>(upgrade)];
}

// The moves of the migration: each does something only when the keys differ
// and the old one is there; the old key goes once its value is written anew.
bool ShouldMove(platform::PrefStore& store, const std::string& oldKey, const std::string& newKey) {
  // Equal keys have to be refused, not just skipped for speed: the moves write the new key and
  // then delete the old one, which would erase the value itself.
  return oldKey != newKey && store.HasKey(oldKey);
}

// Legacy balance texts were written in the device's culture. Group separators
// are not accepted: "12,5" written under a decimal point is not 125.
double ParseLegacyDouble(const std::string& text) {
  double value = 0;
  // Text that can't be parsed counts as 0, and so does a parsed infinity or NaN, so one bad entry
  // doesn't stop the migration.
  if (!platform::TryParseDouble(text, platform::NumberStyles::Float, platform::Culture::Current(), value)) return 0;
  return std::isfinite(value) ? value : 0;
}

// The old key wins: an amount already under the new key is overwritten.
void MoveDouble(platform::PrefStore& store, const std::string& oldKey, const std::string& newKey) {
  if (!ShouldMove(store, oldKey, newKey)) return;
  const double value = ParseLegacyDouble(store.GetString(oldKey));
  framework::PreferenceStoreHelper::SetDouble(newKey, value);
  store.DeleteKey(oldKey);
}

void MoveBoolean(platform::PrefStore& store, const std::string& oldKey, const std::string& newKey) {
  if (!ShouldMove(store, oldKey, newKey)) return;
  // The old flag is an integer, and any value but 0 means true.
  const bool value = store.GetInt(oldKey, 0) != 0;
  framework::PreferenceStoreHelper::SetBoolean(newKey, value);
  store.DeleteKey(oldKey);
}

void MoveInteger(platform::PrefStore& store, const std::string& oldKey, const std::string& newKey) {
  if (!ShouldMove(store, oldKey, newKey)) return;
  const std::int32_t value = store.GetInt(oldKey, 0);
  store.SetInt(newKey, value);
  store.DeleteKey(oldKey);
}

}  // namespace

// ---- key forms --------------------------------------------------------------------------------

std::string IdleTemplateGameManager::WorldSuffix(std::int32_t world) const {
  // Ids are appended as they stand, without an underscore; indices get one, so world 2 becomes
  // "_2".
  if (Globals().useWorldId) return GetWorld(world).id;
  return "_" + Decimal(world);
}

// Differs from WorldSuffix only for world 0 without ids, which had no suffix at all. With ids both
// forms agree, so moves that differ only by world suffix find equal keys and do nothing.
std::string IdleTemplateGameManager::LegacyWorldSuffix(std::int32_t world) const {
  if (Globals().useWorldId) return GetWorld(world).id;
  return world == 0 ? std::string() : "_" + Decimal(world);
}

std::string IdleTemplateGameManager::GetSoftCurrencyKey(std::int32_t world) const {
  return SoftCurrencyKey + WorldSuffix(world);
}

std::string IdleTemplateGameManager::GetDeferredCurrencyKey(std::int32_t world) const {
  return DeferredSoftCurrencyKey + WorldSuffix(world);
}

std::string IdleTemplateGameManager::GetBankCurrencyKey(std::int32_t world) const {
  return BankSoftCurrencyKey + WorldSuffix(world);
}

// The zone is written even when it is 0, so world 1, zone 0 ends in "_1_0".
std::string IdleTemplateGameManager::GetUpgradeKey(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const {
  return GameManagerKey() + "_" + UpgradeName(upgrade) + WorldSuffix(world) + "_" + Decimal(zone);
}

std::string IdleTemplateGameManager::GetOrnamentKey(const std::string& id, std::int32_t world) const {
  return GameManagerKey() + "_" + id + WorldSuffix(world);
}

// Here the zone number stands before the world suffix: zone 3 of world 0 ends in "3_0".
std::string IdleTemplateGameManager::GetZoneUnlockedKey(std::int32_t zone, std::int32_t world) const {
  return GameManagerKey() + "_" + ZoneUnlockedKey + Decimal(zone) + WorldSuffix(world);
}

std::string IdleTemplateGameManager::GetLegacyKey(const std::string& id, std::int32_t world) const {
  return GameManagerKey() + "_" + id + LegacyWorldSuffix(world);
}

// Zone 0 adds nothing in the old form, so without ids world 2, zone 0 and world 0, zone 2 both end
// in "_2". The key alone can't tell them apart, which is why the migration needs a patch mode.
std::string IdleTemplateGameManager::GetLegacyKey(const std::string& id, std::int32_t world, std::int32_t zone) const {
  std::string key = GetLegacyKey(id, world);
  if (zone > 0) key += "_" + Decimal(zone);
  return key;
}

// ---- the key cache ----------------------------------------------------------------------------

// One set of keys for each world of the list (world 0 also without world
// rows), each with a slot per zone of the list (zone 0 also without zone rows).
const IdleTemplateGameManager::WorldKeys* IdleTemplateGameManager::KeysOf(std::int32_t world) const {
  // The negative test comes before the cast, which would turn -1 into a huge index. Null tells
  // callers to build the key themselves.
  if (world < 0 || static_cast<std::size_t>(world) >= worldKeys_.size()) return nullptr;
  WorldKeys& keys = worldKeys_[static_cast<std::size_t>(world)];
  // Built on first use, with the zone count of that moment. The set is not rebuilt while the flag
  // stays true, so it has to be dropped when the worlds, zones or id setting change.
  if (!keys.built) {
    const std::size_t zoneSlots = std::max<std::size_t>(cachedZoneList.size(), 1);
    keys.softCurrency = GetSoftCurrencyKey(world);
    keys.deferredCurrency = GetDeferredCurrencyKey(world);
    keys.bankCurrency = GetBankCurrencyKey(world);
    keys.upgrade.clear();
    keys.upgrade.reserve(kUpgradeCount * zoneSlots);
    // Zones run together within each kind, so a key sits at kind * zoneSlots + zone: with 3 slots,
    // kind 1 and zone 2 is entry 5. UpgradeKeyRef relies on this order.
    for (std::size_t kind = 0; kind < kUpgradeCount; ++kind)
      for (std::size_t zone = 0; zone < zoneSlots; ++zone)
        keys.upgrade.push_back(
            GetUpgradeKey(static_cast<IdleUpgrade>(kind), world, static_cast<std::int32_t>(zone)));
    keys.zoneUnlocked.clear();
    keys.zoneUnlocked.reserve(zoneSlots);
    for (std::size_t zone = 0; zone < zoneSlots; ++zone)
      keys.zoneUnlocked.push_back(GetZoneUnlockedKey(static_cast<std::int32_t>(zone), world));
    keys.built = true;
  }
  return &keys;
}

// Outside the cached range the answer refers to the shared scratch string, which the next uncached
// lookup of any of the three key getters overwrites. Use or copy the key before asking for
// another.
const std::string& IdleTemplateGameManager::UpgradeKeyRef(IdleUpgrade upgrade, std::int32_t world,
                                                          std::int32_t zone) const {
  if (const WorldKeys* keys = KeysOf(world)) {
    // The slot count is taken from the built set, not from the zone list, so it matches the layout
    // the upgrade keys were stored in.
    const std::size_t zoneSlots = keys->zoneUnlocked.size();
    if (zone >= 0 && static_cast<std::size_t>(zone) < zoneSlots)
      return keys->upgrade[static_cast<std::size_t>(upgrade) * zoneSlots + static_cast<std::size_t>(zone)];
  }
  scratchKey_ = GetUpgradeKey(upgrade, world, zone);
  return scratchKey_;
}

const std::string& IdleTemplateGameManager::ZoneUnlockedKeyRef(std::int32_t zone, std::int32_t world) const {
  if (const WorldKeys* keys = KeysOf(world)) {
    if (zone >= 0 && static_cast<std::size_t>(zone) < keys->zoneUnlocked.size())
      return keys->zoneUnlocked[static_cast<std::size_t>(zone)];
  }
  scratchKey_ = GetZoneUnlockedKey(zone, world);
  return scratchKey_;
}

const std::string& IdleTemplateGameManager::BalanceKeyRef(Balance balance, std::int32_t world) const {
  // One key serves all worlds, so the world is ignored.
  if (balance == Balance::Hard) return hardCurrencyKey_;
  if (const WorldKeys* keys = KeysOf(world)) {
    switch (balance) {
      case Balance::Soft:
        return keys->softCurrency;
      case Balance::Deferred:
        return keys->deferredCurrency;
      case Balance::Bank:
        return keys->bankCurrency;
      case Balance::Hard:
        break;
    }
  }
  // Reached for worlds without a cached set. Hard is listed only to complete the switch, having
  // returned at the top.
  switch (balance) {
    case Balance::Soft:
      scratchKey_ = GetSoftCurrencyKey(world);
      break;
    case Balance::Deferred:
      scratchKey_ = GetDeferredCurrencyKey(world);
      break;
    case Balance::Bank:
    case Balance::Hard:
      scratchKey_ = GetBankCurrencyKey(world);
      break;
  }
  return scratchKey_;
}

// ---- migration --------------------------------------------------------------------------------

void IdleTemplateGameManager::PatchPreferenceKeys() {
  // Old keys are deleted as they are moved, so a later run finds nothing to move and only saves
  // again.
  platform::PrefStore& store = framework::PreferenceStoreHelper::Store();
  const PatchMode mode = PreferencePatchMode();
  // Empty unless worlds use ids, so a soft balance moves from the bare key to the same key with
  // "_0".
  const std::string legacy0 = LegacyWorldSuffix(0);

  // 1. The balances of world 0.
  MoveDouble(store, SoftCurrencyKey + legacy0, GetSoftCurrencyKey(0));
  MoveDouble(store, DeferredSoftCurrencyKey + legacy0, GetDeferredCurrencyKey(0));
  MoveDouble(store, BankSoftCurrencyKey + legacy0, GetBankCurrencyKey(0));

  // 2. The zone flags of world 0.
  for (std::int32_t zone = 0; zone < ZoneCount(); ++zone)
    MoveBoolean(store, GetLegacyKey(ZoneUnlockedKey + Decimal(zone), 0), GetZoneUnlockedKey(zone, 0));

  // 3. The ornament levels at world 0.
  if (MetaDataStorageIdle* data = MetaDataStorage()) {
    // The ids come from the metadata. Without it the ornament levels stay under their old keys,
    // where a later run can still find them.
    for (const auto& ornament : data->GetDataStorage<MetaDataStorageIdleOrnament>())
      MoveInteger(store, GetLegacyKey(ornament->id, 0), GetOrnamentKey(ornament->id, 0));
  }

  // 4. The upgrade levels: (0, 0) always, then the other worlds or zones.
  for (std::size_t kind = 0; kind < kUpgradeCount; ++kind) {
    const IdleUpgrade upgrade = static_cast<IdleUpgrade>(kind);
    const std::string& name = UpgradeName(upgrade);
    // Zone 0 is spelled out only in the new form, so the keys differ even with world ids. Without
    // ids, a bare name gains "_0_0".
    MoveInteger(store, GetLegacyKey(name, 0, 0), GetUpgradeKey(upgrade, 0, 0));
    // Settles what an old "_2" meant: in world mode it moves to "_2_0", in zone mode to "_0_2".
    // Reading it the wrong way would credit the level to another place.
    if (mode == PatchMode::World) {
      for (std::int32_t world = 1; world < WorldCount(); ++world)
        MoveInteger(store, GetLegacyKey(name, world, 0), GetUpgradeKey(upgrade, world, 0));
    } else if (mode == PatchMode::Zone) {
      for (std::int32_t zone = 1; zone < ZoneCount(); ++zone)
        MoveInteger(store, GetLegacyKey(name, 0, zone), GetUpgradeKey(upgrade, 0, zone));
    }
  }

  // 5. Balances written under the invalid names.
  for (std::int32_t world = 0; world < WorldCount(); ++world) {
    // Runs after step 1, so where world 0 has a balance under both older forms, the one found here
    // replaces the one moved before.
    const std::string suffix = WorldSuffix(world);
    MoveDouble(store, InvalidCurrencyKey + suffix, GetSoftCurrencyKey(world));
    MoveDouble(store, InvalidDeferredCurrencyKey + suffix, GetDeferredCurrencyKey(world));
    MoveDouble(store, InvalidBankCurrencyKey + suffix, GetBankCurrencyKey(world));
  }

  // 6. The one explicit save of the economy.
  store.Save();
}

}  // namespace tv::tmpl
