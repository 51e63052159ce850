// The template's own design table: the segment rows the initialiser chooses
// the player's segment from, and the region tiers they apply to. A
// MetaDataStorageTemplate component holds a MetaDataStorageTemplateAsset.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/data/meta_data_storage.hpp"

namespace tv::tmpl {

class MetaDataStorageNodeTemplate : public framework::MetaDataStorageNode {
  TV_REFLECTABLE(MetaDataStorageNodeTemplate);

 protected:
  MetaDataStorageNodeTemplate() = default;
};

// One segment: its name and the requirements a player must meet to be in it.
class MetaDataStorageTemplateSegment : public MetaDataStorageNodeTemplate {
  TV_REFLECTABLE(MetaDataStorageTemplateSegment);

 public:
  static constexpr const char* ExperimentSegment = "experiment";

  MetaDataStorageTemplateSegment() = default;

  const std::string& Id() const { return id; }
  const std::string& Variant() const { return variant; }

  // Every test in order: the tier matches exactly; the variant is empty or
  // matches; day 1 only when `day1`; purchases only when `hasPurchases`; the
  // rewarded videos completed in the last 1, 3 and 7 day windows (windows
  // 0.. of `advertCountMap`, absent ones counting 0) reach the minimums; and
  // with `timeSinceAdvert` > 0 the last one completed at most that many
  // seconds ago.
  bool CheckRequirements(const std::string& segmentTier, const std::string& segmentVariant, std::int32_t day,
                         bool playerHasPurchases, const std::map<std::int32_t, std::int32_t>& advertCountMap,
                         std::int32_t secondsSinceAdvert) const;

  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const override;

  std::string id;
  std::string tier;
  std::string variant;
  bool day1 = false;
  bool hasPurchases = false;
  std::int32_t oneDayAdverts = 0;
  std::int32_t threeDayAdverts = 0;
  std::int32_t sevenDayAdverts = 0;
  std::int32_t timeSinceAdvert = 0;
};

// The tier a region belongs to.
class MetaDataStorageTemplateSegmentTier : public MetaDataStorageNodeTemplate {
  TV_REFLECTABLE(MetaDataStorageTemplateSegmentTier);

 public:
  MetaDataStorageTemplateSegmentTier() = default;

  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const override;

  std::string region;
  std::string tier;
};

class MetaDataStorageTemplateAsset : public framework::MetaDataStorageAsset {
  TV_REFLECTABLE(MetaDataStorageTemplateAsset);

 public:
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;
};

class MetaDataStorageTemplate : public framework::MetaDataStorage {
  TV_REFLECTABLE(MetaDataStorageTemplate);

 public:
  MetaDataStorageTemplate() = default;

  const platform::TypeInfo& AssetType() const override;
};

}  // namespace tv::tmpl
