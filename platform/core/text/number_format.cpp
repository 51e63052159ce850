/*
 * Turns doubles, floats and integers into text by reducing each to decimal digits plus a scale and
 * laying those out with a culture's symbols. FormatFloating and FormatIntegral parse the specifier
 * first, because it decides how many digits to extract or whether a digit buffer is needed.
 * NumberToString (standard formats) or NumberToStringFormat (custom ones) then rounds the
 * NumberBuffer in place and appends to the output string, so a filled buffer serves one formatting
 * call. Rounding has to come before any sign is written, since it clears the sign of a value that
 * becomes zero. FormatG17 is a separate path that uses neither culture nor NumberBuffer and writes
 * into the caller's memory.
 */
#include "platform/core/text/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {

constexpr const char* kBadSpecifier = "Format specifier was invalid.";

// A number as significant decimal digits: value = 0.d1d2d3... x 10^scale. `digits` is
// terminated by '\0' and never has trailing zeros after rounding; zero has no digits.
struct NumberBuffer {
  // Ample for the fillers below: a 64-bit integer has at most 20 digits and a double is asked for
  // at most 17.
  static constexpr int kCapacity = 40;
  // Left uninitialized, so one of the fillers must run before Count() or any formatter reads it.
  // The extra byte holds the terminator.
  char digits[kCapacity + 1];
  // Place of the decimal point relative to the digits: 123.45 is "12345" with scale 3, 0.00123 is
  // "123" with scale -2.
  int scale = 0;
  bool negative = false;

  int Count() const { return static_cast<int>(std::strlen(digits)); }
};

// Fills `n` from the scientific text of to_chars ("d.ddde+XX").
void FromScientific(NumberBuffer& n, const char* first, const char* last) {
  int count = 0;
  const char* p = first;
  for (; p < last && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < NumberBuffer::kCapacity) n.digits[count++] = *p;
  int exponent = 0;
  // from_chars accepts '-' but not '+', so a plus sign after the 'e' is stepped over first.
  if (p < last) std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
  while (count > 0 && n.digits[count - 1] == '0') --count;
  n.digits[count] = '\0';
  // The text has one digit before the point while the buffer has none, hence the +1: "1.5e+02"
  // becomes digits "15" with scale 3, that is 0.15 x 10^3. Zero gets scale 0 so that it has a
  // single form.
  n.scale = count == 0 ? 0 : exponent + 1;
}

// Extracts `precision` significant digits. The sign is taken off before conversion and read back
// with signbit, which also catches -0.0, a value that a comparison with zero would miss.
template <class F>
void FloatToNumber(NumberBuffer& n, F value, int precision) {
  char buf[64];
  // Scientific precision counts only digits after the point, so 15 significant digits are asked
  // for as 14.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  FromScientific(n, buf, r.ptr);
  n.negative = std::signbit(value);
}

// Shortest digits that read back to the same value.
template <class F>
void FloatToShortest(NumberBuffer& n, F value) {
  char buf[64];
  // Without a precision argument to_chars itself picks the fewest digits that still identify the
  // value.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  FromScientific(n, buf, r.ptr);
  n.negative = std::signbit(value);
}

// Exact conversion with no rounding: 1200 becomes digits "12" with scale 4. Zero ends with no
// digits and scale 0.
void IntegerToNumber(NumberBuffer& n, std::uint64_t magnitude, bool negative) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  int count = static_cast<int>(r.ptr - buf);
  // Must be taken before the trailing zeros are dropped, because the scale counts them as integer
  // digits.
  n.scale = magnitude == 0 ? 0 : count;
  while (count > 0 && buf[count - 1] == '0') --count;
  std::memcpy(n.digits, buf, static_cast<std::size_t>(count));
  n.digits[count] = '\0';
  n.negative = negative;
}

// Rounds to `pos` digits, halves away from zero; zero loses its sign.
void RoundNumber(NumberBuffer& n, int pos) {
  // `pos` may be zero or negative when the rounding place lies left of the first digit. With two
  // decimals, 0.006 has scale -2 and pos 0 and still rounds up to 0.01, while 0.0001 has pos -1
  // and becomes zero.
  char* dig = n.digits;
  int i = 0;
  while (i < pos && dig[i] != '\0') ++i;
  // If the digits end before or at `pos`, the terminator or the shorter index fails this test and
  // nothing is rounded up.
  if (i == pos && i >= 0 && dig[i] >= '5') {
    while (i > 0 && dig[i - 1] == '9') --i;
    if (i > 0) {
      // Nines passed on the way left turn into dropped zeros: "1996" cut to three digits becomes
      // "2" with the scale unchanged, which reads as 0.2.
      ++dig[i - 1];
    } else {
      // Every kept digit was a nine, or none was kept, so the carry makes a new leading digit:
      // 9.96 to one decimal goes from "996" with scale 1 to "1" with scale 2, giving 10.0.
      ++n.scale;
      dig[0] = '1';
      i = 1;
    }
  } else {
    if (i > pos) i = pos < 0 ? 0 : pos;
    while (i > 0 && dig[i - 1] == '0') --i;
  }
  // Nothing is left, so the buffer takes the standard form of zero. Callers test the first digit
  // for '\0' and `negative` after this call and rely on both.
  if (i == 0) {
    n.scale = 0;
    n.negative = false;
  }
  dig[i] = '\0';
}

// Pads with zeros on the left but never cuts: 5 with three digits gives "005", 308 with two gives
// "308".
void AppendDecimal(std::string& out, unsigned value, int minDigits) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  for (int k = static_cast<int>(r.ptr - buf); k < minDigits; ++k) out.push_back('0');
  out.append(buf, r.ptr);
}

// A minus sign is written whenever the exponent is negative; a plus sign appears only when
// `positiveSign` asks for it.
void FormatExponent(std::string& out, const NumberFormatInfo& info, int value, char expChar, int minDigits,
                    bool positiveSign) {
  out.push_back(expChar);
  if (value < 0) {
    out += info.negativeSign;
    value = -value;
  } else if (positiveSign) {
    out += info.positiveSign;
  }
  AppendDecimal(out, static_cast<unsigned>(value), minDigits);
}

// Writes digits without padding decimals, so it shows just what rounding left in the buffer.
// `maxDigits` only decides between plain and scientific notation here; the caller has to round
// first.
void FormatGeneral(std::string& out, const NumberBuffer& n, int maxDigits, const NumberFormatInfo& info, char expChar,
                   const std::string& decimalSeparator) {
  int digPos = n.scale;
  bool scientific = false;
  // 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and becomes "1E-05". At the upper
  // end a number goes scientific once its integer part needs more than `maxDigits` digits.
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  const char* dig = n.digits;
  if (digPos > 0) {
    do {
      // Trailing zeros are not stored, so they are supplied here: "12" with scale 4 prints as
      // 1200.
      out.push_back(*dig != '\0' ? *dig++ : '0');
    } while (--digPos > 0);
  } else {
    out.push_back('0');
  }
  if (*dig != '\0' || digPos < 0) {
    out += decimalSeparator;
    for (; digPos < 0; ++digPos) out.push_back('0');
    while (*dig != '\0') out.push_back(*dig++);
  }
  if (scientific) FormatExponent(out, info, n.scale - 1, expChar, 2, true);
}

// Integer digits with group separators: sizes apply from the right, the last one repeats and a
// size of 0 leaves the rest ungrouped.
void AppendGrouped(std::string& out, const char* digits, int count, const std::vector<int>& sizes,
                   const std::string& separator) {
  if (sizes.empty() || separator.empty()) {
    out.append(digits, static_cast<std::size_t>(count));
    return;
  }
  std::vector<int> cuts;  // number of digits from the right after which a separator goes
  int total = 0;
  std::size_t idx = 0;
  // Collects cut positions from the right. Sizes {3, 2} with nine digits give cuts 3, 5 and 7, so
  // 123456789 prints as 12,34,56,789.
  while (true) {
    const int size = sizes[idx];
    if (size <= 0) break;
    total += size;
    // Stopping at equality as well keeps a separator from standing before the first digit.
    if (total >= count) break;
    cuts.push_back(total);
    if (idx + 1 < sizes.size()) ++idx;
  }
  for (int i = 0; i < count; ++i) {
    out.push_back(digits[i]);
    const int fromRight = count - 1 - i;
    // The digits are written left to right, so the cuts are used up from the back, largest first.
    if (!cuts.empty() && fromRight == cuts.back()) {
      out += separator;
      cuts.pop_back();
    }
  }
}

// Cuts or pads the fraction to `decimals` places but does not round, so RoundNumber must have run
// with scale + decimals. A null `groups` means no group separators.
void FormatFixed(std::string& out, const NumberBuffer& n, int decimals, const std::vector<int>* groups,
                 const std::string& decimalSeparator, const std::string& groupSeparator) {
  int digPos = n.scale;
  const char* dig = n.digits;
  if (digPos > 0) {
    // Integer part: the digits, then zeros where the digits ran out.
    char local[NumberBuffer::kCapacity + 1];
    std::string big;
    char* ip = local;
    // A large double can have about 300 integer digits, far more than the stack array holds, so
    // such numbers are built in a heap string.
    if (digPos > NumberBuffer::kCapacity) {
      big.resize(static_cast<std::size_t>(digPos));
      ip = big.data();
    }
    for (int k = 0; k < digPos; ++k) ip[k] = *dig != '\0' ? *dig++ : '0';
    if (groups) AppendGrouped(out, ip, digPos, *groups, groupSeparator);
    else out.append(ip, static_cast<std::size_t>(digPos));
    // The integer part has used up the scale; with 0 here the fraction gets no leading zeros.
    digPos = 0;
  } else {
    out.push_back('0');
  }
  if (decimals > 0) {
    out += decimalSeparator;
    if (digPos < 0) {
      // A negative scale means zeros between the point and the first digit: 0.005 with three
      // decimals has scale -2, so two zeros and then the 5. The minimum keeps them within the
      // requested places.
      const int zeroes = std::min(-digPos, decimals);
      out.append(static_cast<std::size_t>(zeroes), '0');
      decimals -= zeroes;
    }
    for (; decimals > 0; --decimals) out.push_back(*dig != '\0' ? *dig++ : '0');
  }
}

// `maxDigits` counts the leading digit too, so it is one more than the requested decimals, and a
// value of 1 leaves out the decimal separator.
void FormatScientific(std::string& out, const NumberBuffer& n, int maxDigits, const NumberFormatInfo& info,
                      char expChar) {
  const char* dig = n.digits;
  out.push_back(*dig != '\0' ? *dig++ : '0');
  if (maxDigits != 1) out += info.numberDecimalSeparator;
  while (--maxDigits > 0) out.push_back(*dig != '\0' ? *dig++ : '0');
  // Zero has scale 0, which would otherwise print an exponent of -1.
  const int e = n.digits[0] == '\0' ? 0 : n.scale - 1;
  FormatExponent(out, info, e, expChar, 3, true);
}

// Expands a placement shape: 'n' the number, '-' the minus sign, '%'/'$' the symbol.
template <class Number>
void ApplyShape(std::string& out, std::string_view shape, const std::string& symbol, const NumberFormatInfo& info,
                Number&& number) {
  // The number is written through the callback at its place in the shape, straight into `out`.
  // Characters without a meaning, such as parentheses and blanks, are copied.
  for (char c : shape) {
    if (c == 'n') number();
    else if (c == '-') out += info.negativeSign;
    else if (c == '%' || c == '$') out += symbol;
    else out.push_back(c);
  }
}

// The culture's pattern number is the index into these tables, so the order of entries is part of
// their meaning: currencyNegativePattern 1 selects "-$n" and 8 selects "-n $".
constexpr const char* kPercentPositive[] = {"n %", "n%", "%n", "% n"};
constexpr const char* kPercentNegative[] = {"-n %", "-n%", "-%n", "%-n", "%n-", "n-%",
                                            "n%-", "-% n", "n %-", "% n-", "% -n", "n- %"};
constexpr const char* kCurrencyPositive[] = {"$n", "n$", "$ n", "n $"};
constexpr const char* kCurrencyNegative[] = {"($n)", "-$n",  "$-n",  "$n-",   "(n$)",  "-n$",
                                             "n-$",  "n$-",  "-n $", "-$ n",  "n $-",  "$ n-",
                                             "$ -n", "n- $", "($ n)", "(n $)", "$- n"};
constexpr const char* kNumberNegative[] = {"(n)", "-n", "- n", "n-", "n -"};

// An index outside the table falls back to entry 0 instead of reading past the end.
template <std::size_t N>
std::string_view Pick(const char* const (&table)[N], int index) {
  return table[index >= 0 && static_cast<std::size_t>(index) < N ? index : 0];
}

// Currency and percent: the grouped fixed-point number placed in the culture's pattern.
void FormatPlaced(std::string& out, NumberBuffer& n, int decimals, const NumberFormatInfo& info,
                  const std::string& symbol, const std::vector<int>& groups, const std::string& decimalSeparator,
                  const std::string& groupSeparator, std::string_view positive, std::string_view negative) {
  // Rounding comes before the pattern is chosen: -0.001 with two decimals becomes zero, loses its
  // sign and so takes the positive pattern.
  RoundNumber(n, n.scale + decimals);
  auto body = [&] { FormatFixed(out, n, decimals, &groups, decimalSeparator, groupSeparator); };
  ApplyShape(out, n.negative ? negative : positive, symbol, info, body);
}

// The standard formats shared by every numeric kind. `maxDigits` < 0 means "not given".
void NumberToString(std::string& out, NumberBuffer& n, char fmt, int maxDigits, const NumberFormatInfo& info,
                    bool keepNegativeZero) {
  // Rounds `n` in place for the chosen format and appends the result. Precisions that were not
  // given are filled in from the culture, or with 6 for "E".
  switch (fmt) {
    case 'C':
    case 'c':
      if (maxDigits < 0) maxDigits = info.currencyDecimalDigits;
      FormatPlaced(out, n, maxDigits, info, info.currencySymbol, info.currencyGroupSizes, info.currencyDecimalSeparator,
                   info.currencyGroupSeparator, Pick(kCurrencyPositive, info.currencyPositivePattern),
                   Pick(kCurrencyNegative, info.currencyNegativePattern));
      return;
    case 'F':
    case 'f':
      if (maxDigits < 0) maxDigits = info.numberDecimalDigits;
      // Scale plus decimals is the number of digits up to the last one shown: 123.456 with two
      // decimals keeps 3 + 2 digits and gives 123.46.
      RoundNumber(n, n.scale + maxDigits);
      if (n.negative) out += info.negativeSign;
      FormatFixed(out, n, maxDigits, nullptr, info.numberDecimalSeparator, info.numberGroupSeparator);
      return;
    case 'N':
    case 'n': {
      if (maxDigits < 0) maxDigits = info.numberDecimalDigits;
      RoundNumber(n, n.scale + maxDigits);
      auto body = [&] {
        FormatFixed(out, n, maxDigits, &info.numberGroupSizes, info.numberDecimalSeparator, info.numberGroupSeparator);
      };
      // The symbol can be empty because no entry of kNumberNegative contains '%' or '$'.
      if (n.negative) ApplyShape(out, Pick(kNumberNegative, info.numberNegativePattern), {}, info, body);
      else body();
      return;
    }
    case 'E':
    case 'e':
      if (maxDigits < 0) maxDigits = 6;
      // The digit before the point counts as well, so six decimals mean seven significant digits.
      ++maxDigits;
      RoundNumber(n, maxDigits);
      if (n.negative) out += info.negativeSign;
      FormatScientific(out, n, maxDigits, info, fmt);
      return;
    case 'G':
    case 'g': {
      if (maxDigits < 1) maxDigits = n.Count();
      // Has to be read before RoundNumber, which clears the sign of every zero. Only a value that
      // was already zero qualifies; one that rounds to zero does not.
      const bool negativeZero = keepNegativeZero && n.negative && n.digits[0] == '\0';
      RoundNumber(n, maxDigits);
      if (n.negative || negativeZero) out += info.negativeSign;
      FormatGeneral(out, n, maxDigits, info, fmt == 'G' ? 'E' : 'e', info.numberDecimalSeparator);
      return;
    }
    case 'P':
    case 'p':
      if (maxDigits < 0) maxDigits = info.percentDecimalDigits;
      // Multiplies by 100 before rounding, so the decimals apply to the percentage: 0.1234 with
      // "P1" gives 12.3. Zero keeps scale 0, since scale 2 without digits would print as "00".
      if (n.digits[0] != '\0') n.scale += 2;
      FormatPlaced(out, n, maxDigits, info, info.percentSymbol, info.percentGroupSizes, info.percentDecimalSeparator,
                   info.percentGroupSeparator, Pick(kPercentPositive, info.percentPositivePattern),
                   Pick(kPercentNegative, info.percentNegativePattern));
      return;
    default:
      throw FormatException(kBadSpecifier);
  }
}

// ---- custom formats ---------------------------------------------------------------------

bool IsPerMille(std::string_view f, std::size_t i) { return f.substr(i, 3) == "\u2030"; }

// Start of section `section` (0 positive, 1 negative, 2 zero), or 0 when it is absent.
std::size_t FindSection(std::string_view f, int section) {
  if (section == 0) return 0;
  std::size_t src = 0;
  // Quoted text and escaped characters are stepped over, so a ';' inside them does not end a
  // section.
  while (true) {
    if (src >= f.size()) return 0;
    const char ch = f[src++];
    switch (ch) {
      case '\'':
      case '"':
        while (src < f.size() && f[src] != '\0' && f[src++] != ch) {
        }
        break;
      case '\\':
        if (src < f.size() && f[src] != '\0') ++src;
        break;
      case ';':
        if (--section != 0) break;
        // An empty section counts as absent: in "0.0;;none" a negative number goes back to the
        // first section, while zero uses "none".
        if (src < f.size() && f[src] != '\0' && f[src] != ';') return src;
        return 0;
      case '\0':
        return 0;
      default:
        break;
    }
  }
}

// Works in two passes over one section. The first counts placeholders and finds scaling, grouping
// and exponent marks; the number is then rounded to fit, and the second pass writes it out
// character by character.
void NumberToStringFormat(std::string& out, NumberBuffer& n, std::string_view format, const NumberFormatInfo& info) {
  int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust, thousandPos, thousandCount;
  bool scientific, thousandSeps;
  std::size_t section = FindSection(format, n.digits[0] == '\0' ? 2 : n.negative ? 1 : 0);
  const auto end = format.size();
  auto at = [&](std::size_t i) { return i < end ? format[i] : '\0'; };
  while (true) {
    // Everything is reset on each turn because the loop starts over with another section when
    // rounding produces zero.
    digitCount = 0;
    decimalPos = -1;
    firstDigit = 0x7FFFFFFF;
    lastDigit = 0;
    scientific = false;
    thousandPos = -1;
    thousandCount = 0;
    thousandSeps = false;
    scaleAdjust = 0;
    std::size_t src = section;
    char ch;
    while (src < end && (ch = format[src++]) != '\0' && ch != ';') {
      switch (ch) {
        case '#':
          ++digitCount;
          break;
        case '0':
          // Remembers how many placeholders stand before the first '0' and, through `lastDigit`,
          // how many up to and including the last one. Both are turned into distances from the
          // decimal point after the loop.
          if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
          ++digitCount;
          lastDigit = digitCount;
          break;
        case '.':
          if (decimalPos < 0) decimalPos = digitCount;
          break;
        case ',':
          if (digitCount > 0 && decimalPos < 0) {
            // Adjacent commas are counted as one run. A comma at a new position proves that the
            // earlier run stood between digits, so that run meant grouping.
            if (thousandPos >= 0) {
              if (thousandPos == digitCount) {
                ++thousandCount;
                break;
              }
              thousandSeps = true;
            }
            thousandPos = digitCount;
            thousandCount = 1;
          }
          break;
        case '%':
          scaleAdjust += 2;
          break;
        case '\'':
        case '"':
          while (src < end && format[src] != '\0' && format[src++] != ch) {
          }
          break;
        case '\\':
          if (src < end && format[src] != '\0') ++src;
          break;
        case 'E':
        case 'e':
          // The letter marks an exponent only when a '0' follows, directly or after a sign;
          // otherwise it is ordinary text.
          if (at(src) == '0' || ((at(src) == '+' || at(src) == '-') && at(src + 1) == '0')) {
            while (++src < end && format[src] == '0') {
            }
            scientific = true;
          }
          break;
        default:
          // The sign takes three bytes in UTF-8, so the two after the first are skipped. It scales
          // by 1000.
          if (IsPerMille(format, src - 1)) {
            scaleAdjust += 3;
            src += 2;
          }
          break;
      }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
      // Commas directly before the decimal point divide by 1000 each: 12345678 with "0,," loses 6
      // from its scale and prints as 12.
      if (thousandPos == decimalPos) scaleAdjust -= thousandCount * 3;
      else thousandSeps = true;
    }
    if (n.digits[0] != '\0') {
      n.scale += scaleAdjust;
      // Scientific output keeps as many digits as there are placeholders. Otherwise the place
      // follows from the decimals: 1234.567 with "0.0" has scale 4 and one decimal, so five digits
      // remain and give 1234.6.
      const int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
      RoundNumber(n, pos);
      // A value rounded to zero is treated as zero from here on: 0.2 with "0;-0;none" prints
      // "none". The restart is skipped when the same section would be used again.
      if (n.digits[0] == '\0') {
        const std::size_t zeroSection = FindSection(format, 2);
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      n.negative = false;
      n.scale = 0;
    }
    break;
  }

  // From here positions are relative to the point. For "#,##0.0#" this gives 1, the fewest integer
  // digits, and `lastDigit` becomes -1, meaning one decimal that is shown even when it is zero.
  firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
  lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
  int digPos, adjust;
  if (scientific) {
    digPos = decimalPos;
    adjust = 0;
  } else {
    // `digPos` is the position of the next digit left of the point and counts down to 0 at the
    // point. `adjust` says how many integer digits the number has beyond the placeholders, or how
    // many it lacks when negative.
    digPos = n.scale > decimalPos ? n.scale : decimalPos;
    adjust = n.scale - decimalPos;
  }
  std::size_t src = section;

  // Positions (digits left of the point) after which a group separator is written.
  std::vector<int> sepPos;
  if (thousandSeps && !info.numberGroupSeparator.empty() && !info.numberGroupSizes.empty()) {
    const auto& groups = info.numberGroupSizes;
    std::size_t groupIndex = 0;
    int groupTotal = groups[0];
    int groupSize = groupTotal;
    const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    // Forced zeros are grouped as well: 5 with "0,000" prints four digits and needs one separator,
    // giving 0,005.
    const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
    while (numDigits > groupTotal) {
      // A group size of 0 ends grouping; without this stop the total would no longer grow and the
      // loop would not end.
      if (groupSize == 0) break;
      sepPos.push_back(groupTotal);
      if (groupIndex < groups.size() - 1) {
        ++groupIndex;
        groupSize = groups[groupIndex];
      }
      groupTotal += groupSize;
    }
  }
  int sepCtr = static_cast<int>(sepPos.size()) - 1;
  // Called after a digit is written and before `digPos` moves on. Positions were stored in
  // ascending order, so the counter runs from the last to the first.
  auto maybeSeparator = [&] {
    if (thousandSeps && digPos > 1 && sepCtr >= 0 && digPos == sepPos[static_cast<std::size_t>(sepCtr)] + 1) {
      out += info.numberGroupSeparator;
      --sepCtr;
    }
  };

  const std::size_t signAt = out.size();
  // Only the first section gets an automatic sign; a negative section carries its own. With scale
  // 0, as for -0.5, the sign waits until the end, where it is inserted only if the section wrote
  // something.
  if (n.negative && section == 0 && n.scale != 0) out += info.negativeSign;
  bool decimalWritten = false;
  const char* cur = n.digits;
  char ch;
  while (src < end && (ch = format[src++]) != '\0' && ch != ';') {
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // Integer digits that have no placeholder are written before the first one, so a short
      // format such as "0" does not lose leading digits.
      while (adjust > 0) {
        out.push_back(*cur != '\0' ? *cur++ : '0');
        maybeSeparator();
        --digPos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char d;
        // This placeholder lies left of the number's first digit. It prints a zero within the
        // required integer digits and nothing otherwise: 5 gives "005" with "000" but "5" with
        // "###".
        if (adjust < 0) {
          ++adjust;
          d = digPos <= firstDigit ? '0' : '\0';
        } else {
          // Once the digits run out, integer places and required decimals get a zero while
          // optional decimals stay empty. That is why 100, stored as "1", still prints in full
          // with "###".
          d = *cur != '\0' ? *cur++ : digPos > lastDigit ? '0' : '\0';
        }
        if (d != '\0') {
          out.push_back(d);
          maybeSeparator();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The separator is written only if a decimal will follow it: 2 with "0.##" prints as "2".
        if (lastDigit < 0 || (decimalPos < digitCount && *cur != '\0')) {
          out += info.numberDecimalSeparator;
          decimalWritten = true;
        }
        break;
      case '%':
        out += info.percentSymbol;
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (src < end && format[src] != '\0' && format[src] != ch) out.push_back(format[src++]);
        if (src < end && format[src] != '\0') ++src;
        break;
      case '\\':
        if (src < end && format[src] != '\0') out.push_back(format[src++]);
        break;
      case 'E':
      case 'e': {
        bool positiveSign = false;
        int i = 0;
        if (scientific) {
          if (at(src) == '0') {
            ++i;
          } else if (at(src) == '+' && at(src + 1) == '0') {
            positiveSign = true;
          } else if (at(src) == '-' && at(src + 1) == '0') {
          } else {
            out.push_back(ch);
            break;
          }
          while (++src < end && format[src] == '0') ++i;
          if (i > 10) i = 10;
          // The placeholders before the point take that many digits out of the exponent: 1234 with
          // "0.00E+00" has scale 4 and one such placeholder, so it prints as 1.23E+03.
          const int exp = n.digits[0] == '\0' ? 0 : n.scale - decimalPos;
          FormatExponent(out, info, exp, ch, i, positiveSign);
          // Only the first exponent mark is expanded; later ones are copied as text.
          scientific = false;
        } else {
          out.push_back(ch);
          if (src < end) {
            if (format[src] == '+' || format[src] == '-') out.push_back(format[src++]);
            while (src < end && format[src] == '0') out.push_back(format[src++]);
          }
        }
        break;
      }
      default:
        if (IsPerMille(format, src - 1)) {
          out += info.perMilleSymbol;
          src += 2;
        } else {
          out.push_back(ch);
        }
        break;
    }
  }
  if (n.negative && section == 0 && n.scale == 0 && out.size() > signAt) out.insert(signAt, info.negativeSign);
}

// ---- format specifier -------------------------------------------------------------------

struct Specifier {
  char fmt = '\0';  // '\0': custom format
  int digits = -1;
};

// One ASCII letter with up to two digits is a standard format, whether or not the letter is known;
// unknown letters are rejected later. "F100" has a digit too many and is therefore a custom
// format.
Specifier ParseSpecifier(std::string_view f) {
  if (f.empty() || f[0] == '\0') return {'G', -1};
  const char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
  std::size_t i = 1;
  int n = -1;
  if (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    n = f[i++] - '0';
    if (i < f.size() && f[i] >= '0' && f[i] <= '9') n = n * 10 + (f[i++] - '0');
  }
  if (i == f.size() || f[i] == '\0') return {c, n};
  return {};
}

template <class F>
std::string FormatFloating(F value, std::string_view format, const Culture& culture) {
  constexpr bool isFloat = std::is_same_v<F, float>;
  // Fifteen digits hide the binary tail of a double: 0.1 + 0.2 is stored as 0.30000000000000004
  // and comes out as 0.3. Seventeen are enough to tell any two doubles apart.
  constexpr int kPrecision = isFloat ? 7 : 15;
  constexpr int kRoundTrip = isFloat ? 9 : 17;
  const NumberFormatInfo& info = culture.NumberFormat();
  // These checks precede the specifier, so an invalid format does not throw for NaN or infinity,
  // and FromScientific sees only real digits.
  if (std::isnan(value)) return info.nanSymbol;
  if (std::isinf(value)) return value > 0 ? info.positiveInfinitySymbol : info.negativeInfinitySymbol;

  const Specifier specifier = ParseSpecifier(format);
  NumberBuffer n;
  std::string out;
  if (specifier.fmt == '\0') {
    FloatToNumber(n, value, kPrecision);
    NumberToStringFormat(out, n, format, info);
    return out;
  }
  int digits = specifier.digits;
  switch (specifier.fmt) {
    case 'R':
    case 'r': {
      FloatToShortest(n, value);
      // The limit is at least the default precision so that short digit strings stay plain: 1E10
      // has one digit and would otherwise print as "1E+10". Taking the larger count keeps any
      // digit from being rounded off.
      const int maxDigits = std::max(n.Count(), kPrecision);
      NumberToString(out, n, specifier.fmt == 'R' ? 'G' : 'g', maxDigits, info, true);
      return out;
    }
    case 'G':
    case 'g':
      if (digits < 1) digits = kPrecision;
      FloatToNumber(n, value, digits > kPrecision ? kRoundTrip : kPrecision);
      NumberToString(out, n, specifier.fmt, digits, info, true);
      return out;
    case 'E':
    case 'e':
      // "E" shows one digit more than its precision, so 15 digits cover precisions up to 14.
      FloatToNumber(n, value, digits > kPrecision - 1 ? kRoundTrip : kPrecision);
      break;
    case 'D':
    case 'd':
    case 'X':
    case 'x':
      throw FormatException(kBadSpecifier);
    default:
      FloatToNumber(n, value, kPrecision);
  }
  NumberToString(out, n, specifier.fmt, digits, info, false);
  return out;
}

// Takes the value twice: as magnitude and sign for decimal output, and as raw bits for "X", where
// a negative number shows its two's-complement pattern.
std::string FormatIntegral(std::uint64_t magnitude, bool negative, std::uint64_t bits, int byteSize,
                           std::string_view format, const Culture& culture) {
  const NumberFormatInfo& info = culture.NumberFormat();
  const Specifier specifier = ParseSpecifier(format);
  std::string out;
  NumberBuffer n;
  switch (specifier.fmt) {
    case '\0':
      IntegerToNumber(n, magnitude, negative);
      NumberToStringFormat(out, n, format, info);
      return out;
    case 'G':
    case 'g':
      // With a precision "G" may round and turn scientific, so 1234 with "G2" gives 1.2E+03.
      // Without one it prints the same as "D".
      if (specifier.digits > 0) break;
      [[fallthrough]];
    case 'D':
    case 'd': {
      if (negative) out += info.negativeSign;
      char buf[24];
      const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
      // The sign is not counted in the padding: -5 with "D3" gives -005.
      for (int k = static_cast<int>(r.ptr - buf); k < specifier.digits; ++k) out.push_back('0');
      out.append(buf, r.ptr);
      return out;
    }
    case 'X':
    case 'x': {
      // Removes the sign extension above the original width, so a 32-bit -1 prints eight F's and
      // not sixteen. Eight bytes are left out because shifting by 64 is undefined.
      if (byteSize < 8) bits &= (std::uint64_t{1} << (8 * byteSize)) - 1;
      char buf[24];
      const auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
      for (int k = static_cast<int>(r.ptr - buf); k < specifier.digits; ++k) out.push_back('0');
      for (const char* p = buf; p < r.ptr; ++p)
        out.push_back(specifier.fmt == 'X' && *p >= 'a' && *p <= 'f' ? static_cast<char>(*p - 32) : *p);
      return out;
    }
    case 'R':
    case 'r':
      throw FormatException(kBadSpecifier);
    default:
      break;
  }
  IntegerToNumber(n, magnitude, negative);
  NumberToString(out, n, specifier.fmt, specifier.digits, info, false);
  return out;
}

}  // namespace

// The longest results have 24 characters, such as -1.7976931348623157E+308, which fits the size
// required of the caller.
std::size_t FormatG17(double value, char* buffer) noexcept {
  auto put = [&](std::string_view s) {
    std::memcpy(buffer, s.data(), s.size());
    return s.size();
  };
  if (std::isnan(value)) return put("NaN");
  if (std::isinf(value)) return put(value > 0 ? "Infinity" : "-Infinity");
  char* out = buffer;
  if (std::signbit(value)) *out++ = '-';
  if (value == 0) {
    *out++ = '0';
    return static_cast<std::size_t>(out - buffer);
  }
  char sci[32];
  // One digit before the point and 16 after it make the 17 significant digits.
  const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 16);
  // sci is "d.dddddddddddddddde[+-]XX"
  char digits[17];
  int count = 0;
  const char* p = sci;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;
  // The same limits FormatGeneral applies for 17 digits, written for an exponent that is one less
  // than the scale: 1E16 prints in full, 1E17 does not.
  if (exponent >= 17 || exponent <= -5) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(count - 1));
      out += count - 1;
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits and a third only when needed, as in E-05 and E+100.
    if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + (e / 10) % 10);
    *out++ = static_cast<char>('0' + e % 10);
  } else if (exponent >= 0) {
    // Trailing zeros were dropped, so integer places beyond the stored digits are filled in: "12"
    // with exponent 2 gives 120.
    for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *out++ = '.';
      std::memcpy(out, digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
      out += count - exponent - 1;
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    // Writes one zero less than the size of the exponent: 0.001953125 has exponent -3, so two
    // zeros come before its digits.
    for (int i = -1; i > exponent; --i) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    out += count;
  }
  return static_cast<std::size_t>(out - buffer);
}

std::string ToStringG17(double value) {
  char buf[kG17BufferSize];
  return std::string(buf, FormatG17(value, buf));
}

std::string FormatNumber(double value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture);
}

std::string FormatNumber(float value, std::string_view format, const Culture& culture) {
  return FormatFloating(value, format, culture);
}

std::string FormatInteger(std::int64_t value, int byteSize, std::string_view format, const Culture& culture) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude has
  // no signed counterpart.
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return FormatIntegral(magnitude, negative, static_cast<std::uint64_t>(value), byteSize, format, culture);
}

std::string FormatUnsigned(std::uint64_t value, int byteSize, std::string_view format, const Culture& culture) {
  return FormatIntegral(value, false, value, byteSize, format, culture);
}

}  // namespace tv::platform
