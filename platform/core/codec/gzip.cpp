/*
 * Packs bytes into a single gzip stream and unpacks streams of one or more members, using zlib.
 * Both directions run a loop around a z_stream: Feed hands over the next slice of input once the
 * previous one is used up, and the fed counter tells the loop when the input is exhausted.
 * Compression writes straight into the result, while decompression goes through a stack buffer so
 * that the size limit is checked before the result grows.
 */
#include "platform/core/codec/gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // largest window, gzip wrapper
constexpr int kMemLevel = 8;

int ZlibLevel(CompressionLevel level) {
  switch (level) {
    case CompressionLevel::Fastest: return 1;
    case CompressionLevel::NoCompression: return 0;
    case CompressionLevel::SmallestSize: return 9;
    case CompressionLevel::Optimal: break;
  }
  return 6;
}

// Feeds at most what zlib's 32-bit counters hold.
void Feed(z_stream& zs, ByteView bytes, size_t& fed) {
  // Call this with avail_in at 0, since it replaces the current slice. Of 5368709120 bytes, the
  // first call passes 4294967295 and the second 1073741825.
  const size_t n = std::min<size_t>(bytes.size() - fed, UINT_MAX);
  zs.next_in = const_cast<Bytef*>(bytes.data() + fed);
  zs.avail_in = static_cast<uInt>(n);
  fed += n;
}

[[noreturn]] void Invalid() { throw InvalidDataException("Found invalid data while decoding."); }

}  // namespace

Bytes GzipCompress(ByteView bytes, CompressionLevel level) {
  z_stream zs{};
  if (deflateInit2(&zs, ZlibLevel(level), Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  Bytes out(deflateBound(&zs, static_cast<uLong>(bytes.size())));
  size_t fed = 0, written = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (zs.avail_in == 0 && fed < bytes.size()) Feed(zs, bytes, fed);
    // Keeps avail_out above zero, so deflate can make progress. The resize may move the buffer,
    // which is why next_out is set again below.
    if (out.size() - written < 64) out.resize(out.size() * 2 + 64);
    const size_t room = std::min<size_t>(out.size() - written, UINT_MAX);
    zs.next_out = out.data() + written;
    zs.avail_out = static_cast<uInt>(room);
    // Z_FINISH may start only once the last slice is handed over. Empty input gets it at once and
    // still yields a complete gzip stream.
    rc = deflate(&zs, fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    written += room - zs.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&zs);
      throw std::bad_alloc();
    }
  }
  deflateEnd(&zs);
  out.resize(written);
  return out;
}

Bytes GzipDecompress(ByteView bytes, size_t maxOutput) {
  Bytes out;
  if (bytes.empty()) return out;
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
  struct Guard {
    z_stream* zs;
    ~Guard() { inflateEnd(zs); }
  } guard{&zs};

  unsigned char buffer[16384];
  size_t fed = 0;
  for (;;) {
    if (zs.avail_in == 0) {
      if (fed == bytes.size()) {
        throw InvalidDataException("The compressed data ends before the end of the stream.");
      }
      Feed(zs, bytes, fed);
    }
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - zs.avail_out;
    // out never exceeds maxOutput, so the subtraction cannot wrap. With a limit of 20000, a first
    // block of 16384 leaves room for 3616.
    if (produced > maxOutput - out.size()) {
      throw InvalidDataException("The decompressed data is larger than the allowed size.");
    }
    out.insert(out.end(), buffer, buffer + produced);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0 && fed == bytes.size()) return out;
      // Another member follows.
      if (inflateReset(&zs) != Z_OK) Invalid();
      continue;
    }
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc != Z_OK && rc != Z_BUF_ERROR) Invalid();  // data, dictionary or stream errors
  }
}

}  // namespace tv::platform
