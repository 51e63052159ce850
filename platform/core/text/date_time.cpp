/*
 * Converts between calendar dates and a count of 100-nanosecond ticks since 0001-01-01, and writes
 * such a count as text under a format string and a culture. Calendar fields are packed into ticks
 * on construction and unpacked on demand through day counts relative to 1970. Additions go through
 * AddTicks, which refuses results outside the range. For text, FormatDateTime first expands a
 * one-letter format to a full pattern, then FormatCustom walks that pattern and appends each piece
 * to one output string. A malformed pattern ends in a FormatException, so no partial text is
 * returned.
 */
#include "platform/core/text/date_time.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::platform {

namespace {

// Days from 0001-01-01 to 1970-01-01. It links tick-based day numbers to the 1970-based helpers
// and must agree with kUnixEpochTicks: 719,162 days times kTicksPerDay is exactly that value.
constexpr std::int64_t kDaysTo1970 = 719'162;
constexpr const char* kInvalidFormat = "Input string was not in a correct format.";

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end. For 2024-02-29, y becomes 2023, doy 365 and the result 19,782.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0 to
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The (153 * mp + 2) / 5 term gives the days before a month counted from March: 0, 31, 61, 92
  // and so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146,097 is the number of days in 400 years, and 719,468 the days from 0000-03-01 to
  // 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year; the two must change together.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out leap days before dividing by 365. On the last day of a 400-year
  // cycle, doe 146,096 gives 145,999 / 365 = 399; without the final term it would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the preceding March-based year, so they get one year
  // back.
  year = static_cast<int>(y + (month <= 2));
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // This check keeps ticks_ non-negative and bounded, which the divisions and remainders in the
  // accessors and the limits in AddTicks rely on.
  if (ticks < 0 || ticks > kMaxTicks)
    throw ArgumentOutOfRangeException(
        "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks. (Parameter 'ticks')", "ticks");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
  // The month is tested before DaysInMonth is called, so a bad month gives this message and not
  // the one DaysInMonth throws.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    throw ArgumentOutOfRangeException("Year, Month, and Day parameters describe an un-representable DateTime.");
  // A second of 60 is refused, so leap seconds cannot be represented.
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
    throw ArgumentOutOfRangeException("Hour, Minute, and Second parameters describe an un-representable DateTime.");
  if (millisecond < 0 || millisecond >= 1000)
    throw ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive. (Parameter 'millisecond')",
                                      "millisecond");
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  // The tick constants are 64-bit, so no product is computed in int. The largest accepted input
  // ends 9,999 ticks below kMaxTicks, so no further range check is needed.
  ticks_ = days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
           millisecond * kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw ArgumentOutOfRangeException("Month must be between one and twelve. (Parameter 'month')", "month");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  return DateTime(kUnixEpochTicks, kind).AddSeconds(seconds);
}

DateTime DateTime::FromSysTime(std::chrono::system_clock::time_point t, DateTimeKind kind) {
  // The cast drops anything finer than a tick, rounding toward zero. Unlike FromUnixSeconds, this
  // path keeps ticks below the millisecond.
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
                         t.time_since_epoch())
                         .count();
  return DateTime(kUnixEpochTicks, kind).AddTicks(ticks);
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

// Adding one makes remainder 0 a Sunday, as the enum has it. For 1970-01-01, 719,163 % 7 is 4, a
// Thursday.
DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<tv::platform::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const int y = Year();
  return static_cast<int>(ticks_ / kTicksPerDay - (DaysFromCivil(y, 1, 1) + kDaysTo1970)) + 1;
}

// The subtraction is done in exact integers. Beyond about 28 years from 1970 the difference
// exceeds 2^53, so the double may not hold the last tick.
double DateTime::ToUnixSeconds() const {
  return static_cast<double>(ticks_ - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // Both limits are formed from ticks_, which is in range, so the test cannot overflow as adding
  // first could.
  if (ticks > kMaxTicks - ticks_ || ticks < -ticks_)
    throw ArgumentOutOfRangeException(
        "The added or subtracted value results in an un-representable DateTime. (Parameter 'value')", "value");
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::Add(double value, std::int64_t scale) const {
  // One more than the whole milliseconds in the range. Staying below it keeps the later cast and
  // multiplication within 64 bits.
  constexpr double kMaxMillis = static_cast<double>(kMaxTicks / kTicksPerMillisecond + 1);
  // The half, followed by truncation in the cast, rounds to the nearest millisecond with ties away
  // from zero: 1.2346 seconds becomes 1235.1, then 1235.
  const double millis = value * static_cast<double>(scale) + (value >= 0 ? 0.5 : -0.5);
  // Written as a negated condition so that NaN, which fails both comparisons, throws too.
  if (!(millis > -kMaxMillis && millis < kMaxMillis))
    throw ArgumentOutOfRangeException("Value to add was out of range. (Parameter 'value')", "value");
  return AddTicks(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
}

DateTime DateTime::AddMilliseconds(double value) const { return Add(value, 1); }
DateTime DateTime::AddSeconds(double value) const { return Add(value, 1000); }
DateTime DateTime::AddMinutes(double value) const { return Add(value, 60'000); }
DateTime DateTime::AddHours(double value) const { return Add(value, 3'600'000); }
DateTime DateTime::AddDays(double value) const { return Add(value, 86'400'000); }

std::string DateTime::ToString(std::string_view format, const Culture& culture) const {
  return FormatDateTime(*this, format, culture);
}

namespace {

std::size_t RepeatCount(std::string_view f, std::size_t i) {
  std::size_t j = i + 1;
  while (j < f.size() && f[j] == f[i]) ++j;
  return j - i;
}

// The width is a minimum: year 5 at width 4 gives "0005", while 2024 at width 3 stays "2024".
// Callers pass non-negative values.
void AppendDigits(std::string& out, long long value, std::size_t minDigits) {
  const std::string digits = std::to_string(value);
  for (std::size_t k = digits.size(); k < minDigits; ++k) out.push_back('0');
  out += digits;
}

// The first UTF-16 character of a designator ("A" of "AM").
std::string_view FirstCharacter(std::string_view s) { return s.substr(0, DecodeUtf8(s).length); }

// Whether a MMMM at [index, index + len) stands next to a day number, which selects the
// month's genitive form in languages that have one ("1 января" but "январь 2024").
bool UseGenitive(std::string_view f, std::size_t index, std::size_t len) {
  // Signed, because the leftward scan ends by going below zero.
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(index) - 1;
  while (i >= 0 && f[static_cast<std::size_t>(i)] != 'd') --i;
  if (i >= 0) {
    // Counts the d's beyond the one already found, so 0 or 1 means "d" or "dd", a day number.
    // "dddd" gives 3 and is a weekday name, which does not count.
    int repeat = 0;
    while (--i >= 0 && f[static_cast<std::size_t>(i)] == 'd') ++repeat;
    if (repeat <= 1) return true;
  }
  std::size_t k = index + len;
  while (k < f.size() && f[k] != 'd') ++k;
  if (k < f.size()) {
    int repeat = 0;
    while (++k < f.size() && f[k] == 'd') ++repeat;
    if (repeat <= 1) return true;
  }
  return false;
}

void AppendOffset(std::string& out, std::size_t len) {
  // Values carry no zone; the offset of a clock reading is taken as zero.
  out.push_back('+');
  if (len == 1) out.push_back('0');
  else out += len == 2 ? "00" : "00:00";
}

void FormatCustom(std::string& out, const DateTime& v, std::string_view f, const DateTimeFormatInfo& dtfi);

// Returns the pattern bytes consumed, both quotes included, so the caller can step past them: 'T'
// appends one character and returns 3. The other kind of quote is plain text inside.
std::size_t AppendQuoted(std::string& out, std::string_view f, std::size_t pos) {
  const std::size_t begin = pos;
  const char quote = f[pos++];
  while (pos < f.size()) {
    const char ch = f[pos++];
    if (ch == quote) return pos - begin;
    // A backslash makes the next byte literal, even the closing quote.
    if (ch == '\\') {
      if (pos >= f.size()) throw FormatException(kInvalidFormat);
      out.push_back(f[pos++]);
    } else {
      out.push_back(ch);
    }
  }
  throw FormatException(std::string("Cannot find a matching quote character for the character '") + quote + "'.");
}

void FormatCustom(std::string& out, const DateTime& v, std::string_view f, const DateTimeFormatInfo& dtfi) {
  int year, month, day;
  CivilFromDays(v.ticks() / DateTime::kTicksPerDay - kDaysTo1970, year, month, day);
  // Worked out once so that cultures without separate forms skip the scan in UseGenitive.
  const bool genitiveDiffers = dtfi.monthGenitiveNames != dtfi.monthNames ||
                               dtfi.abbreviatedMonthGenitiveNames != dtfi.abbreviatedMonthNames;
  std::size_t i = 0;
  // Each case leaves in len the number of pattern bytes it used, at least one, so the loop
  // advances.
  while (i < f.size()) {
    const char ch = f[i];
    std::size_t len = 1;
    switch (ch) {
      case 'g':
        len = RepeatCount(f, i);
        out += dtfi.eraName;
        break;
      case 'h': {
        len = RepeatCount(f, i);
        // Hours 0 and 12 both read as 12, and 13 reads as 1.
        int h = v.Hour() % 12;
        AppendDigits(out, h == 0 ? 12 : h, std::min<std::size_t>(len, 2));
        break;
      }
      case 'H':
        len = RepeatCount(f, i);
        AppendDigits(out, v.Hour(), std::min<std::size_t>(len, 2));
        break;
      case 'm':
        len = RepeatCount(f, i);
        AppendDigits(out, v.Minute(), std::min<std::size_t>(len, 2));
        break;
      case 's':
        len = RepeatCount(f, i);
        AppendDigits(out, v.Second(), std::min<std::size_t>(len, 2));
        break;
      case 'f':
      case 'F': {
        len = RepeatCount(f, i);
        // A tick is a ten-millionth of a second, so there are no more than seven decimals to show.
        if (len > 7) throw FormatException(kInvalidFormat);
        long long fraction = v.ticks() % DateTime::kTicksPerSecond;
        // Extra decimals are cut, not rounded: 1,234,567 under "fff" becomes 123.
        for (std::size_t k = len; k < 7; ++k) fraction /= 10;
        std::size_t digits = len;
        // "F" drops trailing zeros: 120 under "FFF" is written as "12".
        if (ch == 'F') {
          while (digits > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --digits;
          }
          if (digits == 0) {
            // With nothing left to show, the dot already written goes too, so "ss.FFF" on a whole
            // second gives "05" and not "05.".
            if (!out.empty() && out.back() == '.') out.pop_back();
            break;
          }
        }
        AppendDigits(out, fraction, digits);
        break;
      }
      case 't': {
        len = RepeatCount(f, i);
        const std::string& designator = v.Hour() < 12 ? dtfi.amDesignator : dtfi.pmDesignator;
        if (len == 1) out += FirstCharacter(designator);
        else out += designator;
        break;
      }
      case 'd':
        len = RepeatCount(f, i);
        if (len <= 2) AppendDigits(out, day, len);
        else out += (len == 3 ? dtfi.abbreviatedDayNames : dtfi.dayNames)[static_cast<std::size_t>(v.DayOfWeek())];
        break;
      case 'M': {
        len = RepeatCount(f, i);
        if (len <= 2) {
          AppendDigits(out, month, len);
        } else {
          const bool genitive = genitiveDiffers && UseGenitive(f, i, len);
          const auto& names = len == 3 ? (genitive ? dtfi.abbreviatedMonthGenitiveNames : dtfi.abbreviatedMonthNames)
                                       : (genitive ? dtfi.monthGenitiveNames : dtfi.monthNames);
          out += names[static_cast<std::size_t>(month - 1)];
        }
        break;
      }
      case 'y':
        len = RepeatCount(f, i);
        // For 2005, "y" gives "5" and "yy" gives "05"; longer runs write the full year, padded to
        // the run's length.
        if (len <= 2) AppendDigits(out, year % 100, len);
        else AppendDigits(out, year, len);
        break;
      case 'z':
        len = RepeatCount(f, i);
        AppendOffset(out, std::min<std::size_t>(len, 3));
        break;
      case 'K':
        // An unspecified kind writes nothing.
        if (v.kind() == DateTimeKind::Utc) out.push_back('Z');
        else if (v.kind() == DateTimeKind::Local) AppendOffset(out, 3);
        break;
      case ':':
        out += dtfi.timeSeparator;
        break;
      case '/':
        out += dtfi.dateSeparator;
        break;
      case '\'':
      case '"':
        len = AppendQuoted(out, f, i);
        break;
      case '%': {
        // "%d" is the single-letter custom pattern "d"; "%%" and a trailing "%" are errors.
        if (i + 1 >= f.size() || f[i + 1] == '%') throw FormatException(kInvalidFormat);
        const std::size_t n = DecodeUtf8(f.substr(i + 1)).length;
        // The one-character slice keeps following letters out of the run: on day 5, "%dd" writes
        // "5" twice. Since "%%" was refused above, the recursion goes one level deep.
        FormatCustom(out, v, f.substr(i + 1, n), dtfi);
        len = 1 + n;
        break;
      }
      case '\\': {
        if (i + 1 >= f.size()) throw FormatException(kInvalidFormat);
        const std::size_t n = DecodeUtf8(f.substr(i + 1)).length;
        out += f.substr(i + 1, n);
        len = 1 + n;
        break;
      }
      // Multi-byte UTF-8 text passes through intact one byte at a time, as its bytes never equal
      // an ASCII pattern letter.
      default:
        out.push_back(ch);
        break;
    }
    i += len;
  }
}

}  // namespace

std::string FormatDateTime(const DateTime& value, std::string_view format, const Culture& culture) {
  const DateTimeFormatInfo* dtfi = &culture.DateTimeFormat();
  // Holds the expanded text that the format view refers to later, so it must outlive the
  // FormatCustom call.
  std::string pattern;
  if (format.empty()) format = "G";
  if (format.size() == 1) {
    switch (format[0]) {
      case 'd': pattern = dtfi->shortDatePattern; break;
      case 'D': pattern = dtfi->longDatePattern; break;
      case 'f': pattern = dtfi->longDatePattern + " " + dtfi->shortTimePattern; break;
      case 'F':
      // "U" does not convert the value to another zone.
      case 'U': pattern = dtfi->fullDateTimePattern; break;
      case 'g': pattern = dtfi->shortDatePattern + " " + dtfi->shortTimePattern; break;
      case 'G': pattern = dtfi->shortDatePattern + " " + dtfi->longTimePattern; break;
      case 'm':
      case 'M': pattern = dtfi->monthDayPattern; break;
      case 't': pattern = dtfi->shortTimePattern; break;
      case 'T': pattern = dtfi->longTimePattern; break;
      case 'y':
      case 'Y': pattern = dtfi->yearMonthPattern; break;
      case 'o':
      case 'O':
        // The separators are quoted so that no culture's own replace them. The invariant data is
        // used as well, so the output is the same under every culture.
        pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        dtfi = &Culture::Invariant().DateTimeFormat();
        break;
      case 'r':
      case 'R':
        // GMT is quoted because a bare M would be read as the month. It is written whatever the
        // value's kind.
        pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        dtfi = &Culture::Invariant().DateTimeFormat();
        break;
      case 's':
        pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        dtfi = &Culture::Invariant().DateTimeFormat();
        break;
      case 'u':
        pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        dtfi = &Culture::Invariant().DateTimeFormat();
        break;
      default:
        throw FormatException(kInvalidFormat);
    }
    format = pattern;
  }
  std::string out;
  FormatCustom(out, value, format, *dtfi);
  return out;
}

}  // namespace tv::platform
