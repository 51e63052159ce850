/*
 * Escapes text for URLs with "+" for spaces, reverses that, and supplies the hex helpers that the
 * URI code also uses. Both directions work byte by byte, so a character beyond ASCII becomes
 * several escapes. Unescaping therefore gathers all bytes first and repairs malformed UTF-8 at the
 * end.
 */
#include "platform/core/codec/url_escape.hpp"

#include "platform/core/codec/text_bytes.hpp"

namespace tv::platform {
namespace url_detail {

bool IsHexDigit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Gives -1 for a character that is not a hex digit; the decoders test with IsHexDigit before they
// combine two values.
int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendPercent(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back('%');
  // The high four bits come first: 0xE9 gives digits 14 and 9, hence "%E9".
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

}  // namespace url_detail

namespace {

// "+" and "%" must stay out of this set, or UnescapeUrl could not tell them from an escaped space
// or an escape.
bool KeptByEngine(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '_': case '.': case '~': case '*': case '(': case ')': return true;
    default: return false;
  }
}

}  // namespace

std::string EscapeUrl(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptByEngine(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      // "a b+c" becomes "a+b%2Bc".
      out.push_back('+');
    } else {
      url_detail::AppendPercent(out, c);
    }
  }
  return out;
}

std::string UnescapeUrl(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && url_detail::IsHexDigit(text[i + 1]) &&
               url_detail::IsHexDigit(text[i + 2])) {
      bytes.push_back(static_cast<char>(url_detail::HexValue(text[i + 1]) * 16 + url_detail::HexValue(text[i + 2])));
      // Skips the two digits; the loop itself steps over the "%". A "+" decoded from "%2B" is not
      // looked at again and stays a plus.
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return SanitizeUtf8(bytes);
}

}  // namespace tv::platform
