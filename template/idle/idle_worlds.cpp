// Worlds, zones and ornaments as the economy's numbers read them.
#include <algorithm>
#include <string>
#include <string_view>

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

}  // namespace

// ---- worlds and zones ---------------------------------------------------------------------------

std::int32_t IdleTemplateGameManager::World() const {
  // A store without the key reads as world 0.
  const std::int32_t stored = Store().GetInt(WorldKey, 0);
  // The stored index may not fit the world list; it must be checked before it indexes
  // cachedWorldList below.
  if (stored < 0 || stored >= WorldCount()) return 0;
  // A world above the player's level also reads as world 0. The stored index is left as it is, so
  // the same world comes back once the level is high enough.
  if (Level() < cachedWorldList[static_cast<std::size_t>(stored)]->unlockLevel) return 0;
  return stored;
}

// Writes the index unchecked; the range and level rules are applied by World() on reading.
void IdleTemplateGameManager::SetWorld(std::int32_t world) { Store().SetInt(WorldKey, world); }

bool IdleTemplateGameManager::GetZoneUnlocked(std::int32_t zone) const {
  // The first zone is open in each world without a stored flag, which gives the chain of unlocks
  // its start.
  if (zone == 0) return true;
  // The key depends on World(), so the answer for one zone index can change when the world does.
  return Store().GetInt(ZoneUnlockedKeyRef(zone, World()), 0) != 0;
}

// ---- ornaments ----------------------------------------------------------------------------------

void IdleTemplateGameManager::BuildOrnamentTables() {
  // Both tables are emptied together because ornamentModifyMap holds pointers to entries inside
  // ornamentMap; clearing just one would leave them dangling. Without metadata both stay empty, so
  // lookups throw and multipliers are 1.
  ornamentMap.clear();
  ornamentModifyMap.clear();
  MetaDataStorageIdle* data = MetaDataStorage();
  if (data == nullptr) return;
  for (const auto& row : data->GetDataStorage<MetaDataStorageIdleOrnament>()) {
    OrnamentKey key(row->id, row->world);
    // Id and world together must be unique; the same id in two worlds makes two entries. A throw
    // here leaves the tables filled up to the offending row.
    if (ornamentMap.contains(key)) {
      throw DuplicateKeyException("An item with the same key has already been added. Key: (" + row->id + ", " +
                                  std::to_string(row->world) + ")");
    }
    // The entry holds a plain pointer to the row, so the metadata must outlive these tables. Its
    // store key starts empty and is filled in by OrnamentKeyRef.
    auto [at, added] = ornamentMap.emplace(std::move(key), OrnamentEntry{row.get(), {}});
    (void)added;
    // Groups entries by what they modify and where, so GetOrnamentMultiplier visits just the ones
    // that matter.
    ornamentModifyMap[{row->modify, row->world}].push_back(&at->second);
  }
}

const IdleTemplateGameManager::OrnamentEntry& IdleTemplateGameManager::FindOrnament(const std::string& id,
                                                                                   std::int32_t world) const {
  // Looks up with a view of the id, which spares a string copy on each call.
  const auto at = ornamentMap.find(std::pair<std::string_view, std::int32_t>(id, world));
  if (at == ornamentMap.end())
    throw KeyNotFoundException("The given key '(" + id + ", " + std::to_string(world) +
                               ")' was not present in the dictionary.");
  return at->second;
}

const std::string& IdleTemplateGameManager::OrnamentKeyRef(const OrnamentEntry& entry) const {
  // Built on first use, so a world index the keys cannot name fails only where it is read.
  if (entry.key.empty()) entry.key = GetOrnamentKey(entry.row->id, entry.row->world);
  // The reference points into the entry and is valid until the tables are rebuilt.
  return entry.key;
}

const MetaDataStorageIdleOrnament& IdleTemplateGameManager::GetOrnament(const std::string& id,
                                                                        std::int32_t world) const {
  return *FindOrnament(id, world).row;
}

std::int32_t IdleTemplateGameManager::GetOrnamentLevel(const std::string& id, std::int32_t world) const {
  // Returns the stored number as it is, without clamping, or 0 for an ornament never upgraded. An
  // unknown id and world pair throws from FindOrnament.
  return Store().GetInt(OrnamentKeyRef(FindOrnament(id, world)), 0);
}

double IdleTemplateGameManager::GetOrnamentMultiplier(IdleUpgrade upgrade, std::int32_t world) const {
  const auto at = ornamentModifyMap.find({upgrade, world});
  // No ornament for this upgrade in this world means a neutral factor, so callers can multiply
  // without a test.
  if (at == ornamentModifyMap.end()) return 1.0;
  double multiplier = 1.0;
  for (const OrnamentEntry* entry : at->second) {
    const auto& levels = entry->row->upgradeList;
    // An empty list must be skipped: the clamp below would get an upper bound of -1, under its
    // lower bound of 0.
    if (levels.empty()) continue;
    // A stored level outside the ornament's levels (a damaged store) reads as the nearest one.
    const std::int32_t stored = Store().GetInt(OrnamentKeyRef(*entry), 0);
    const std::size_t level =
        static_cast<std::size_t>(std::clamp<std::int32_t>(stored, 0, static_cast<std::int32_t>(levels.size()) - 1));
    // Factors multiply rather than add: two ornaments at 1.5 and 2.0 give 3.0. With five levels, a
    // stored 7 uses the row at index 4.
    multiplier *= levels[level].modifyMultiplier;
  }
  return multiplier;
}

}  // namespace tv::tmpl
