// Conversions between UTF-8 text and the byte forms the class library's
// encodings produce. Text is UTF-8 here; the original measured it in UTF-16
// code units, which is what the one-byte-per-unit forms below follow.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"
#include "platform/core/text/utf16.hpp"  // SanitizeUtf8

namespace tv::platform {

// One byte per UTF-16 code unit: the unit itself when it is 7-bit ASCII, "?"
// otherwise (a character outside the basic plane gives "??"). Malformed UTF-8
// bytes count as one unknown unit each.
std::string AsciiBytes(std::string_view utf8);

// One byte per UTF-16 code unit: the unit's low eight bits.
Bytes Utf16LowBytes(std::string_view utf8);

// Text of bytes read as a stream reader does: a leading byte-order mark
// (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) selects the encoding and is dropped,
// otherwise UTF-8. Malformed input gives U+FFFD, never an error.
std::string DecodeTextDetectingBom(ByteView bytes);

}  // namespace tv::platform
