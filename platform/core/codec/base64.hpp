// Base64, standard alphabet with "=" padding and no line breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

std::string Base64Encode(ByteView bytes);
inline std::string Base64Encode(std::string_view bytes) { return Base64Encode(AsBytes(bytes)); }

// Decodes as the class library does: blanks, tabs and line breaks anywhere are
// skipped; at most two "=" and only at the end. Malformed text raises
// tv::FormatException("The input is not a valid Base-64 string as it contains a
// non-base 64 character, more than two padding characters, or an illegal
// character among the padding characters.").
Bytes Base64Decode(std::string_view text);
// The same without the exception: nothing for malformed text.
std::optional<Bytes> TryBase64Decode(std::string_view text);

}  // namespace tv::platform
