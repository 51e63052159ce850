// Base64 text as a value of its own, so byte payloads are not mistaken for
// plain text. The text is kept as given and only checked when decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

struct Base64String {
  TV_REFLECTABLE(Base64String);

 public:
  // None for the default value.
  std::optional<std::string> text;

  Base64String() = default;
  explicit Base64String(std::string value) : text(std::move(value)) {}
  // Standard alphabet, "=" padding, no line breaks.
  explicit Base64String(platform::ByteView bytes);

  static Base64String FromString(std::string text) { return Base64String(std::move(text)); }
  static Base64String FromBytes(platform::ByteView bytes) { return Base64String(bytes); }

  // The text; empty for the default value.
  std::string ToString() const { return text.value_or(std::string()); }
  // FormatException for malformed text; ArgumentNullException "s" for the default value.
  platform::Bytes ToBytes() const;

  friend bool operator==(const Base64String&, const Base64String&) = default;
};

}  // namespace tv::framework
