// Composite formatting as the class library's string.Format: "{index[,alignment][:format]}"
// items, "{{" and "}}" for literal braces. Alignment pads with blanks to that many UTF-16
// characters (negative: left-aligned). Malformed text raises FormatException("Input string was
// not in a correct format."), an index past the arguments FormatException("Index (zero based)
// must be greater than or equal to zero and less than the size of the argument list.").
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/text/culture.hpp"
#include "platform/core/text/date_time.hpp"

namespace tv::platform {

// One argument of a composite format: a number (integer widths kept for "X"), a flag ("True"/
// "False"), a text, a date, nothing (prints as the empty text), or any value through a callback
// that formats it with the item's format text and the culture.
class FormatArg {
 public:
  using Formatter = std::function<std::string(std::string_view format, const Culture& culture)>;
  enum class Kind { Null, Bool, Signed, Unsigned, Float, Double, Text, Date, Custom };

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : kind_(Kind::Bool), signed_(v) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), byteSize_(sizeof(T)) {
    if constexpr (std::is_signed_v<T>) signed_ = v;
    else unsigned_ = v;
  }
  FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}
  FormatArg(float v) : kind_(Kind::Float), double_(v) {}
  FormatArg(double v) : kind_(Kind::Double), double_(v) {}
  FormatArg(const char* s) : kind_(s ? Kind::Text : Kind::Null), text_(s ? s : "") {}
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  FormatArg(std::string&& s) : kind_(Kind::Text), text_(std::move(s)) {}
  FormatArg(const DateTime& d) : kind_(Kind::Date), date_(d) {}
  static FormatArg Custom(Formatter f) {
    FormatArg a;
    a.kind_ = Kind::Custom;
    a.custom_ = std::move(f);
    return a;
  }

  Kind kind() const { return kind_; }
  // The argument's text for one format item.
  std::string ToString(std::string_view format, const Culture& culture) const;

 private:
  Kind kind_ = Kind::Null;
  int byteSize_ = 8;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double double_ = 0;
  std::string text_;
  DateTime date_;
  Formatter custom_;
};

std::string Format(const Culture& culture, std::string_view format, std::span<const FormatArg> args);
std::string Format(std::string_view format, std::span<const FormatArg> args);  // current culture
std::string Format(const Culture& culture, std::string_view format, std::initializer_list<FormatArg> args);

template <class... A>
  requires(std::is_constructible_v<FormatArg, A &&> && ...)
std::string Format(std::string_view format, A&&... args) {
  const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg()};
  return Format(Culture::Current(), format, std::span<const FormatArg>(list, sizeof...(A)));
}

template <class... A>
  requires(std::is_constructible_v<FormatArg, A &&> && ...)
std::string Format(const Culture& culture, std::string_view format, A&&... args) {
  const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg()};
  return Format(culture, format, std::span<const FormatArg>(list, sizeof...(A)));
}

}  // namespace tv::platform
