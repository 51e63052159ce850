/*
 * Builds short number and duration texts. ShortValue writes the whole number, counts its
 * characters and keeps the first three, with a suffix picked from the count. FormatTime turns
 * seconds into 100-nanosecond ticks, splits them into fields and walks the format token by token,
 * throwing on what it does not know. FormatTimeDynamic chooses its own units and writes into the
 * caller's string. No state is kept between calls.
 */
#include "ui/manager/ui_formatting.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::ui {

namespace {

// Where the first characters of `text` start (a culture's minus sign may be
// more than one byte, and the rule counts characters), and how many
// characters it has. No heap: counters refresh their short text every frame.
struct CharacterStarts {
  // ShortValue copies three characters and needs the fourth start as the end of the third.
  static constexpr std::size_t kKept = 4;
  std::size_t first[kKept] = {};
  std::size_t count = 0;

  explicit CharacterStarts(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: a three-byte
      // minus sign before 12345 gives 6, not 8.
      if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
      if (count < kKept) first[count] = i;
      ++count;
    }
  }
};

[[noreturn]] void BadFormat() { throw FormatException("Input string was not in a correct format."); }

// Pads with zeros on the left and does not cut: 5 at width 2 gives 05, 123 at width 2 gives 123.
// Callers pass values of zero or more, so no sign lands behind the zeros.
void AppendPadded(std::string& out, std::int64_t value, int digits) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const auto length = static_cast<int>(end - buffer);
  for (int i = length; i < digits; ++i) out += '0';
  out.append(buffer, end);
}

void AppendInteger(std::string& out, long long value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

int RepeatCount(std::string_view format, std::size_t at) {
  int count = 1;
  while (at + count < format.size() && format[at + count] == format[at]) ++count;
  return count;
}

}  // namespace

std::string UiManagerFormatting::ShortValue(double value, std::string_view shortFormat) {
  const std::string whole = platform::FormatNumber(value, "0");
  const CharacterStarts starts(whole);
  const std::size_t length = starts.count;
  if (length < 5) return platform::FormatNumber(value, shortFormat);

  // For 12345 the length is 5, so index is 0 (K) and beforePoint is 2, giving 12.3K. For 1234567
  // the length is 7, so index is 1 (M) and beforePoint is 1, giving 1.23M.
  const std::size_t index = (length - 1) / 3 - 1;
  const std::size_t beforePoint = ((length - 1) % 3) + 1;
  std::string out;
  out.reserve(8);
  for (std::size_t c = 0; c < 3; ++c) {
    // With beforePoint at 3 the loop ends before a point is due, so 123456 reads 123K.
    if (c == beforePoint) out += '.';
    const std::size_t end = c + 1 < length ? starts.first[c + 1] : whole.size();
    out.append(whole, starts.first[c], end - starts.first[c]);
  }
  // The table reaches texts of 93 characters; longer ones take the unknown suffix.
  out += index < StringSuffixes.size() ? StringSuffixes[index] : UnknownSuffix;
  return out;
}

std::string UiManagerFormatting::FormatTime(double seconds, std::string_view format) {
  if (std::isnan(seconds)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  constexpr double kTicksPerMillisecond = 10'000;
  const double milliseconds = std::round(seconds * 1000);
  // Infinity fails this comparison too. The bound is 2 to the power 63, past which the cast below
  // would be undefined.
  if (!(std::fabs(milliseconds * kTicksPerMillisecond) < 9.2233720368547758e18)) {
    throw OverflowException("TimeSpan overflowed because the duration is too long.");
  }
  std::int64_t ticks = static_cast<std::int64_t>(milliseconds) * 10'000;
  // Custom duration formats carry no sign: a quoted "-" writes one where wanted.
  const std::uint64_t magnitude = ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  constexpr std::uint64_t kSecond = 10'000'000;
  // 3725.5 seconds are 37,255,000,000 ticks: 0 days, 1 hour, 2 minutes, 5 seconds and a fraction
  // of 5,000,000.
  const std::uint64_t days = magnitude / (kSecond * 86400);
  const std::uint64_t hours = magnitude / (kSecond * 3600) % 24;
  const std::uint64_t minutes = magnitude / (kSecond * 60) % 60;
  const std::uint64_t secs = magnitude / kSecond % 60;
  const std::uint64_t fraction = magnitude % kSecond;  // seven digits

  if (format.empty()) BadFormat();
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    switch (c) {
      case 'd': {
        const int n = RepeatCount(format, i);
        if (n > 8) BadFormat();
        AppendPadded(out, static_cast<std::int64_t>(days), n);
        i += n;
        break;
      }
      case 'h':
      case 'm':
      case 's': {
        const int n = RepeatCount(format, i);
        if (n > 2) BadFormat();
        // These are remainders of the next larger unit: 25 hours show as 1 under h, and the day
        // appears only if the format asks for d.
        const std::uint64_t part = c == 'h' ? hours : c == 'm' ? minutes : secs;
        AppendPadded(out, static_cast<std::int64_t>(part), n);
        i += n;
        break;
      }
      case 'f':
      case 'F': {
        const int n = RepeatCount(format, i);
        if (n > 7) BadFormat();
        std::uint64_t digits = fraction;
        // Surplus digits are cut, not rounded: ff on a fraction of 5,000,000 divides five times
        // and leaves 50.
        for (int k = n; k < 7; ++k) digits /= 10;
        if (c == 'f') {
          AppendPadded(out, static_cast<std::int64_t>(digits), n);
        } else {
          int width = n;
          // F drops trailing zeros, and width shrinks along with them so that leading zeros
          // survive: FFF on 500,000 starts as 50 at width 3 and is written as 05. A zero fraction
          // writes nothing.
          while (width > 0 && digits % 10 == 0) {
            digits /= 10;
            --width;
          }
          if (width > 0) AppendPadded(out, static_cast<std::int64_t>(digits), width);
        }
        i += n;
        break;
      }
      case '\'':
      case '"': {
        // Only the same quote character closes the literal, so a double-quoted text may hold
        // single quotes.
        const std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) BadFormat();
        out.append(format.substr(i + 1, close - i - 1));
        i = close + 1;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) BadFormat();
        out += format[i + 1];
        i += 2;
        break;
      case '%':
        // One field on its own: "%d", "%h"; "%%" and a trailing "%" are refused.
        if (i + 1 >= format.size() || format[i + 1] == '%') BadFormat();
        ++i;
        break;
      default:
        BadFormat();
    }
  }
  return out;
}

void UiManagerFormatting::FormatTimeDynamic(std::string& stringBuilder, float time, int minutesThreshold) {
  const auto hours = static_cast<long long>(std::floor(time / 3600.0f));
  time = time - static_cast<float>(hours) * 3600.0f;
  const auto minutes = static_cast<long long>(std::floor(time / 60.0f));
  const auto seconds = static_cast<long long>(std::floor(std::fmod(time, 60.0f)));

  stringBuilder.clear();
  if (hours > 0) {
    AppendInteger(stringBuilder, hours);
    stringBuilder += 'h';
    // Seconds are dropped once there is an hour, and zero minutes as well: 3600 gives 1h.
    if (minutes > 0) {
      stringBuilder += ' ';
      AppendInteger(stringBuilder, minutes);
      stringBuilder += 'm';
    }
    return;
  }
  // With a threshold of 5, 330 seconds give 5m 30s, while 390 seconds give just 6m.
  if (minutes <= minutesThreshold) {
    if (minutes <= 0) {
      AppendInteger(stringBuilder, seconds);
      stringBuilder += 's';
    } else {
      AppendInteger(stringBuilder, minutes);
      stringBuilder += "m ";
      AppendInteger(stringBuilder, seconds);
      stringBuilder += 's';
    }
    return;
  }
  AppendInteger(stringBuilder, minutes);
  stringBuilder += 'm';
}

}  // namespace tv::ui
