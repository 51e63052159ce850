// The engine's text forms of floats: fixed-point ("F1", "F2", ...) in the
// invariant culture, and the float hash of the class library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace tv::platform::detail {

// A float carries seven significant digits: the value is first rounded to
// seven digits, then to `decimals` places, both halves away from zero
// (1.05f -> "1.1" though its binary value lies just below 1.05). A negative
// value that rounds to zero keeps its sign ("-0.0"); -0 itself prints "0.0".
// Non-finite values print "NaN", "Infinity", "-Infinity".
std::string FormatFixed(float value, int decimals);

// "(a, b, c)" with each value in FormatFixed.
std::string JoinFixed(std::initializer_list<float> values, int decimals);

// The bit pattern as an int, both zeros hashing 0.
std::int32_t FloatHash(float f);

}  // namespace tv::platform::detail
