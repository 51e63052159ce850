// The engine's URL escaping, used for file URLs and mail links. Callers turn
// "+" into "%20" afterwards, which keeps real plus signs because those are
// escaped as "%2B" here.
#pragma once

#include <string>
#include <string_view>

namespace tv::platform {

// UTF-8 bytes percent-encoded with upper-case hex; a space becomes "+".
// Kept as they are: ASCII letters and digits and - _ . ~ * ( ).
std::string EscapeUrl(std::string_view text);

// The reverse: "+" becomes a space and each "%" with two hex digits its byte;
// a "%" without them stays. Malformed UTF-8 in the result becomes U+FFFD.
std::string UnescapeUrl(std::string_view text);

// Helpers shared with the URI escaping.
namespace url_detail {
bool IsHexDigit(char c) noexcept;
int HexValue(char c) noexcept;
// Appends "%XX" for the byte, upper-case hex.
void AppendPercent(std::string& out, unsigned char byte);
}  // namespace url_detail

}  // namespace tv::platform
