#include "platform/core/codec/base64.hpp"

#include <openssl/evp.h>

#include <climits>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
bool IsSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The significant characters of the text, checked for shape: a whole number
// of quartets, alphabet characters, then at most two "=" at the very end.
std::optional<std::string> Compact(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  size_t padding = 0;
  for (char c : text) {
    if (IsSkippedSpace(c)) continue;
    if (c == '=') {
      ++padding;
    } else if (!IsBase64Char(c) || padding > 0) {
      return std::nullopt;
    }
    s.push_back(c);
  }
  if (padding > 2 || s.size() % 4 != 0) return std::nullopt;
  return s;
}

}  // namespace

std::string Base64Encode(ByteView bytes) {
  std::string out;
  out.resize((bytes.size() + 2) / 3 * 4 + 1);  // the encoder writes a terminator
  size_t written = 0;
  // The library counts in int; encode in whole-triplet pieces.
  constexpr size_t kPiece = (INT_MAX / 4 / 3) * 3;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - at);
    written += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                   bytes.data() + at, static_cast<int>(n)));
  }
  out.resize(written);
  return out;
}

std::optional<Bytes> TryBase64Decode(std::string_view text) {
  auto compact = Compact(text);
  if (!compact) return std::nullopt;
  const std::string& s = *compact;
  Bytes out(s.size() / 4 * 3);
  size_t written = 0;
  constexpr size_t kPiece = (INT_MAX / 2 / 4) * 4;
  for (size_t at = 0; at < s.size(); at += kPiece) {
    const size_t n = std::min(kPiece, s.size() - at);
    const int len = EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(s.data() + at),
                                    static_cast<int>(n));
    if (len < 0) return std::nullopt;
    written += static_cast<size_t>(len);
  }
  // The decoder counts every quartet as three bytes; the padding stands for none.
  size_t padding = 0;
  for (size_t i = s.size(); i > 0 && s[i - 1] == '='; --i) ++padding;
  out.resize(written - padding);
  return out;
}

Bytes Base64Decode(std::string_view text) {
  auto bytes = TryBase64Decode(text);
  if (!bytes) {
    throw FormatException(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.");
  }
  return std::move(*bytes);
}

}  // namespace tv::platform
