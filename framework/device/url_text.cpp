/*
 * Replaces plus signs only after escaping, which keeps spaces and literal pluses apart: "a b+c"
 * becomes "a+b%2Bc", then "a%20b%2Bc".
 */
#include "framework/device/url_text.hpp"

#include "platform/core/codec/url_escape.hpp"

namespace tv::framework {

std::string EscapeUrlText(std::string_view text) {
  const std::string escaped = platform::EscapeUrl(text);
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '+') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tv::framework
