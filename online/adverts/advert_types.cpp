/*
 * Turns advert kinds and banner positions into text through one switch per enumeration, which the
 * mediation back end uses in its exception messages.
 */
#include "online/adverts/advert_types.hpp"

namespace tv::online {

std::string ToString(AdType adType) {
  switch (adType) {
    case AdType::Interstitial: return "Interstitial";
    case AdType::OfferWall: return "OfferWall";
    case AdType::VideoReward: return "VideoReward";
    case AdType::Banner: return "Banner";
  }
  // Reached when no case matched, since neither switch has a default: a value cast from 9 gives
  // "9" instead of an empty text.
  return std::to_string(static_cast<std::int32_t>(adType));
}

std::string ToString(BannerPosition position) {
  switch (position) {
    case BannerPosition::Bottom: return "Bottom";
    case BannerPosition::Top: return "Top";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomRight: return "BottomRight";
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Center: return "Center";
  }
  return std::to_string(static_cast<std::int32_t>(position));
}

}  // namespace tv::online
