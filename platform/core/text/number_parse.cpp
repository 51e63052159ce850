/*
 * Reads numbers written with a culture's symbols into integers, doubles and floats. ParseNumber
 * walks the text once and leaves its digits and decimal scale in a ParsedNumber, ParseWhole
 * refuses leftover text, and ParseIntegral or ToFloating turns the digits into a value of the
 * wanted width. Hexadecimal text bypasses that path, and NaN and infinity symbols are tried only
 * after the number grammar has failed. An Outcome travels back to the public functions: the Try
 * forms reduce it to a bool, the Parse forms throw a format or overflow exception. Undefined style
 * combinations throw from both.
 */
#include "platform/core/text/number_parse.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::platform {

namespace {

constexpr const char* kFormatMessage = "Input string was not in a correct format.";

enum class Outcome { Ok, Format, Overflow };
// Decides how zeros are treated: an integer drops trailing zeros from its digits and loses the
// sign of a plain zero, a floating value keeps that sign.
enum class Kind { Integer, Floating };

// Significant digits kept; more than any double needs to round correctly (767), the rest only
// matters as "some non-zero digit followed".
constexpr int kMaxDigits = 800;

// Has to be freshly constructed for each parse, because ParseNumber counts `scale` up and down
// from its initial value. The text "123.45" gives digits "12345" with scale 3; the digits are not
// terminated, only the first `count` are valid.
struct ParsedNumber {
  char digits[kMaxDigits + 2];
  int count = 0;           // significant digits, no leading zeros
  std::int64_t scale = 0;  // value = 0.digits x 10^scale
  bool negative = false;
  // Set when a digit other than zero was read after the array was full.
  bool nonZeroTail = false;
};

// ASCII blanks only, from tab to carriage return plus the space; a no-break space does not count.
constexpr bool IsWhite(char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Holds no position of its own: callers pass an index, and the Match functions return the index
// after the match or npos. It keeps a reference to the culture's number format, which must outlive
// it.
class Scanner {
 public:
  Scanner(std::string_view s, const NumberFormatInfo& info)
      : s_(s), info_(info), hyphenMinus_(info.AllowHyphenDuringParsing()) {}

  // Reading past the end yields '\0', so the parser can look ahead without checking the length.
  char At(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

  // Index after `symbol` when it stands at `i`; npos otherwise. A no-break space in the symbol
  // also matches an ordinary blank (people type blanks for the French group separator).
  std::size_t Match(std::size_t i, std::string_view symbol) const {
    // An empty symbol must not match; it would succeed without moving forward, and the digit loop
    // would never end on an empty group separator.
    if (symbol.empty()) return npos;
    std::size_t k = 0;
    while (k < symbol.size()) {
      const char c = symbol[k];
      // These are the first UTF-8 bytes of the two no-break spaces. Any other symbol starting with
      // them falls through to the plain byte comparison.
      if (At(i) == ' ' && (c == '\xC2' || c == '\xE2')) {
        const std::size_t spaceLen = symbol.substr(k, 2) == "\u00A0" ? 2 : symbol.substr(k, 3) == "\u202F" ? 3 : 0;
        if (spaceLen) {
          // One blank in the input stands for all two or three bytes of the symbol's space, so the
          // two indexes advance by different amounts.
          ++i;
          k += spaceLen;
          continue;
        }
      }
      if (i >= s_.size() || s_[i] != c) return npos;
      ++i;
      ++k;
    }
    return i;
  }

  std::size_t MatchNegative(std::size_t i) const {
    std::size_t r = Match(i, info_.negativeSign);
    if (r == npos && hyphenMinus_ && At(i) == '-') r = i + 1;
    return r;
  }

  // A positive or negative sign at `i`; sets `negative` for the latter.
  std::size_t MatchSign(std::size_t i, bool& negative) const {
    // `negative` is left alone for a positive sign and on failure, so it has to start out false.
    if (const std::size_t r = Match(i, info_.positiveSign); r != npos) return r;
    const std::size_t r = MatchNegative(i);
    if (r != npos) negative = true;
    return r;
  }

  static constexpr std::size_t npos = std::string_view::npos;

 private:
  std::string_view s_;
  const NumberFormatInfo& info_;
  bool hyphenMinus_;
};

// The class library's number grammar. On success `pos` is the index after the number.
bool ParseNumber(std::string_view s, std::size_t& pos, NumberStyles styles, ParsedNumber& number,
                 const NumberFormatInfo& info, Kind kind) {
  // Records what has been read so far. StateSign covers a sign as well as an opening parenthesis,
  // which is why a number can have only one of them; StateNonZero marks the first digit that is
  // stored.
  constexpr int StateSign = 1, StateParens = 2, StateDigits = 4, StateNonZero = 8, StateDecimal = 16,
                StateCurrency = 32;
  const Scanner sc(s, info);
  constexpr auto npos = Scanner::npos;
  auto allow = [&](NumberStyles f) { return HasStyle(styles, f); };

  std::string_view currSymbol;
  bool haveCurrSymbol = false;
  std::string_view decSep = info.numberDecimalSeparator, groupSep = info.numberGroupSeparator;
  const bool parsingCurrency = allow(NumberStyles::AllowCurrencySymbol);
  if (parsingCurrency) {
    currSymbol = info.currencySymbol;
    // Cleared once the symbol is found, so it is accepted once at most, either before or after the
    // digits.
    haveCurrSymbol = !currSymbol.empty();
    decSep = info.currencyDecimalSeparator;
    groupSep = info.currencyGroupSeparator;
  }

  int state = 0;
  std::size_t p = 0;
  char ch = sc.At(p);
  std::size_t next;
  while (true) {
    // White space is skipped unless it follows a sign that is not followed by a currency symbol.
    if (!IsWhite(ch) || !allow(NumberStyles::AllowLeadingWhite) ||
        ((state & StateSign) && !(state & StateCurrency) && info.numberNegativePattern != 2)) {
      if (allow(NumberStyles::AllowLeadingSign) && !(state & StateSign) && (next = sc.MatchSign(p, number.negative)) != npos) {
        state |= StateSign;
        p = next;
        ch = sc.At(p);
        continue;
      }
      if (ch == '(' && allow(NumberStyles::AllowParentheses) && !(state & StateSign)) {
        // Parentheses stand for a minus sign, so "(5)" reads as -5. StateParens stays set until
        // the closing one is found.
        state |= StateSign | StateParens;
        number.negative = true;
      } else if (haveCurrSymbol && (next = sc.Match(p, currSymbol)) != npos) {
        state |= StateCurrency;
        haveCurrSymbol = false;
        p = next;
        ch = sc.At(p);
        continue;
      } else {
        break;
      }
    }
    ch = sc.At(++p);
  }

  // `digCount` counts digits from the first non-zero one, `digEnd` marks the end of those worth
  // keeping and `trailingZeros` the run of zeros at the end. For an integer "1200" the scale is 4
  // but only two digits are kept.
  int digCount = 0, digEnd = 0, trailingZeros = 0;
  while (true) {
    if (IsDigit(ch)) {
      state |= StateDigits;
      if (ch != '0' || (state & StateNonZero)) {
        if (digCount < kMaxDigits) {
          number.digits[digCount] = ch;
          if (ch != '0' || kind != Kind::Integer) digEnd = digCount + 1;
          trailingZeros = ch == '0' ? trailingZeros + 1 : 0;
        } else if (ch != '0') {
          number.nonZeroTail = true;
        }
        // Counted even when the digit no longer fits the array, so the magnitude stays right for
        // very long input.
        if (!(state & StateDecimal)) ++number.scale;
        ++digCount;
        state |= StateNonZero;
      } else if (state & StateDecimal) {
        // Zeros between the point and the first significant digit are not stored but lower the
        // scale: "0.05" becomes "5" with scale -1.
        --number.scale;
      }
    } else if (allow(NumberStyles::AllowDecimalPoint) && !(state & StateDecimal) &&
               ((next = sc.Match(p, decSep)) != npos ||
                (parsingCurrency && !(state & StateCurrency) &&
                 (next = sc.Match(p, info.numberDecimalSeparator)) != npos))) {
      state |= StateDecimal;
      p = next;
      ch = sc.At(p);
      continue;
    } else if (allow(NumberStyles::AllowThousands) && (state & StateDigits) && !(state & StateDecimal) &&
               ((next = sc.Match(p, groupSep)) != npos ||
                (parsingCurrency && !(state & StateCurrency) &&
                 (next = sc.Match(p, info.numberGroupSeparator)) != npos))) {
      // Group separators are skipped without checking the group sizes, so "1,2,3" reads as 123.
      p = next;
      ch = sc.At(p);
      continue;
    } else {
      break;
    }
    ch = sc.At(++p);
  }

  number.count = digEnd;
  if (!(state & StateDigits)) return false;

  if ((ch == 'E' || ch == 'e') && allow(NumberStyles::AllowExponent)) {
    // If no digit follows the letter, the scan returns here and the number ends before it.
    // ParseWhole then rejects "5E" because of the leftover letter.
    const std::size_t mark = p;
    ch = sc.At(++p);
    bool negExp = false;
    if ((next = sc.Match(p, info.positiveSign)) != npos) {
      p = next;
      ch = sc.At(p);
    } else if ((next = sc.MatchNegative(p)) != npos) {
      p = next;
      ch = sc.At(p);
      negExp = true;
    }
    if (IsDigit(ch)) {
      std::int64_t exp = 0;
      do {
        // The cap keeps long exponents from overflowing, while the remaining digits are still
        // consumed as part of the number.
        if (exp >= 100'000'000) {
          // Far beyond any double: the value is infinite or zero; read the rest of the digits.
          exp = std::numeric_limits<std::int32_t>::max();
          while (IsDigit(ch)) ch = sc.At(++p);
          break;
        }
        exp = exp * 10 + (ch - '0');
        ch = sc.At(++p);
      } while (IsDigit(ch));
      number.scale += negExp ? -exp : exp;
    } else {
      p = mark;
      ch = sc.At(p);
    }
  }

  // Drops zeros at the end of the fraction, which do not change the value: "1.500" has scale 1 and
  // two trailing zeros, so "15" remains. Zeros that belong to the integer part are kept.
  if (kind == Kind::Floating && !number.nonZeroTail) {
    const std::int64_t fractional = digEnd - number.scale;
    if (fractional > 0) number.count = digEnd - static_cast<int>(std::min<std::int64_t>(trailingZeros, fractional));
  }

  while (true) {
    if (!IsWhite(ch) || !allow(NumberStyles::AllowTrailingWhite)) {
      // A trailing sign is taken only if neither a sign nor a parenthesis came before the number.
      if (allow(NumberStyles::AllowTrailingSign) && !(state & StateSign) &&
          (next = sc.MatchSign(p, number.negative)) != npos) {
        state |= StateSign;
        p = next;
        ch = sc.At(p);
        continue;
      }
      if (ch == ')' && (state & StateParens)) {
        state &= ~StateParens;
      } else if (haveCurrSymbol && (next = sc.Match(p, currSymbol)) != npos) {
        haveCurrSymbol = false;
        p = next;
        ch = sc.At(p);
        continue;
      } else {
        break;
      }
    }
    ch = sc.At(++p);
  }

  // An opening parenthesis was never closed.
  if (state & StateParens) return false;
  // Zero may have collected a scale from its decimals, which is reset here. "-0" as an integer
  // becomes plain zero, while a floating value stays negative.
  if (!(state & StateNonZero)) {
    number.scale = 0;
    if (kind == Kind::Integer && !(state & StateDecimal)) number.negative = false;
  }
  pos = p;
  return true;
}

// Whole-text parse: the number must be followed by nothing but NUL characters.
bool ParseWhole(std::string_view s, NumberStyles styles, ParsedNumber& number, const NumberFormatInfo& info,
                Kind kind) {
  std::size_t pos = 0;
  if (!ParseNumber(s, pos, styles, number, info, kind)) return false;
  for (; pos < s.size(); ++pos)
    if (s[pos] != '\0') return false;
  return true;
}

void ValidateIntegerStyles(NumberStyles styles) {
  const auto bits = static_cast<std::uint32_t>(styles);
  if (bits & ~0x3FFu)
    throw ArgumentException("An undefined NumberStyles value is being used. (Parameter 'style')", "style");
  // Hexadecimal text has no sign, separators or exponent, so only the flags contained in HexNumber
  // may accompany it.
  if (HasStyle(styles, NumberStyles::AllowHexSpecifier) && (bits & ~static_cast<std::uint32_t>(NumberStyles::HexNumber)))
    throw ArgumentException(
        "With the AllowHexSpecifier bit set in the enum bit field, the only other valid bits that can be combined "
        "into the enum value must be a subset of those in HexNumber. (Parameter 'style')",
        "style");
}

void ValidateFloatStyles(NumberStyles styles) {
  ValidateIntegerStyles(styles);
  if (HasStyle(styles, NumberStyles::AllowHexSpecifier))
    throw ArgumentException(
        "The number style AllowHexSpecifier is not supported on floating point data types. (Parameter 'style')",
        "style");
}

// Hexadecimal digits of `bits` width, read as the unsigned bit pattern.
Outcome ParseHex(std::string_view s, NumberStyles styles, int bits, std::uint64_t& value) {
  std::size_t p = 0;
  if (HasStyle(styles, NumberStyles::AllowLeadingWhite))
    while (p < s.size() && IsWhite(s[p])) ++p;
  std::uint64_t v = 0;
  int significant = 0;
  bool any = false, overflow = false;
  for (; p < s.size(); ++p) {
    const char c = s[p];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    any = true;
    // Leading zeros do not use up the width, so "0000000FF" fits into 32 bits.
    if (significant == 0 && d == 0) continue;
    // The scan goes on after an overflow because bad text takes precedence: for 32 bits
    // "1FFFFFFFFZ" is a format error, not an overflow.
    if (++significant > bits / 4) overflow = true;
    else v = (v << 4) | static_cast<unsigned>(d);
  }
  if (!any) return Outcome::Format;
  if (HasStyle(styles, NumberStyles::AllowTrailingWhite))
    while (p < s.size() && IsWhite(s[p])) ++p;
  for (; p < s.size(); ++p)
    if (s[p] != '\0') return Outcome::Format;
  if (overflow) return Outcome::Overflow;
  value = v;
  return Outcome::Ok;
}

// Integer of the given width and signedness; `value` holds the two's-complement bits.
Outcome ParseIntegral(std::string_view s, NumberStyles styles, const Culture& culture, int bits, bool isSigned,
                      std::uint64_t& value) {
  // Throws for invalid styles before looking at the text, which is how the Try functions can throw
  // as well.
  ValidateIntegerStyles(styles);
  if (HasStyle(styles, NumberStyles::AllowHexSpecifier)) return ParseHex(s, styles, bits, value);
  ParsedNumber n;
  if (!ParseWhole(s, styles, n, culture.NumberFormat(), Kind::Integer)) return Outcome::Format;
  // A non-zero fraction counts as out of range, as in the class library.
  if (n.scale > 20 || n.scale < n.count) return Outcome::Overflow;
  std::uint64_t magnitude = 0;
  for (std::int64_t k = 0; k < n.scale; ++k) {
    // Places beyond the stored digits are the trailing zeros that ParseNumber dropped.
    const unsigned d = k < n.count ? static_cast<unsigned>(n.digits[k] - '0') : 0u;
    // Tests before multiplying, since unsigned arithmetic would wrap around silently.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return Outcome::Overflow;
    magnitude = magnitude * 10 + d;
  }
  // The full 64-bit width is handled apart because shifting by 64 is undefined.
  const std::uint64_t positiveMax = isSigned ? (std::uint64_t{1} << (bits - 1)) - 1
                                             : (bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1);
  if (n.negative) {
    if (!isSigned) {
      if (magnitude != 0) return Outcome::Overflow;
    } else if (magnitude > positiveMax + 1) {
      return Outcome::Overflow;
    }
    value = ~magnitude + 1;
  } else {
    if (magnitude > positiveMax) return Outcome::Overflow;
    value = magnitude;
  }
  return Outcome::Ok;
}

// Writes the digits out again in a plain invariant form and leaves the correct rounding to
// from_chars. `result` is set only when the outcome is Ok.
template <class F>
Outcome ToFloating(const ParsedNumber& n, F& result) {
  const F zero = n.negative ? -F(0) : F(0);
  if (n.count == 0) {
    result = zero;
    return Outcome::Ok;
  }
  // Far outside the range of a double on both sides, so the answer is known. The limits also keep
  // the exponent text short enough for the buffer.
  if (n.scale > 400) return Outcome::Overflow;
  if (n.scale < -400) {
    result = zero;
    return Outcome::Ok;
  }
  char buf[kMaxDigits + 16];
  int len = n.count;
  std::copy(n.digits, n.digits + n.count, buf);
  if (n.nonZeroTail) buf[len++] = '1';  // decides a tie the kept digits cannot
  buf[len++] = 'e';
  // The digits are written as a whole number, so the exponent shrinks by their count: "15" with
  // scale 1 becomes 15e-1. An appended tail digit counts as one more.
  const auto r = std::to_chars(buf + len, buf + sizeof buf, n.scale - (n.nonZeroTail ? n.count + 1 : n.count));
  F value{};
  const auto parsed = std::from_chars(buf, r.ptr, value);
  // from_chars reports too large and too small alike; the scale tells them apart. Values that are
  // too small become a zero with the sign of the input.
  if (parsed.ec == std::errc::result_out_of_range) {
    if (n.scale > 0) return Outcome::Overflow;
    result = zero;
    return Outcome::Ok;
  }
  if (parsed.ec != std::errc() || std::isinf(value)) return Outcome::Overflow;
  result = n.negative ? -value : value;
  return Outcome::Ok;
}

// Text that is not a number may still be one of the culture's NaN or infinity symbols (any
// letter case, surrounded by white space, an explicit sign allowed).
template <class F>
bool ParseSymbol(std::string_view s, const NumberFormatInfo& info, F& result) {
  const std::string_view t = Trim(s);
  constexpr F inf = std::numeric_limits<F>::infinity();
  constexpr F nan = std::numeric_limits<F>::quiet_NaN();
  // The assignment runs first and the comma operator then returns true, so `result` changes only
  // on a match.
  if (EqualsOrdinalIgnoreCase(t, info.positiveInfinitySymbol)) return result = inf, true;
  if (EqualsOrdinalIgnoreCase(t, info.negativeInfinitySymbol)) return result = -inf, true;
  if (EqualsOrdinalIgnoreCase(t, info.nanSymbol)) return result = nan, true;
  if (!info.positiveSign.empty() && StartsWithOrdinalIgnoreCase(t, info.positiveSign)) {
    const std::string_view rest = t.substr(info.positiveSign.size());
    if (EqualsOrdinalIgnoreCase(rest, info.positiveInfinitySymbol)) return result = inf, true;
    if (EqualsOrdinalIgnoreCase(rest, info.nanSymbol)) return result = nan, true;
    return false;
  }
  // A minus sign before NaN is accepted but has no effect. Negative infinity is matched only by
  // its own symbol above.
  if (!info.negativeSign.empty() && StartsWithOrdinalIgnoreCase(t, info.negativeSign) &&
      EqualsOrdinalIgnoreCase(t.substr(info.negativeSign.size()), info.nanSymbol))
    return result = nan, true;
  if (info.AllowHyphenDuringParsing() && !t.empty() && t[0] == '-' &&
      EqualsOrdinalIgnoreCase(t.substr(1), info.nanSymbol))
    return result = nan, true;
  return false;
}

template <class F>
Outcome ParseFloating(std::string_view s, NumberStyles styles, const Culture& culture, F& result) {
  ValidateFloatStyles(styles);
  const NumberFormatInfo& info = culture.NumberFormat();
  ParsedNumber n;
  // Symbols are tried only when the text is no number at all; a number out of range goes on to
  // ToFloating and reports overflow there.
  if (!ParseWhole(s, styles, n, info, Kind::Floating)) return ParseSymbol(s, info, result) ? Outcome::Ok : Outcome::Format;
  return ToFloating(n, result);
}

// `result` keeps its old value on failure. On success `bits` is already checked against the width
// of T, so the cast only reinterprets the low bits.
template <class T>
bool TryIntegral(std::string_view s, NumberStyles styles, const Culture& culture, T& result) {
  std::uint64_t bits = 0;
  if (ParseIntegral(s, styles, culture, 8 * sizeof(T), std::is_signed_v<T>, bits) != Outcome::Ok) return false;
  result = static_cast<T>(bits);
  return true;
}

// Maps each outcome to a value or an exception. The caller supplies the overflow text because it
// names the target type.
template <class T>
T ParseIntegralOrThrow(std::string_view s, NumberStyles styles, const Culture& culture, const char* overflowMessage) {
  std::uint64_t bits = 0;
  switch (ParseIntegral(s, styles, culture, 8 * sizeof(T), std::is_signed_v<T>, bits)) {
    case Outcome::Ok:
      return static_cast<T>(bits);
    case Outcome::Format:
      throw FormatException(kFormatMessage);
    case Outcome::Overflow:
      break;
  }
  throw OverflowException(overflowMessage);
}

template <class F>
F ParseFloatingOrThrow(std::string_view s, NumberStyles styles, const Culture& culture, const char* overflowMessage) {
  F result{};
  switch (ParseFloating(s, styles, culture, result)) {
    case Outcome::Ok:
      return result;
    case Outcome::Format:
      throw FormatException(kFormatMessage);
    case Outcome::Overflow:
      break;
  }
  throw OverflowException(overflowMessage);
}

}  // namespace

bool TryParseInt32(std::string_view s, NumberStyles styles, const Culture& culture, std::int32_t& result) {
  return TryIntegral(s, styles, culture, result);
}
bool TryParseInt64(std::string_view s, NumberStyles styles, const Culture& culture, std::int64_t& result) {
  return TryIntegral(s, styles, culture, result);
}
bool TryParseUInt32(std::string_view s, NumberStyles styles, const Culture& culture, std::uint32_t& result) {
  return TryIntegral(s, styles, culture, result);
}
bool TryParseUInt64(std::string_view s, NumberStyles styles, const Culture& culture, std::uint64_t& result) {
  return TryIntegral(s, styles, culture, result);
}
bool TryParseDouble(std::string_view s, NumberStyles styles, const Culture& culture, double& result) {
  // The parse goes into a local, so the caller's variable is untouched unless this returns true.
  double v = 0;
  if (ParseFloating(s, styles, culture, v) != Outcome::Ok) return false;
  result = v;
  return true;
}
bool TryParseSingle(std::string_view s, NumberStyles styles, const Culture& culture, float& result) {
  float v = 0;
  if (ParseFloating(s, styles, culture, v) != Outcome::Ok) return false;
  result = v;
  return true;
}

// The short overloads read with the current culture, so the same text can give different results
// under different cultures.
bool TryParseInt32(std::string_view s, std::int32_t& result) {
  return TryParseInt32(s, kIntegerDefault, Culture::Current(), result);
}
bool TryParseInt64(std::string_view s, std::int64_t& result) {
  return TryParseInt64(s, kIntegerDefault, Culture::Current(), result);
}
bool TryParseDouble(std::string_view s, double& result) {
  return TryParseDouble(s, kFloatDefault, Culture::Current(), result);
}
bool TryParseSingle(std::string_view s, float& result) {
  return TryParseSingle(s, kFloatDefault, Culture::Current(), result);
}

std::int32_t ParseInt32(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseIntegralOrThrow<std::int32_t>(s, styles, culture, "Value was either too large or too small for an Int32.");
}
std::int64_t ParseInt64(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseIntegralOrThrow<std::int64_t>(s, styles, culture, "Value was either too large or too small for an Int64.");
}
std::uint32_t ParseUInt32(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseIntegralOrThrow<std::uint32_t>(s, styles, culture, "Value was either too large or too small for a UInt32.");
}
std::uint64_t ParseUInt64(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseIntegralOrThrow<std::uint64_t>(s, styles, culture, "Value was either too large or too small for a UInt64.");
}
double ParseDouble(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseFloatingOrThrow<double>(s, styles, culture, "Value was either too large or too small for a Double.");
}
float ParseSingle(std::string_view s, NumberStyles styles, const Culture& culture) {
  return ParseFloatingOrThrow<float>(s, styles, culture, "Value was either too large or too small for a Single.");
}

// Bound to the invariant culture, so the result does not depend on Culture::Current() as it does
// in the short overloads above.
bool TryParseDoubleInvariant(std::string_view s, double& result) {
  return TryParseDouble(s, NumberStyles::Any, Culture::Invariant(), result);
}

}  // namespace tv::platform
