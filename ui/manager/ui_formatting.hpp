// The UI manager's number and time shortening, reached as UiManager::ShortValue
// and friends. Numbers are written through the platform's culture-aware
// formatting; nothing authored reaches a C format function.
//
//   UiManager::ShortValue(12345, "0")            // "12.3K"
//   UiManager::FormatTime(3725.5, "hh':'mm':'ss") // "01:02:05"
//   UiManager::FormatTimeDynamic(text, 3725, 5)   // text == "1h 2m"
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tv::ui {

struct UiManagerFormatting {
  // Thousands first, each further entry another factor of 1000.
  static constexpr std::array<std::string_view, 30> StringSuffixes{
      "K",  "M",  "B",  "T",  "AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "II", "JJ", "KK",
      "LL", "MM", "NN", "OO", "PP", "QQ", "RR", "SS", "TT", "UU", "VV", "WW", "XX", "YY", "ZZ"};
  // What a magnitude past the table reads as.
  static constexpr std::string_view UnknownSuffix = "??";

  // Three characters and a magnitude suffix once the whole-number text has five
  // characters or more (cut, never rounded; a minus sign counts as a character);
  // shorter values are written with `shortFormat`.
  static std::string ShortValue(double value, std::string_view shortFormat);

  // The duration, rounded to whole milliseconds, written with a custom duration
  // format: d..dddddddd, h hh, m mm, s ss, f..fffffff, F..FFFFFFF, quoted
  // literals ('x' or "x"), \c and %c. FormatException for anything else,
  // OverflowException for a duration past the tick range, ArgumentException for NaN.
  static std::string FormatTime(double seconds, std::string_view format);

  // "1h 2m", "5m 0s" or "59s" into `stringBuilder`, which is cleared first (its
  // capacity is kept, so a warm builder does not allocate).
  static void FormatTimeDynamic(std::string& stringBuilder, float time, int minutesThreshold);
};

}  // namespace tv::ui
