// The first cycle's yield of a new game, worked out from a table alone, for
// the checks that run without a game (resource_check): world 0, zone 0, every
// upgrade and ornament at its first level, no game factors. It follows the
// formulas of the rates, capacities and product value step for step.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/errors.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
namespace {

// The rows of one type (and its subclasses), in authored order.
template <class T>
std::vector<const T*> RowsOf(const framework::DataStorageNodeList& all) {
  std::vector<const T*> out;
  for (const auto& node : all)
    if (const auto* row = dynamic_cast<const T*>(node.get())) out.push_back(row);
  return out;
}

// The first level row of a kind; none for a kind without rows.
const MetaDataStorageIdleUpgrade* FirstRow(const std::vector<const MetaDataStorageIdleUpgrade*>& rows,
                                           IdleUpgrade upgrade) {
  for (const auto* row : rows)
    if (row->UpgradeType() == upgrade) return row;
  return nullptr;
}

// The product of the first levels of the ornaments of world 0 that multiply the kind.
double FirstOrnamentMultiplier(const std::vector<const MetaDataStorageIdleOrnament*>& ornaments,
                               IdleUpgrade upgrade) {
  double multiplier = 1.0;
  for (const auto* ornament : ornaments)
    if (ornament->world == 0 && ornament->modify == upgrade && !ornament->upgradeList.empty())
      multiplier *= ornament->upgradeList.front().modifyMultiplier;
  return multiplier;
}

}  // namespace

double IdleTemplateGameManager::StartingYield(const MetaDataStorageIdleAsset& table) {
  const framework::DataStorageNodeList all = table.DataStorage();
  const auto rows = RowsOf<MetaDataStorageIdleUpgrade>(all);
  const auto worlds = RowsOf<MetaDataStorageIdleWorld>(all);
  const auto zones = RowsOf<MetaDataStorageIdleZone>(all);
  const auto ornaments = RowsOf<MetaDataStorageIdleOrnament>(all);
  const MetaDataStorageIdleProduct* product =
      dynamic_cast<const MetaDataStorageIdleProduct*>(FirstRow(rows, IdleUpgrade::Product));
  // A game on this table cannot work out a yield at all.
  if (worlds.empty() || product == nullptr) return std::numeric_limits<double>::quiet_NaN();
  const MetaDataStorageIdleWorld& world = *worlds.front();
  const MetaDataStorageIdleZone* zone = zones.size() >= 2 ? zones.front() : nullptr;

  auto rate = [&](IdleUpgrade upgrade) {
    const auto* row = dynamic_cast<const MetaDataStorageIdleRate*>(FirstRow(rows, upgrade));
    if (row == nullptr) return std::numeric_limits<double>::max();
    return row->multiplier * ModifierField(world, upgrade, Purpose::Rate) *
           (zone != nullptr ? ModifierField(*zone, upgrade, Purpose::Rate) : 1.0) * 1.0 *
           FirstOrnamentMultiplier(ornaments, upgrade);
  };
  auto capacity = [&](IdleUpgrade upgrade) {
    const auto* row = dynamic_cast<const MetaDataStorageIdleCapacity*>(FirstRow(rows, upgrade));
    return row != nullptr ? row->amount : std::numeric_limits<std::int32_t>::max();
  };
  auto volume = [&](IdleUpgrade rateKind, IdleUpgrade capacity1, IdleUpgrade capacity2) {
    return rate(rateKind) * static_cast<double>(std::min(capacity(capacity1), capacity(capacity2)));
  };
  const double input = volume(IdleUpgrade::InputRate, IdleUpgrade::InputCapacity1, IdleUpgrade::InputCapacity2);
  const double processing =
      volume(IdleUpgrade::ProcessingRate, IdleUpgrade::ProcessingCapacity1, IdleUpgrade::ProcessingCapacity2);
  const double output = volume(IdleUpgrade::OutputRate, IdleUpgrade::OutputCapacity1, IdleUpgrade::OutputCapacity2);
  const double delivery =
      volume(IdleUpgrade::DeliveryRate, IdleUpgrade::DeliveryCapacity1, IdleUpgrade::DeliveryCapacity2);
  const double value = product->value * ModifierField(world, IdleUpgrade::Product, Purpose::Value) *
                       (zone != nullptr ? ModifierField(*zone, IdleUpgrade::Product, Purpose::Value) : 1.0) * 1.0 *
                       FirstOrnamentMultiplier(ornaments, IdleUpgrade::Product);
  return value * std::min(std::min(std::min(input, processing), output), delivery);
}

}  // namespace tv::tmpl
