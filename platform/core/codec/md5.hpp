// MD5 digests (file names of the download cache, short experiment hashes).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(ByteView bytes);
inline Md5Digest Md5(std::string_view bytes) { return Md5(AsBytes(bytes)); }

// The 16 digest bytes as 32 hexadecimal digits, no separators.
std::string Md5Hex(ByteView bytes, HexCase hexCase = HexCase::Upper);
inline std::string Md5Hex(std::string_view bytes, HexCase hexCase = HexCase::Upper) {
  return Md5Hex(AsBytes(bytes), hexCase);
}

}  // namespace tv::platform
