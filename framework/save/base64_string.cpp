/*
 * Encodes bytes to Base64 on construction and decodes them on request, with the text field
 * reflected.
 */
#include "framework/save/base64_string.hpp"

#include "platform/core/codec/base64.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(Base64String, void, "Tarvolin", TV_STRUCT)
  TV_FIELD(text)
TV_TYPE_END

Base64String::Base64String(platform::ByteView bytes) : text(platform::Base64Encode(bytes)) {}

platform::Bytes Base64String::ToBytes() const {
  // Only an unset text is rejected here; an empty one goes to the decoder.
  if (!text) throw ArgumentNullException("s");
  return platform::Base64Decode(*text);
}

}  // namespace tv::framework
