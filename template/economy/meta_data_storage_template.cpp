/*
 * Describes the design table's types to the reflection system and implements their behaviour. A
 * segment row answers through CheckRequirements whether a player's tier, variant, day, purchases
 * and advert history fit it, with Total adding up the advert windows. The component names its
 * asset type, and the asset in turn names the base node type, from which both row types derive.
 */
#include "template/economy/meta_data_storage_template.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

// Marked abstract to match its protected constructor: it is the common base of the two row types
// below.
TV_TYPE(MetaDataStorageNodeTemplate, framework::MetaDataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(MetaDataStorageTemplateSegment, MetaDataStorageNodeTemplate, "Tarvolin")
  TV_FIELD(id)
  TV_FIELD(tier)
  TV_FIELD(variant)
  TV_FIELD(day1)
  TV_FIELD(hasPurchases)
  TV_FIELD(oneDayAdverts)
  TV_FIELD(threeDayAdverts)
  TV_FIELD(sevenDayAdverts)
  TV_FIELD(timeSinceAdvert)
TV_TYPE_END

TV_TYPE(MetaDataStorageTemplateSegmentTier, MetaDataStorageNodeTemplate, "Tarvolin")
  TV_FIELD(region)
  TV_FIELD(tier)
TV_TYPE_END

TV_TYPE(MetaDataStorageTemplateAsset, framework::MetaDataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(MetaDataStorageTemplate, framework::MetaDataStorage, "Tarvolin")
TV_TYPE_END

namespace {

// Rewarded videos of the last `days` windows; windows missing from the map count 0.
std::int64_t Total(const std::map<std::int32_t, std::int32_t>& advertCountMap, std::int32_t days) {
  // 64 bits wide, so adding up several 32-bit counts cannot overflow.
  std::int64_t total = 0;
  for (std::int32_t window = 0; window < days; ++window)
    if (auto it = advertCountMap.find(window); it != advertCountMap.end()) total += it->second;
  return total;
}

}  // namespace

bool MetaDataStorageTemplateSegment::CheckRequirements(const std::string& segmentTier,
                                                       const std::string& segmentVariant, std::int32_t day,
                                                       bool playerHasPurchases,
                                                       const std::map<std::int32_t, std::int32_t>& advertCountMap,
                                                       std::int32_t secondsSinceAdvert) const {
  if (segmentTier != tier) return false;
  if (!variant.empty() && variant != segmentVariant) return false;
  if (day1 && day != 1) return false;
  if (hasPurchases && !playerHasPurchases) return false;
  // The windows nest, so a video from window 0 counts towards all three minimums. With counts {0:
  // 2, 2: 1} the totals are 2, 3 and 3, so minimums of 1, 3 and 4 fail on the last.
  if (Total(advertCountMap, 1) < oneDayAdverts || Total(advertCountMap, 3) < threeDayAdverts ||
      Total(advertCountMap, 7) < sevenDayAdverts)
    return false;
  // A limit of 3600 accepts 3600 seconds and refuses 3601; a zero or negative limit skips the
  // test.
  return timeSinceAdvert <= 0 || timeSinceAdvert >= secondsSinceAdvert;
}

std::string MetaDataStorageTemplateSegment::GetDisplayName(
    std::size_t index, const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const {
  (void)index;
  (void)nodeList;
  return id;
}

std::string MetaDataStorageTemplateSegmentTier::GetDisplayName(
    std::size_t index, const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const {
  (void)index;
  (void)nodeList;
  return region + " (" + tier + ")";
}

const platform::TypeInfo& MetaDataStorageTemplateAsset::BaseNodeType() const {
  return platform::TypeOf<MetaDataStorageNodeTemplate>();
}

std::vector<std::string> MetaDataStorageTemplateAsset::NamePrefixList() const {
  return {"DataStorage", "MetaDataStorageTemplate"};
}

const platform::TypeInfo& MetaDataStorageTemplate::AssetType() const {
  return platform::TypeOf<MetaDataStorageTemplateAsset>();
}

}  // namespace tv::tmpl
