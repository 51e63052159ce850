/*
 * Encrypts and decrypts whole buffers through OpenSSL's AES-CBC. Both public functions share Run,
 * which checks the sizes, feeds the input in pieces and lets the final call add or strip the
 * padding. Failures leave as CryptographicException, and the context's owner frees it on those
 * paths too.
 */
#include "platform/core/codec/aes.hpp"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const noexcept { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

const EVP_CIPHER* CipherFor(ByteView key, ByteView iv) {
  const EVP_CIPHER* cipher = nullptr;
  switch (key.size()) {
    case 16: cipher = EVP_aes_128_cbc(); break;
    case 24: cipher = EVP_aes_192_cbc(); break;
    case 32: cipher = EVP_aes_256_cbc(); break;
    default: throw CryptographicException("Specified key is not a valid size for this algorithm.");
  }
  if (iv.size() != kAesBlockSize) {
    throw CryptographicException(
        "Specified initialization vector (IV) does not match the block size for this algorithm.");
  }
  return cipher;
}

Bytes Run(ByteView input, ByteView key, ByteView iv, bool encrypt) {
  // Sizes are checked first because the library takes bare pointers and reads as many bytes as the
  // cipher needs.
  const EVP_CIPHER* cipher = CipherFor(key, iv);
  // Empty input is refused only for decryption; encrypting it gives one block of padding.
  if (!encrypt && (input.empty() || input.size() % kAesBlockSize != 0)) {
    throw CryptographicException("The input data is not a complete block.");
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    throw CryptographicException("The cipher could not be initialised.");
  }
  // Padding adds 1 to 16 bytes, so the output needs up to one more block: 5 bytes encrypt to 16,
  // and 16 bytes to 32.
  Bytes out(input.size() + kAesBlockSize);
  size_t written = 0;
  // The library counts in int; feed large inputs in block-aligned pieces.
  constexpr size_t kPiece = (INT_MAX / 2) & ~(kAesBlockSize - 1);
  for (size_t at = 0; at < input.size(); at += kPiece) {
    const size_t n = std::min(kPiece, input.size() - at);
    int len = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data() + written, &len, input.data() + at, static_cast<int>(n)) != 1) {
      throw CryptographicException("The cipher could not process the data.");
    }
    // len can differ from n: when decrypting, the library holds back the last block until the
    // final call, so output is counted separately from input.
    written += static_cast<size_t>(len);
  }
  int len = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &len) != 1) {
    // Only decryption can fail here: the last block's padding did not check out.
    throw CryptographicException("Padding is invalid and cannot be removed.");
  }
  written += static_cast<size_t>(len);
  out.resize(written);
  return out;
}

}  // namespace

Bytes AesCbcEncrypt(ByteView plain, ByteView key, ByteView iv) { return Run(plain, key, iv, true); }
Bytes AesCbcDecrypt(ByteView encrypted, ByteView key, ByteView iv) { return Run(encrypted, key, iv, false); }

}  // namespace tv::platform
