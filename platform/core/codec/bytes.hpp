// Byte buffers shared by the codecs: owned bytes, read-only views, and views
// of text as its raw bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsChars(ByteView bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(ByteView bytes) { return std::string(AsChars(bytes)); }

enum class HexCase { Upper, Lower };

// Two hexadecimal digits per byte, no separators.
std::string ToHex(ByteView bytes, HexCase hexCase = HexCase::Upper);

}  // namespace tv::platform
