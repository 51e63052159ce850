// Which members a reflective query selects, with the class library's values.
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

enum class BindingFlags : std::uint32_t {
  Default = 0,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
};
TV_FLAGS_ENUM(BindingFlags, Default, DeclaredOnly, Instance, Static, Public, NonPublic)
TV_FLAG_OPERATORS(BindingFlags)

constexpr bool Has(BindingFlags set, BindingFlags flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace tv::framework
