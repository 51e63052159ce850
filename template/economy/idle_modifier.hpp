// What a hard-currency item can improve besides an upgrade's level: the value
// of a product, or the cost of one upgrade kind.
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::tmpl {

enum class IdleModifier : std::int32_t {
  InputRateCost = 0,
  InputCapacity1Cost = 1,
  InputCapacity2Cost = 2,
  ProductValue = 3,
  ProductCost = 4,
  ProcessingRateCost = 5,
  ProcessingCapacity1Cost = 6,
  ProcessingCapacity2Cost = 7,
  OutputRateCost = 8,
  OutputCapacity1Cost = 9,
  OutputCapacity2Cost = 10,
  DeliveryRateCost = 11,
  DeliveryCapacity1Cost = 12,
  DeliveryCapacity2Cost = 13,
};
TV_ENUM(IdleModifier, InputRateCost, InputCapacity1Cost, InputCapacity2Cost, ProductValue, ProductCost,
        ProcessingRateCost, ProcessingCapacity1Cost, ProcessingCapacity2Cost, OutputRateCost, OutputCapacity1Cost,
        OutputCapacity2Cost, DeliveryRateCost, DeliveryCapacity1Cost, DeliveryCapacity2Cost)

}  // namespace tv::tmpl
