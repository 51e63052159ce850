#include "platform/core/text/time_span.hpp"

namespace tv::platform {

namespace {

// `width` digits of `value`, zero-padded; a wider value keeps all its digits.
void AppendDigits(std::string& out, std::uint64_t value, int width) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = count; i < width; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

}  // namespace

std::string FormatTimeSpan(std::int64_t ticks) {
  constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // The magnitude in unsigned arithmetic, so the most negative tick count negates too.
  const bool negative = ticks < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  const std::uint64_t days = magnitude / kTicksPerDay;
  const std::uint64_t seconds = magnitude % kTicksPerDay / kTicksPerSecond;
  const std::uint64_t fraction = magnitude % kTicksPerSecond;

  std::string text;
  text.reserve(27);
  if (negative) text += '-';
  if (days != 0) {
    AppendDigits(text, days, 1);
    text += '.';
  }
  AppendDigits(text, seconds / 3600, 2);
  text += ':';
  AppendDigits(text, seconds / 60 % 60, 2);
  text += ':';
  AppendDigits(text, seconds % 60, 2);
  if (fraction != 0) {
    text += '.';
    AppendDigits(text, fraction, 7);
  }
  return text;
}

}  // namespace tv::platform
