/*
 * Checks arguments, converts between text and bytes, and leaves the cipher work to the platform's
 * AES-CBC functions. The Base64 pair wraps the byte pair, so both forms share the same checks and
 * text handling.
 */
#include "framework/save/aes_helper.hpp"

#include "platform/core/codec/aes.hpp"
#include "platform/core/codec/text_bytes.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {
namespace {

void Require(bool present, const char* name) {
  if (!present) throw ArgumentNullException(name);
}

void RequireKeys(platform::ByteView key, platform::ByteView initialisationVector) {
  Require(!key.empty(), "key");
  Require(!initialisationVector.empty(), "initialisationVector");
}

}  // namespace

platform::Bytes AesHelper::EncryptStringToBytes(std::string_view plainText, platform::ByteView key,
                                                platform::ByteView initialisationVector) {
  // Empty text counts as missing, so it cannot be encrypted. Padding makes 5 bytes of text into 16
  // bytes of output, and 16 bytes into 32.
  Require(!plainText.empty(), "plainText");
  RequireKeys(key, initialisationVector);
  // Ill-formed UTF-8 is encoded as the replacement character, as an encoder does.
  if (!platform::IsValidUtf8(plainText)) {
    // The cleaned copy must live until the cipher has read its bytes. Decrypting later yields the
    // replacement characters, not the original ill-formed bytes.
    const std::string clean = platform::SanitizeUtf8(plainText);
    return platform::AesCbcEncrypt(platform::AsBytes(clean), key, initialisationVector);
  }
  return platform::AesCbcEncrypt(platform::AsBytes(plainText), key, initialisationVector);
}

std::string AesHelper::DecryptStringFromBytes(platform::ByteView encryptedBytes, platform::ByteView key,
                                              platform::ByteView initialisationVector) {
  Require(!encryptedBytes.empty(), "encryptedBytes");
  RequireKeys(key, initialisationVector);
  return platform::DecodeTextDetectingBom(platform::AesCbcDecrypt(encryptedBytes, key, initialisationVector));
}

Base64String AesHelper::EncryptStringToBase64(std::string_view plainText, platform::ByteView key,
                                              platform::ByteView initialisationVector) {
  return Base64String(EncryptStringToBytes(plainText, key, initialisationVector));
}

std::string AesHelper::DecryptStringFromBase64(const Base64String& base64String, platform::ByteView key,
                                               platform::ByteView initialisationVector) {
  // Decoding comes before the key checks, so a default Base64String fails with "s" even when the
  // key is also empty.
  return DecryptStringFromBytes(base64String.ToBytes(), key, initialisationVector);
}

}  // namespace tv::framework
