/*
 * Describes the opportunity rows to reflection and builds two kinds of text from their fields,
 * placement names and display labels. The labels of the three concrete rows end in one shared tail
 * from the abstract base, while each row makes its placement from its own id or type.
 */
#include "template/economy/meta_data_storage_idle_opportunities.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::tmpl {

TV_TYPE(MetaDataStorageIdleOpportunity, MetaDataStorageNodeIdle, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(offerDuration)
  TV_FIELD(duration)
  TV_FIELD(lockout)
  TV_FIELD(multiplier)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleMultiplierOpportunity, MetaDataStorageIdleOpportunity, "Tarvolin")
  TV_FIELD(id)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleBoostOpportunity, MetaDataStorageIdleOpportunity, "Tarvolin")
  TV_FIELD(type)
TV_TYPE_END

TV_TYPE(MetaDataStorageIdleRewardOpportunity, MetaDataStorageIdleOpportunity, "Tarvolin")
  TV_FIELD(type)
  TV_FIELD(id)
TV_TYPE_END

namespace {

// Changes its own copy of the text. The lambda takes unsigned char because std::tolower is
// undefined for negative values other than EOF, which a plain char may hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string MetaDataStorageIdleOpportunity::BaseDisplayName() const {
  // Invariant formatting keeps the decimal point whatever the locale: multiplier 2.5 and duration
  // 30 give "x2.5 30s".
  return "x" + platform::FormatNumber(multiplier, {}, platform::Culture::Invariant()) + " " + std::to_string(duration) +
         "s";
}

std::string MetaDataStorageIdleMultiplierOpportunity::Placement() const {
  return "timed_income_boost_" + std::to_string(id);
}

std::string MetaDataStorageIdleMultiplierOpportunity::GetDisplayName(std::size_t,
                                                                     const framework::DataStorageNodeList&) const {
  return "Multiplier " + BaseDisplayName();
}

std::string MetaDataStorageIdleBoostOpportunity::Placement() const {
  // Type::XP gives "xp_boost"; two rows of one type get the same name.
  return Lower(platform::EnumToString(type)) + "_boost";
}

std::string MetaDataStorageIdleBoostOpportunity::GetDisplayName(std::size_t,
                                                                const framework::DataStorageNodeList&) const {
  return platform::EnumToString(type) + " boost " + BaseDisplayName();
}

std::string MetaDataStorageIdleRewardOpportunity::Placement() const {
  // Only the type's name is lowered, an id is used as written: Vip with no id gives
  // "vip_placement", id "Gem" gives "Gem_placement".
  return (id.empty() ? Lower(platform::EnumToString(type)) : id) + "_placement";
}

std::string MetaDataStorageIdleRewardOpportunity::GetDisplayName(std::size_t,
                                                                 const framework::DataStorageNodeList&) const {
  return platform::EnumToString(type) + " reward " + BaseDisplayName();
}

}  // namespace tv::tmpl
