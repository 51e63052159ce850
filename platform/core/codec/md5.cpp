#include "platform/core/codec/md5.hpp"

#include <openssl/evp.h>

#include "platform/core/errors.hpp"

namespace tv::platform {

Md5Digest Md5(ByteView bytes) {
  Md5Digest digest{};
  unsigned int size = 0;
  // One-shot digest; fails only when the library itself cannot run MD5.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    throw CryptographicException("MD5 digest is not available.");
  }
  return digest;
}

std::string Md5Hex(ByteView bytes, HexCase hexCase) { return ToHex(Md5(bytes), hexCase); }

}  // namespace tv::platform
