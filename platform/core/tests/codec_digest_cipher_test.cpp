/*
 * Pins the MD5, text-to-bytes and AES-CBC helpers to fixed results. Published vectors establish
 * that the output agrees with other implementations, and round trips then cover more lengths and
 * key sizes. The last test fixes which error comes from a bad key, vector, block length or
 * padding. Expected values are written as hex and turned into bytes by a small local helper.
 */
#include <gtest/gtest.h>

#include "platform/core/codec/aes.hpp"
#include "platform/core/codec/md5.hpp"
#include "platform/core/codec/text_bytes.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// Reads two digits per byte. An odd last digit is dropped by the loop bound, so callers pass an
// even number of digits.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(CodecMd5, KnownDigests) {
  EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");
  EXPECT_EQ(Md5Hex("abc", HexCase::Lower), "900150983cd24fb0d6963f7d28e17f72");
  const Md5Digest d = Md5("abc");
  // The first and last bytes show that the raw digest has the same byte order as the hex text.
  EXPECT_EQ(d[0], 0x90);
  EXPECT_EQ(d[15], 0x72);
}

TEST(CodecMd5, CacheNamesHashTheAsciiBytesOfTheText) {
  // Characters outside 7-bit ASCII count as "?" per UTF-16 unit before hashing.
  EXPECT_EQ(AsciiBytes("http://a/é"), "http://a/?");
  // The emoji is one character but two UTF-16 units, hence two question marks.
  EXPECT_EQ(AsciiBytes("x\xF0\x9F\x98\x80y"), "x??y");
  // An invalid UTF-8 byte counts as one unit. The literal is split because "b" would otherwise be
  // read as another digit of the hex escape.
  EXPECT_EQ(AsciiBytes("a\xFF" "b"), "a?b");
  EXPECT_EQ(Md5Hex(AsciiBytes("é")), Md5Hex("?"));
}

TEST(CodecTextBytes, LowBytesAndBomDetection) {
  // Keeps the low eight bits of each UTF-16 unit and drops the rest, so the conversion loses data:
  // 20AC becomes AC.
  EXPECT_EQ(Utf16LowBytes("A\xC3\xA9\xE2\x82\xAC"), (Bytes{0x41, 0xE9, 0xAC}));  // A, é, € (U+20AC)
  EXPECT_EQ(Utf16LowBytes("\xF0\x9F\x98\x80"), (Bytes{0x3D, 0x00}));             // D83D DE00
  EXPECT_EQ(SanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");

  EXPECT_EQ(DecodeTextDetectingBom(ToBytes("\xEF\xBB\xBFhi")), "hi");
  EXPECT_EQ(DecodeTextDetectingBom(Bytes{0xFF, 0xFE, 'h', 0, 0xE9, 0}), "h\xC3\xA9");
  EXPECT_EQ(DecodeTextDetectingBom(Bytes{0xFE, 0xFF, 0, 'h', 0xD8, 0x3D, 0xDE, 0x00}), "h\xF0\x9F\x98\x80");
  // FF FE 00 00 marks UTF-32 little-endian but begins with the UTF-16 mark FF FE. The longer mark
  // must be tested first, or the text would gain NUL characters around the "h".
  EXPECT_EQ(DecodeTextDetectingBom(Bytes{0xFF, 0xFE, 0, 0, 'h', 0, 0, 0}), "h");
  EXPECT_EQ(DecodeTextDetectingBom(Bytes{0xFF, 0xFE, 0x00, 0xD8}), "\xEF\xBF\xBD");  // lone surrogate
  EXPECT_EQ(DecodeTextDetectingBom(ToBytes("plain")), "plain");
}

// Both fields are hex text. The key's length picks the variant: 32 digits give a 16-byte key, 64
// digits a 32-byte one.
struct AesVector {
  const char* key;
  const char* cipher;  // the four NIST blocks
};

// NIST SP 800-38A F.2.1 and F.2.5; the padded output adds one block.
TEST(CodecAes, NistCbcVectors) {
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  for (const AesVector& v : {AesVector{"2b7e151628aed2a6abf7158809cf4f3c",
                                       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
                             AesVector{"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                                       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"}}) {
    const Bytes key = FromHex(v.key);
    const Bytes encrypted = AesCbcEncrypt(plain, key, iv);
    // 64 bytes of plain text are already whole blocks, so padding adds a full block and the result
    // is 80 bytes. This is an ASSERT because the next check takes the first 64.
    ASSERT_EQ(encrypted.size(), plain.size() + kAesBlockSize) << v.key;
    // CBC chains forward, so the added padding block cannot change the four blocks before it.
    EXPECT_EQ(ToHex(ByteView(encrypted).first(64), HexCase::Lower), v.cipher);
    EXPECT_EQ(AesCbcDecrypt(encrypted, key, iv), plain);
  }
}

TEST(CodecAes, RoundTripsEveryLengthAndKeySize) {
  const Bytes iv(16, 7);
  for (size_t keySize : {16u, 24u, 32u}) {
    const Bytes key(keySize, 0x5A);
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
      const Bytes plain(n, 'x');
      const Bytes encrypted = AesCbcEncrypt(plain, key, iv);
      // Padding adds 1 to 16 bytes: 15 gives 16, 16 gives 32, and 100 gives 112. Empty input still
      // yields one block.
      EXPECT_EQ(encrypted.size(), (n / 16 + 1) * 16);
      EXPECT_EQ(AesCbcDecrypt(encrypted, key, iv), plain);
    }
  }
}

TEST(CodecAes, BadSizesAndDataGiveTheCipherErrors) {
  const Bytes key(16, 1), iv(16, 2);
  const char* kKey = "Specified key is not a valid size for this algorithm.";
  const char* kIv = "Specified initialization vector (IV) does not match the block size for this algorithm.";
  // The valid key sizes are 16, 24 and 32 bytes. The data and vector are well formed here, so the
  // key is the only cause of the error.
  for (size_t bad : {0u, 15u, 17u, 31u, 64u}) {
    EXPECT_THROW_KIND_MSG(AesCbcEncrypt(ToBytes("x"), Bytes(bad, 1), iv), CryptographicException, kKey);
    EXPECT_THROW_KIND_MSG(AesCbcDecrypt(Bytes(16, 0), Bytes(bad, 1), iv), CryptographicException, kKey);
  }
  // 32 is a valid key size but not a valid vector size: the vector follows the 16-byte block
  // whatever the key.
  for (size_t bad : {0u, 8u, 15u, 17u, 32u}) {
    EXPECT_THROW_KIND_MSG(AesCbcEncrypt(ToBytes("x"), key, Bytes(bad, 2)), CryptographicException, kIv);
  }
  // The key is checked before the vector.
  EXPECT_THROW_KIND_MSG(AesCbcEncrypt(ToBytes("x"), Bytes(5, 1), Bytes(5, 2)), CryptographicException, kKey);

  const Bytes encrypted = AesCbcEncrypt(ToBytes("secret text"), key, iv);
  const char* kBlock = "The input data is not a complete block.";
  // Empty input is an error too, since encryption gives at least one block.
  EXPECT_THROW_KIND_MSG(AesCbcDecrypt(Bytes{}, key, iv), CryptographicException, kBlock);
  EXPECT_THROW_KIND_MSG(AesCbcDecrypt(ByteView(encrypted).first(15), key, iv), CryptographicException, kBlock);
  const char* kPadding = "Padding is invalid and cannot be removed.";
  // A wrong key shows up only through the padding of the decrypted block. Random bytes can pass
  // that check by chance, so the fixed key and text matter here.
  EXPECT_THROW_KIND_MSG(AesCbcDecrypt(encrypted, Bytes(16, 9), iv), CryptographicException, kPadding);
  Bytes damaged = encrypted;
  // The text fits in one block, and changing a single cipher bit scrambles that whole block,
  // padding included.
  damaged.back() ^= 0x01;
  EXPECT_THROW_KIND_MSG(AesCbcDecrypt(damaged, key, iv), CryptographicException, kPadding);
}

}  // namespace
}  // namespace tv::platform
