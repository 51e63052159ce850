// The advert kinds, banner positions and test-device kinds every advert back
// end shares. Values are stored and passed as 32-bit integers.
#pragma once

#include <cstdint>
#include <string>

namespace tv::online {

enum class AdType : std::int32_t { Interstitial = 0, OfferWall = 1, VideoReward = 2, Banner = 3 };

enum class BannerPosition : std::int32_t {
  Bottom = 0,
  Top = 1,
  BottomLeft = 2,
  BottomRight = 3,
  TopLeft = 4,
  TopRight = 5,
  Center = 6,
};

// Which ad network a test-device registration is for. The primary network is
// the one the game template registers its configured test devices with, under
// that network's own name.
enum class AdTestDeviceType : std::int32_t { AdNetworkPrimary = 0, AdNetworkSecondary = 1, AdMob = AdNetworkPrimary };

// The member's name; a value outside the enumeration as its number.
std::string ToString(AdType adType);
std::string ToString(BannerPosition position);

}  // namespace tv::online
