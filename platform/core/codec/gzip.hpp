// gzip streams (RFC 1952) over zlib.
#pragma once

#include <cstddef>

#include "platform/core/codec/bytes.hpp"

namespace tv::platform {

// The class library's compression levels; Optimal is its default.
enum class CompressionLevel { Optimal, Fastest, NoCompression, SmallestSize };

Bytes GzipCompress(ByteView bytes, CompressionLevel level = CompressionLevel::Optimal);

inline constexpr std::size_t kGzipDefaultMaxOutput = std::size_t{256} << 20;

// Decompresses one or more concatenated gzip members; empty input gives empty
// output. Corrupt data raises tv::InvalidDataException:
//   "Found invalid data while decoding."               (bad header, data or checksum)
//   "The compressed data ends before the end of the stream."
//   "The decompressed data is larger than the allowed size." (more than maxOutput bytes)
Bytes GzipDecompress(ByteView bytes, std::size_t maxOutput = kGzipDefaultMaxOutput);

}  // namespace tv::platform
