// AES in CBC mode with PKCS#7 padding, key and initialisation vector given by
// the caller. The system keeps no key of its own.
#pragma once

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

// key: 16, 24 or 32 bytes; iv: 16 bytes. Failures raise tv::CryptographicException:
//   "Specified key is not a valid size for this algorithm."
//   "Specified initialization vector (IV) does not match the block size for this algorithm."
// and, when decrypting,
//   "The input data is not a complete block."   (length not a positive multiple of 16)
//   "Padding is invalid and cannot be removed." (wrong key or vector, damaged data)
Bytes AesCbcEncrypt(ByteView plain, ByteView key, ByteView iv);
Bytes AesCbcDecrypt(ByteView encrypted, ByteView key, ByteView iv);

inline constexpr std::size_t kAesBlockSize = 16;

}  // namespace tv::platform
