// Folders in the file layer: existence, creation, deletion, listing with
// wildcard patterns, and a folder's attributes. Listings are sorted by path.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/files/file_attributes.hpp"
#include "framework/io/paths/system_path.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class Directory {
  TV_REFLECTABLE(Directory);

 public:
  // Values of their own (not the class library's); mapped by meaning.
  enum class SearchOption : std::int32_t { AllDirectories = 0, TopDirectoryOnly = 1 };
  TV_NESTED_ENUM(SearchOption, AllDirectories, TopDirectoryOnly)

  Directory() = delete;

  static bool Exists(const SystemPath& path);
  // Creates the folder when it does not exist.
  static void EnsureExists(const SystemPath& path);
  // Creates the folder with every missing parent; no error when it exists.
  static void CreateDirectory(const SystemPath& path);
  // An empty folder (IOException "Directory not empty : '<path>'" otherwise),
  // or with all its content when `recursive`; a missing folder is the
  // platform's not-found error.
  static void Delete(const SystemPath& path);
  static void Delete(const SystemPath& path, bool recursive);

  // The entries directly inside.
  static std::vector<SystemPath> GetDirectories(const SystemPath& path);
  static std::vector<SystemPath> GetFiles(const SystemPath& path);
  // The entries whose names match the wildcard pattern ('*' any run, '?' one
  // character), in the whole tree or the top folder only. Another option value
  // is InvalidOperationException "Unexpected search option".
  static std::vector<SystemPath> GetDirectories(const SystemPath& path, std::string_view searchPattern,
                                                SearchOption searchOption);
  static std::vector<SystemPath> GetFiles(const SystemPath& path, std::string_view searchPattern,
                                          SearchOption searchOption);
};

// The system's description of one folder.
class DirectoryInfo {
  TV_REFLECTABLE(DirectoryInfo);

 public:
  explicit DirectoryInfo(SystemPath path) : path_(std::move(path)) {}

  const SystemPath& path() const { return path_; }
  bool Exists() const;
  // As File's attributes; a missing folder is the platform's not-found error.
  FileAttributes Attributes() const;
  void SetAttributes(FileAttributes attributes);

 private:
  SystemPath path_;
};

}  // namespace tv::framework
