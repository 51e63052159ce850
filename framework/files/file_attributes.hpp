// Attributes of files and folders, with the class library's values.
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

// Each member is one distinct bit, so values combine with |: ReadOnly | Directory is 1 | 16 = 17.
enum class FileAttributes : std::int32_t {
  ReadOnly = 1,
  Hidden = 2,
  System = 4,
  Directory = 16,
  Archive = 32,
  Device = 64,
  Normal = 128,
  Temporary = 256,
  SparseFile = 512,
  ReparsePoint = 1024,
  Compressed = 2048,
  Offline = 4096,
  NotContentIndexed = 8192,
  Encrypted = 16384,
};
TV_FLAGS_ENUM(FileAttributes, ReadOnly, Hidden, System, Directory, Archive, Device, Normal, Temporary, SparseFile,
              ReparsePoint, Compressed, Offline, NotContentIndexed, Encrypted)

TV_FLAG_OPERATORS(FileAttributes)
constexpr bool HasAttribute(FileAttributes value, FileAttributes flag) {
  // One shared bit is enough: asking 17 for ReadOnly | Hidden (3) gives 17 & 3 = 1, true though
  // Hidden is unset. A zero flag gives false.
  return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
}

}  // namespace tv::framework
