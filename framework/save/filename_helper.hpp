// File URLs of local paths: "file://" then "/" and each non-empty component,
// URL-escaped with a space as "%20" ("/data/My Files/a.png" gives
// "file:///data/My%20Files/a.png").
#pragma once

#include <span>
#include <string>

#include "framework/io/paths/system_path.hpp"

namespace tv::framework {

class FilenameHelper {
 public:
  FilenameHelper() = delete;

  static std::string GetFileUrl(const SystemPath& path) { return GetFileUrl(path.Split()); }
  // The URL of a path given by its components; empty components add nothing.
  static std::string GetFileUrl(std::span<const std::string> components);
};

}  // namespace tv::framework
