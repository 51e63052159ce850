/*
 * Checks the idle game's authored table for consistency and looks up upgrade rows by kind.
 * CheckTables walks the stored groups once, sorting rows by type and counting levels per upgrade
 * kind, and then tests the globals row, the buttons and the tabs against those counts. It gathers
 * every problem it finds, while CheckAuthored passes on just the first. The runtime storage class
 * filters the upgrade rows for a caller.
 */
#include "template/economy/meta_data_storage_idle.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"

namespace tv::tmpl {

TV_TYPE(MetaDataStorageNodeIdle, framework::MetaDataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleAsset, framework::MetaDataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageIdle, framework::MetaDataStorage, "Tarvolin")
TV_TYPE_END

const platform::TypeInfo& MetaDataStorageIdleAsset::BaseNodeType() const {
  return platform::TypeOf<MetaDataStorageNodeIdle>();
}

std::vector<std::string> MetaDataStorageIdleAsset::NamePrefixList() const {
  return {"DataStorage", "MetaDataStorageIdle"};
}

namespace {

// Matches IdleUpgrade, whose values run from 0 to 12 without gaps, so a value can serve directly
// as an array index. Adding a member there means raising this too.
constexpr std::size_t kUpgradeKinds = 13;

std::size_t KindIndex(IdleUpgrade upgrade) { return static_cast<std::size_t>(upgrade); }

// One comparison covers both ends, as a negative value turns into a huge unsigned one: 12 passes,
// while 13 and -1 fail.
bool IsKind(IdleUpgrade upgrade) { return KindIndex(upgrade) < kUpgradeKinds; }

}  // namespace

// Works from the stored groups, so it answers the same before the table is
// rebuilt at load and after.
std::vector<MetaDataStorageIdleAsset::Problem> MetaDataStorageIdleAsset::CheckTables() const {
  std::vector<Problem> problems;
  const std::string tableType = GetType().name;
  // Counts only rows of the idle game's own base type. Gaps and foreign rows are reported but not
  // counted, so a table holding nothing else returns early with just those problems.
  std::size_t rowCount = 0;
  std::vector<const MetaDataStorageIdleGlobals*> globals;
  std::array<std::size_t, kUpgradeKinds> levels{};
  std::vector<const MetaDataStorageIdleButton*> buttons;
  std::vector<const MetaDataStorageIdleTab*> tabs;

  const std::vector<Entry>& entries = MapEntryList();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const Entry& entry = entries[e];
    for (std::size_t i = 0; i < entry.value.size(); ++i) {
      const framework::DataStorageNode* node = entry.value[i].get();
      if (!node) {
        // A gap would shift every later row of a level table by one level.
        problems.push_back({this, tableType, "mapEntryList[" + std::to_string(e) + "].value[" + std::to_string(i) + "]",
                            "an empty row entry under \"" + entry.key + "\"."});
        continue;
      }
      const std::string rowType = node->GetType().name;
      const auto* row = dynamic_cast<const MetaDataStorageNodeIdle*>(node);
      if (!row) {
        problems.push_back({node, rowType, "", "is not a row of the idle game's table."});
        continue;
      }
      // A misfiled row is reported yet still counted below, so it does not also cause a false
      // complaint that its kind or the globals row is missing.
      if (rowType != entry.key) {
        problems.push_back({node, rowType, "", "filed under \"" + entry.key + "\", which is not its own row type."});
      }
      ++rowCount;
      if (const auto* g = dynamic_cast<const MetaDataStorageIdleGlobals*>(row)) globals.push_back(g);
      // The kind is checked before it is used as an index, because the array has just one slot per
      // known kind.
      if (const auto* u = dynamic_cast<const MetaDataStorageIdleUpgrade*>(row); u && IsKind(u->UpgradeType()))
        ++levels[KindIndex(u->UpgradeType())];
      if (const auto* b = dynamic_cast<const MetaDataStorageIdleButton*>(row)) buttons.push_back(b);
      if (const auto* t = dynamic_cast<const MetaDataStorageIdleTab*>(row)) tabs.push_back(t);
    }
  }
  // A table without rows is a placeholder: nothing reads it until rows are authored.
  if (rowCount == 0) return problems;

  const std::string globalsType = platform::TypeOf<MetaDataStorageIdleGlobals>().name;
  if (globals.empty()) {
    problems.push_back({this, tableType, "mapEntryList",
                        "there is no " + globalsType + " row; there must be exactly 1."});
  }
  // Starts at 1 so the first row is accepted: three globals rows give two problems, each stating a
  // count of 3. Only the first row's cycle time is checked afterwards.
  for (std::size_t g = 1; g < globals.size(); ++g) {
    problems.push_back({globals[g], globalsType, "",
                        "a second globals row; there must be exactly 1 (currently " + std::to_string(globals.size()) +
                            ")."});
  }
  if (!globals.empty()) {
    const float cycleTime = globals.front()->cycleTime;
    // Written as a negated comparison so that NaN fails as well, since NaN > 0 is false; isfinite
    // then rejects infinity.
    if (!(cycleTime > 0) || !std::isfinite(cycleTime)) {
      // Offline earnings and level-up rewards divide by it.
      problems.push_back({globals.front(), globalsType, "cycleTime",
                          "must be a positive number of seconds, found " +
                              platform::FormatNumber(cycleTime, {}, platform::Culture::Invariant()) + "."});
    }
  }

  // True for a valid kind that has no level rows. The IsKind test must come first to keep the
  // index within the array.
  auto unsold = [&](IdleUpgrade upgrade) { return IsKind(upgrade) && levels[KindIndex(upgrade)] == 0; };
  auto noRows = [](IdleUpgrade upgrade) {
    return "sells " + platform::EnumToString(upgrade) + ", but the table has no " + UpgradeRowType(upgrade).name +
           " row.";
  };
  for (const MetaDataStorageIdleButton* button : buttons) {
    if (!IsKind(button->type)) {
      problems.push_back({button, button->GetType().name, "type", "is not an upgrade kind."});
    } else if (unsold(button->type)) {
      problems.push_back({button, button->GetType().name, "type", noRows(button->type)});
    }
  }
  for (const MetaDataStorageIdleTab* tab : tabs) {
    // Only upgrade tabs are checked; the upgrade values in other tabs' items are passed over.
    if (tab->type != MetaDataStorageIdleTab::TabType::Upgrade) continue;
    for (std::size_t i = 0; i < tab->itemList.size(); ++i) {
      const IdleUpgrade upgrade = tab->itemList[i].upgrade;
      // Names the exact list element, so the third item is reported as "itemList[2].upgrade".
      const std::string field = "itemList[" + std::to_string(i) + "].upgrade";
      if (!IsKind(upgrade)) {
        problems.push_back({tab, tab->GetType().name, field, "is not an upgrade kind."});
      } else if (unsold(upgrade)) {
        problems.push_back({tab, tab->GetType().name, field, noRows(upgrade)});
      }
    }
  }
  return problems;
}

void MetaDataStorageIdleAsset::CheckAuthored(const platform::AuthoredCheck& check) {
  const std::vector<Problem> problems = CheckTables();
  if (problems.empty()) return;
  // The first problem follows the order of the checks: row entries, then globals, buttons and
  // tabs. Fixing it may therefore bring a later one to light on the next run.
  const Problem& first = problems.front();
  check.Fail(*first.at, first.typeName, first.field, first.what);
}

const platform::TypeInfo& MetaDataStorageIdle::AssetType() const { return platform::TypeOf<MetaDataStorageIdleAsset>(); }

std::vector<platform::AssetRef<MetaDataStorageIdleUpgrade>> MetaDataStorageIdle::GetUpgradeDataStorage(
    IdleUpgrade upgrade) const {
  std::vector<platform::AssetRef<MetaDataStorageIdleUpgrade>> rows = GetDataStorage<MetaDataStorageIdleUpgrade>();
  // Removes the other kinds from the local list and keeps the remaining rows in their order. A
  // kind with no rows gives an empty list, not an error.
  std::erase_if(rows, [upgrade](const platform::AssetRef<MetaDataStorageIdleUpgrade>& row) {
    return row->UpgradeType() != upgrade;
  });
  return rows;
}

}  // namespace tv::tmpl
