// The larger and smaller of two doubles. The first argument wins only when it
// compares strictly, so with a not-a-number argument the second one is taken.
#pragma once

#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class MathfHelper {
  TV_REFLECTABLE(MathfHelper);

 public:
  MathfHelper() = delete;

  static constexpr double Max(double a, double b) { return a > b ? a : b; }
  static constexpr double Min(double a, double b) { return a < b ? a : b; }
};

}  // namespace tv::framework
