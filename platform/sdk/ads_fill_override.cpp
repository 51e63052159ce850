/*
 * Forces one fill answer on all three advert types, and reads that answer from text.
 */
#include "platform/sdk/ads_fill_override.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/errors.hpp"

namespace tv::platform {

void OverrideAdsFill(AdsConfig& config, AdsFill fill) {
  // Checked before the loop, so a refused call leaves the config unchanged.
  if (fill == AdsFill::Script) throw ArgumentException("A forced fill is Always or Never", "fill");
  for (AdsTypeConfig* type : {&config.interstitial, &config.rewarded, &config.banner}) {
    type->fill = fill;
    type->fillScript.clear();
  }
}

std::optional<AdsFill> ParseAdsFillOverride(std::string_view text) {
  std::string lower(text);
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "never") return AdsFill::Never;
  if (lower == "always") return AdsFill::Always;
  return std::nullopt;
}

}  // namespace tv::platform
