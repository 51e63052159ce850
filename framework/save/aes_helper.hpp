// Text encryption with AES (CBC mode, PKCS#7 padding, 128-bit blocks). The
// caller supplies the key (16, 24 or 32 bytes) and the initialisation vector
// (16 bytes): the program keeps none of its own.
//
// A missing (empty) argument is an ArgumentNullException naming it
// ("plainText", "encryptedBytes", "key", "initialisationVector"); a key or
// vector of the wrong size, and bytes that do not decrypt, are the cipher's
// CryptographicException.
#pragma once

#include <string>
#include <string_view>

#include "framework/save/base64_string.hpp"
#include "platform/core/codec/bytes.hpp"

namespace tv::framework {

class AesHelper {
 public:
  AesHelper() = delete;

  // Encrypts the text's UTF-8 bytes (no byte-order mark).
  static platform::Bytes EncryptStringToBytes(std::string_view plainText, platform::ByteView key,
                                              platform::ByteView initialisationVector);
  // The plain bytes read as UTF-8; a leading byte-order mark selects the encoding and is dropped.
  static std::string DecryptStringFromBytes(platform::ByteView encryptedBytes, platform::ByteView key,
                                            platform::ByteView initialisationVector);

  static Base64String EncryptStringToBase64(std::string_view plainText, platform::ByteView key,
                                            platform::ByteView initialisationVector);
  // FormatException when the text is not Base64.
  static std::string DecryptStringFromBase64(const Base64String& base64String, platform::ByteView key,
                                             platform::ByteView initialisationVector);
};

}  // namespace tv::framework
