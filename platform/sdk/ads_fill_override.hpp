// A fill forced on every advert type of the network stand-in, over whatever
// the simulation file scripted: the main job's "--ads never|always".
#pragma once

#include <optional>
#include <string_view>

#include "platform/sdk/ads_sdk.hpp"

namespace tv::platform {

// Every type (interstitial, rewarded, banner) answers every load with `fill`
// (Always or Never); their fill scripts are dropped. Script is refused with
// ArgumentException: a forced fill is all or nothing.
void OverrideAdsFill(AdsConfig& config, AdsFill fill);

// "never" or "always" (any letter case); none for anything else.
std::optional<AdsFill> ParseAdsFillOverride(std::string_view text);

}  // namespace tv::platform
