// The rewarded-video opportunities of the idle game's design table: the income
// multiplier chain, boosts and rewards. Each row's placement keys its stored
// times and names its rewarded video and its analytics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "template/data/template_enumerations.hpp"
#include "template/economy/meta_data_storage_idle.hpp"

namespace tv::tmpl {

class MetaDataStorageIdleOpportunity : public MetaDataStorageNodeIdle {
  TV_REFLECTABLE(MetaDataStorageIdleOpportunity);

 public:
  // The opportunity's placement name.
  virtual std::string Placement() const = 0;

  std::int32_t offerDuration = 0;  // seconds an unaccepted offer stays open; 0 or less: until revoked
  std::int32_t duration = 0;       // seconds an accepted one runs
  std::int32_t lockout = 0;        // seconds from its last offer or acceptance to its next offer
  float multiplier = 0;            // multiplier, boost factor or reward in cycles of yield

 protected:
  MetaDataStorageIdleOpportunity() = default;
  // "x" + multiplier + " " + duration + "s"
  std::string BaseDisplayName() const;
};

// A link of the income multiplier chain, which runs through consecutive ids.
class MetaDataStorageIdleMultiplierOpportunity : public MetaDataStorageIdleOpportunity {
  TV_REFLECTABLE(MetaDataStorageIdleMultiplierOpportunity);

 public:
  MetaDataStorageIdleMultiplierOpportunity() = default;

  // "timed_income_boost_" + id
  std::string Placement() const override;
  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  std::int32_t id = 0;
};

class MetaDataStorageIdleBoostOpportunity : public MetaDataStorageIdleOpportunity {
  TV_REFLECTABLE(MetaDataStorageIdleBoostOpportunity);

 public:
  using Type = idle_economy_detail::BoostType;

  MetaDataStorageIdleBoostOpportunity() = default;

  // The type's name in lower case + "_boost"
  std::string Placement() const override;
  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  Type type = Type::XP;
};

class MetaDataStorageIdleRewardOpportunity : public MetaDataStorageIdleOpportunity {
  TV_REFLECTABLE(MetaDataStorageIdleRewardOpportunity);

 public:
  enum class Type : std::int32_t {
    Random = 0,
    Vip = 1,
    Offer1 = 2,
    Offer2 = 3,
    Offer3 = 4,
    Offer4 = 5,
    Offer5 = 6,
    Offer6 = 7,
    Offer7 = 8,
    Offer8 = 9,
    Offer9 = 10,
    Offer10 = 11,
  };
  TV_NESTED_ENUM(Type, Random, Vip, Offer1, Offer2, Offer3, Offer4, Offer5, Offer6, Offer7, Offer8, Offer9, Offer10)

  MetaDataStorageIdleRewardOpportunity() = default;

  // id when not empty, else the type's name in lower case; + "_placement"
  std::string Placement() const override;
  std::string GetDisplayName(std::size_t index, const framework::DataStorageNodeList& nodeList) const override;

  Type type = Type::Random;
  std::string id;  // overrides the type in the placement
};

}  // namespace tv::tmpl
