// A duration in 100-nanosecond ticks as the class library's standard duration text,
// "[-][d.]hh:mm:ss[.fffffff]": the days and the seven-digit fraction appear only when
// they are not zero, hours, minutes and seconds always with two digits.
#pragma once

#include <cstdint>
#include <string>

namespace tv::platform {

// Covers the whole tick range, "-10675199.02:48:05.4775808" included.
std::string FormatTimeSpan(std::int64_t ticks);

}  // namespace tv::platform
