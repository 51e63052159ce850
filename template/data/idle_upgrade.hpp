// The thirteen upgrade kinds of the idle economy: one rate and two capacities
// for each of the four stages (input, processing, output, delivery), and the
// value of one product. Stored keys use the member names.
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::tmpl {

enum class IdleUpgrade : std::int32_t {
  InputRate = 0,
  InputCapacity1 = 1,
  InputCapacity2 = 2,
  Product = 3,
  ProcessingRate = 4,
  ProcessingCapacity1 = 5,
  ProcessingCapacity2 = 6,
  OutputRate = 7,
  OutputCapacity1 = 8,
  OutputCapacity2 = 9,
  DeliveryRate = 10,
  DeliveryCapacity1 = 11,
  DeliveryCapacity2 = 12,
};
TV_ENUM(IdleUpgrade, InputRate, InputCapacity1, InputCapacity2, Product, ProcessingRate, ProcessingCapacity1,
        ProcessingCapacity2, OutputRate, OutputCapacity1, OutputCapacity2, DeliveryRate, DeliveryCapacity1,
        DeliveryCapacity2)

}  // namespace tv::tmpl
