// Bounded randomized runs over the decoders with fixed seeds: hostile input
// must give the documented error kind or a value, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/codec/aes.hpp"
#include "platform/core/codec/base64.hpp"
#include "platform/core/codec/gzip.hpp"
#include "platform/core/codec/text_bytes.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/codec/url_escape.hpp"
#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

// Returns 0 to maxLength characters. About one in eight is an arbitrary byte, NUL and invalid
// UTF-8 included; the others come from the alphabet, which must not be empty because its size is a
// divisor.
std::string RandomText(std::mt19937& rng, std::string_view alphabet, size_t maxLength) {
  std::string s(rng() % (maxLength + 1), ' ');
  for (char& c : s) c = (rng() % 8 == 0) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
  return s;
}

TEST(CodecFuzz, Base64DecodeAndRoundTrip) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng, "ABCxyz019+/= \n", 24);
    // Either a value or a FormatException is accepted. Any other exception leaves the block and
    // fails the test.
    try {
      const Bytes bytes = Base64Decode(text);
      EXPECT_LE(bytes.size(), text.size());
    } catch (const FormatException&) {
    }
    // The raw bytes need not be text, so this half checks that encoding keeps arbitrary data
    // intact.
    const Bytes raw = ToBytes(RandomText(rng, "ab", 40));
    EXPECT_EQ(Base64Decode(Base64Encode(raw)), raw);
  }
}

TEST(CodecFuzz, GzipMutations) {
  std::mt19937 rng(12);
  const Bytes plain = ToBytes(RandomText(rng, "the quick brown fox ", 4000));
  const Bytes good = GzipCompress(plain);
  int failures = 0;
  for (int i = 0; i < 1500; ++i) {
    Bytes data = good;
    // One to four bytes are overwritten, and about a quarter of the streams are then cut short,
    // possibly to nothing.
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) data[rng() % data.size()] = static_cast<uint8_t>(rng());
    if (rng() % 4 == 0) data.resize(rng() % data.size());
    try {
      (void)GzipDecompress(data, 1 << 16);
    } catch (const InvalidDataException&) {
      ++failures;
    }
  }
  // The bound is below 1500 because an edit can write back the same value or hit a header byte,
  // such as the timestamp, that the checksum does not cover.
  EXPECT_GT(failures, 1000);  // the checksum catches nearly every change
}

TEST(CodecFuzz, AesDecryptOfRandomData) {
  std::mt19937 rng(13);
  const Bytes key(16, 3), iv(16, 4);
  for (int i = 0; i < 1000; ++i) {
    // Lengths are 0 to 4 blocks, with one extra byte about one time in eight. Most runs thus have
    // whole blocks and get past the length check to the padding.
    Bytes data((rng() % 5) * 16 + (rng() % 8 == 0 ? 1 : 0));
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    try {
      const Bytes plain = AesCbcDecrypt(data, key, iv);
      // Strictly smaller, because successful decryption removes at least one padding byte.
      EXPECT_LT(plain.size(), data.size());
    } catch (const CryptographicException&) {
    }
  }
}

TEST(CodecFuzz, UriParseIsTotalAndCanonicalFormIsStable) {
  std::mt19937 rng(14);
  // Random text alone would seldom form a URI, so a prefix steers it towards web, file, local path
  // and custom scheme parsing.
  const std::string_view prefixes[] = {"http://", "https://", "file://", "/", "x-app:", "ftp://u@", ""};
  int parsed = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text =
        std::string(prefixes[rng() % std::size(prefixes)]) + RandomText(rng, "aZ09.-_~:/?#[]@!$&'()*+,;=% \\\"{}", 30);
    try {
      const Uri uri(text);
      ++parsed;
      SCOPED_TRACE(text);
      EXPECT_EQ(Uri(uri.AbsoluteUri()).AbsoluteUri(), uri.AbsoluteUri());
      (void)uri.LocalPath();
    } catch (const UriFormatException&) {
    }
  }
  // Guards against a parser that rejects nearly everything, which would leave the checks in the
  // loop unused.
  EXPECT_GT(parsed, 1000);
}

TEST(CodecFuzz, EscapesRoundTripValidText) {
  std::mt19937 rng(15);
  for (int i = 0; i < 3000; ++i) {
    // Invalid bytes would come back from unescaping as replacement characters, so the text is made
    // valid first. The alphabet holds the two bytes of "é" separately and often produces broken
    // sequences.
    const std::string text = SanitizeUtf8(RandomText(rng, "a +%/\xC3\xA9~", 20));
    EXPECT_EQ(UnescapeUrl(EscapeUrl(text)), text);
    EXPECT_EQ(Uri::UnescapeDataString(Uri::EscapeDataString(text)), text);
    (void)Uri::UnescapeDataString(RandomText(rng, "%AF0z", 12));
    (void)DecodeTextDetectingBom(ToBytes(RandomText(rng, "\xFF\xFE\x00a", 9)));
  }
}

}  // namespace
}  // namespace tv::platform
