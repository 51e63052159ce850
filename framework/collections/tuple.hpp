// A pair of two values with public fields, printed as "(item1=1, item2=a)".
#pragma once

#include <string>
#include <utility>

#include "framework/reflection/debug_string.hpp"

namespace tv::framework {

template <class TItem1, class TItem2>
struct Tuple {
  TItem1 item1{};
  TItem2 item2{};

  Tuple() = default;
  Tuple(TItem1 first, TItem2 second) : item1(std::move(first)), item2(std::move(second)) {}

  std::string ToString() const { return "(item1=" + DebugString(item1) + ", item2=" + DebugString(item2) + ")"; }
};

}  // namespace tv::framework
