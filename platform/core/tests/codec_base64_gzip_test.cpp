/*
 * Checks the Base64 and gzip codecs in both directions: known or generated bytes are encoded,
 * decoded and compared, then malformed input is fed to the decoders. Failures are matched on
 * exception type and exact message, so the wording is part of the contract. The gzip tests build
 * their broken inputs by altering one good stream, which keeps each failure tied to a single
 * change.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/core/codec/base64.hpp"
#include "platform/core/codec/gzip.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// One message serves every kind of malformed Base64 in these tests, whether the fault is a
// character, the length or the padding.
constexpr const char* kBadBase64 =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
    "characters, or an illegal character among the padding characters.";

// Lengths 0 to 6 cover each remainder modulo 3: one byte left over gives "==", two give "=", none
// gives no padding.
TEST(CodecBase64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(ToText(Base64Decode(encoded)), plain) << encoded;
  }
}

TEST(CodecBase64, AllByteValuesRoundTripWithoutLineBreaks) {
  Bytes all(256 * 3);
  // 7 shares no factor with 256, so the 768 bytes hold each value exactly three times. They encode
  // to 768 / 3 * 4 = 1024 characters.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7);
  const std::string text = Base64Encode(all);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.size(), all.size() / 3 * 4);
  EXPECT_EQ(Base64Decode(text), all);
  // The last two alphabet symbols, 62 and 63, alternate here: 111110 111111 111110 111111 regroups
  // into FB FF BF.
  EXPECT_EQ(Base64Decode("+/+/"), (Bytes{0xFB, 0xFF, 0xBF}));
}

TEST(CodecBase64, WhiteSpaceIsSkippedAnywhere) {
  EXPECT_EQ(ToText(Base64Decode(" Zm9v\r\nYmFy\t")), "foobar");
  // White space may even split the padding, so it has to be dropped before the "=" signs are
  // counted.
  EXPECT_EQ(ToText(Base64Decode("Zg= =")), "f");
  EXPECT_EQ(ToText(Base64Decode("Z g = = \n")), "f");
  EXPECT_TRUE(Base64Decode(" \r\n\t").empty());
}

TEST(CodecBase64, MalformedTextIsAFormatError) {
  // Includes missing and surplus padding, data after padding, and the URL alphabet's "-" and "_".
  // The explicit length 4 keeps the NUL inside the view, and \x0B shows that a vertical tab is not
  // skipped as white space.
  const std::string_view cases[] = {
      "Zg=", "Zg", "Z", "Z===", "====", "Zg==Zg==", "Zm9v!", "Zm=9", "Zm9v=", "-_8=", "Zé==",
      std::string_view("Zg=\0", 4), "Zm9v\x0B", "Zm\xFF" "9", "A=B=", "Zg==="};
  for (std::string_view text : cases) {
    EXPECT_THROW_KIND_MSG(Base64Decode(text), FormatException, kBadBase64);
    EXPECT_FALSE(TryBase64Decode(text).has_value()) << text;
  }
}

// Uses the values 0 to 15, about four bits of information per byte. The same size and seed give
// the same bytes on each run.
Bytes Sample(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng() % 16);  // compressible but not trivial
  return out;
}

TEST(CodecGzip, RoundTripsAndWritesAGzipHeader) {
  for (size_t n : {0u, 1u, 1000u, 200000u}) {
    const Bytes plain = Sample(n, static_cast<uint32_t>(n));
    for (auto level : {CompressionLevel::Optimal, CompressionLevel::Fastest, CompressionLevel::NoCompression,
                       CompressionLevel::SmallestSize}) {
      const Bytes packed = GzipCompress(plain, level);
      // A gzip member has a 10-byte header and an 8-byte trailer, so even empty input packs to at
      // least 18 bytes.
      ASSERT_GE(packed.size(), 18u);
      EXPECT_EQ(packed[0], 0x1F);
      EXPECT_EQ(packed[1], 0x8B);
      EXPECT_EQ(packed[2], 8);  // deflate
      EXPECT_EQ(GzipDecompress(packed), plain) << n;
    }
  }
  const Bytes text = ToBytes(std::string(10000, 'a'));
  EXPECT_LT(GzipCompress(text).size(), 100u);
}

TEST(CodecGzip, ConcatenatedMembersAndEmptyInput) {
  Bytes joined = GzipCompress(ToBytes("abc"));
  const Bytes second = GzipCompress(ToBytes("def"));
  joined.insert(joined.end(), second.begin(), second.end());
  EXPECT_EQ(ToText(GzipDecompress(joined)), "abcdef");
  // No bytes at all counts as zero members and gives empty output, not a truncation error.
  EXPECT_TRUE(GzipDecompress(Bytes{}).empty());
}

TEST(CodecGzip, CorruptInputIsInvalidData) {
  const Bytes good = GzipCompress(Sample(5000, 3));
  const char* kInvalid = "Found invalid data while decoding.";
  const char* kTruncated = "The compressed data ends before the end of the stream.";

  Bytes badCrc = good;
  // The trailer ends with a 4-byte checksum and a 4-byte length, so the sixth byte from the end
  // lies in the checksum.
  badCrc[badCrc.size() - 6] ^= 0xFF;
  Bytes badMagic = good;
  badMagic[0] = 0x1E;
  Bytes trailing = good;
  trailing.push_back(0x42);
  const std::pair<Bytes, const char*> cases[] = {
      {badCrc, kInvalid},
      {badMagic, kInvalid},
      {ToBytes("plain text, not gzip"), kInvalid},
      {Bytes{0x1F}, kTruncated},
      {Bytes(good.begin(), good.begin() + 10), kTruncated},
      {Bytes(good.begin(), good.end() - 1), kTruncated},
      {trailing, kTruncated},  // a second member that never completes
  };
  for (const auto& [data, message] : cases) {
    EXPECT_THROW_KIND_MSG(GzipDecompress(data), InvalidDataException, message);
  }
  // Ten stray bytes are enough for a full member header, so they are judged invalid, whereas the
  // single stray byte above is reported as truncated.
  Bytes garbageMember = good;
  for (uint8_t b : {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}) garbageMember.push_back(b);
  EXPECT_THROW_KIND_MSG(GzipDecompress(garbageMember), InvalidDataException, kInvalid);
}

TEST(CodecGzip, OutputLimitStopsExpansion) {
  const Bytes bomb = GzipCompress(Bytes(1 << 20, 0));
  // The limit is inclusive: 1048576 bytes pass with a limit of 1048576 and fail with 1048575.
  EXPECT_EQ(GzipDecompress(bomb, 1 << 20).size(), size_t{1} << 20);
  EXPECT_THROW_KIND_MSG(GzipDecompress(bomb, (1 << 20) - 1), InvalidDataException,
                        "The decompressed data is larger than the allowed size.");
}

}  // namespace
}  // namespace tv::platform
