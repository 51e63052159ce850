/*
 * Turns bytes into hexadecimal text, high four bits first: 0x2F gives "2F", or "2f" in lower case.
 */
#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

std::string ToHex(ByteView bytes, HexCase hexCase) {
  const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

}  // namespace tv::platform
