/*
 * Expands a composite format in one left-to-right scan that alternates between copying literal
 * text and handling one "{...}" item. An item yields an index, a width and a format text; the
 * chosen FormatArg renders itself according to its kind, and the result is padded on its way into
 * the output. The other overloads settle the culture or the argument span and end in the same
 * scan.
 */
#include "platform/core/text/composite_format.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::platform {

namespace {

constexpr const char* kFormatError = "Input string was not in a correct format.";
constexpr const char* kIndexError =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr int kLimit = 1'000'000;  // largest index and alignment the class library reads

[[noreturn]] void FormatError() { throw FormatException(kFormatError); }

// Decimal digits from format[pos] == ch (a digit); leaves pos and ch on the next character,
// which must exist. Reading stops past the limit, so the next digit is then a format error.
int ReadNumber(std::string_view format, std::size_t& pos, char& ch) {
  // For "12}" the value goes 1, 12 and ch ends as '}'. The value is below 1,000,000 before each
  // further digit, so it stays within 9,999,999 and int cannot overflow.
  int value = 0;
  do {
    value = value * 10 + (ch - '0');
    if (++pos == format.size()) FormatError();
    ch = format[pos];
  } while (ch >= '0' && ch <= '9' && value < kLimit);
  return value;
}

}  // namespace

std::string FormatArg::ToString(std::string_view format, const Culture& culture) const {
  switch (kind_) {
    case Kind::Null:
      return {};
    case Kind::Bool:
      return signed_ ? "True" : "False";
    case Kind::Signed:
      return FormatInteger(signed_, byteSize_, format, culture);
    case Kind::Unsigned:
      return FormatUnsigned(unsigned_, byteSize_, format, culture);
    case Kind::Float:
      // The value was widened to double for storage; casting back selects the float overload, so
      // the text reflects float precision and not the widened digits.
      return FormatNumber(static_cast<float>(double_), format, culture);
    case Kind::Double:
      return FormatNumber(double_, format, culture);
    case Kind::Text:
      return text_;
    case Kind::Date:
      return FormatDateTime(date_, format, culture);
    case Kind::Custom:
      return custom_ ? custom_(format, culture) : std::string();
  }
  return {};
}

std::string Format(const Culture& culture, std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  const std::size_t len = format.size();
  std::size_t pos = 0;
  std::string itemFormat;
  while (true) {
    char ch = '\0';
    while (pos < len) {
      ch = format[pos++];
      if (ch == '}') {
        if (pos < len && format[pos] == '}') ++pos;
        else FormatError();
      } else if (ch == '{') {
        if (pos < len && format[pos] == '{') {
          ++pos;
        } else {
          // Stepping back leaves pos on the '{', so pos == len below means the text ended without
          // an item. A lone '{' at the very end gets past that test and fails on the missing digit
          // instead.
          --pos;
          break;
        }
      }
      out.push_back(ch);
    }
    if (pos == len) break;

    ++pos;  // past '{'
    if (pos == len || (ch = format[pos]) < '0' || ch > '9') FormatError();
    const int index = ReadNumber(format, pos, ch);
    // Checked before the alignment is read, so "{5,x}" with one argument reports the index and not
    // the malformed alignment.
    if (static_cast<std::size_t>(index) >= args.size()) throw FormatException(kIndexError);

    while (pos < len && (ch = format[pos]) == ' ') ++pos;
    bool leftJustify = false;
    int width = 0;
    if (ch == ',') {
      ++pos;
      while (pos < len && format[pos] == ' ') ++pos;
      if (pos == len) FormatError();
      ch = format[pos];
      if (ch == '-') {
        leftJustify = true;
        if (++pos == len) FormatError();
        ch = format[pos];
      }
      if (ch < '0' || ch > '9') FormatError();
      width = ReadNumber(format, pos, ch);
    }
    while (pos < len && (ch = format[pos]) == ' ') ++pos;

    itemFormat.clear();
    bool haveFormat = false;
    if (ch == ':') {
      haveFormat = true;
      ++pos;
      // Doubled braces are paired from the left: "{0:a}}b}" gives the format text "a}b", and the
      // last '}' closes the item.
      while (true) {
        if (pos == len) FormatError();
        ch = format[pos++];
        if (ch == '{') {
          if (pos < len && format[pos] == '{') ++pos;
          else FormatError();
        } else if (ch == '}') {
          if (pos < len && format[pos] == '}') {
            ++pos;
          } else {
            --pos;
            break;
          }
        }
        itemFormat.push_back(ch);
      }
    }
    // When blanks ran to the end of the text, ch still holds ' ', so this also rejects an unclosed
    // item such as "{0 ".
    if (ch != '}') FormatError();
    ++pos;

    const std::string text = args[static_cast<std::size_t>(index)].ToString(
        haveFormat ? std::string_view(itemFormat) : std::string_view(), culture);
    const std::size_t units = width > 0 ? Utf16Length(text) : 0;
    // Comparing first keeps the unsigned subtraction from wrapping when the text is wider than the
    // field. Width 6 with two accented letters gives 4 blanks, whatever their byte count.
    const std::size_t pad = static_cast<std::size_t>(width) > units ? static_cast<std::size_t>(width) - units : 0;
    if (!leftJustify) out.append(pad, ' ');
    out += text;
    if (leftJustify) out.append(pad, ' ');
  }
  return out;
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  return Format(Culture::Current(), format, args);
}

std::string Format(const Culture& culture, std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(culture, format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace tv::platform
