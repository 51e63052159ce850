/*
 * Derives the place of a downloaded file from its address, category and id, and moves it between
 * its unfinished and finished names. Nothing about the state is stored: Complete and Incomplete
 * look at the disk on each call, and the paths are built anew from the three values set at
 * construction. An object built from an empty address has no path, so asking for one throws.
 */
#include "framework/cache/cache_url.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file.hpp"
#include "framework/files/path_component.hpp"
#include "framework/io/paths/system_path.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework {
namespace {

bool AlphaNumeric(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // A directory of that name does not count, and a failed stat of whatever cause reads as absent.
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

CacheUrl::CacheUrl(std::string_view url) {
  if (url.empty()) return;
  *this = CacheUrl(url, std::string(kInternalCategory), GetId(url));
}

CacheUrl::CacheUrl(std::string_view url, std::string category, std::string id) {
  if (url.empty()) return;
  if (!AlphaNumeric(category) || !AlphaNumeric(id)) {
    throw ArgumentException("Parameters 'category' and 'id' must be alpha-numeric strings");
  }
  uri_.emplace(url);
  category_ = std::move(category);
  id_ = std::move(id);
}

std::string CacheUrl::Url() const { return uri_ ? uri_->AbsoluteUri() : std::string(); }

std::string CacheUrl::Extension() const {
  if (!uri_) return {};
  const std::string local = uri_->LocalPath();
  // Only the last segment is searched, so the dot in "/v1.2/clip" gives no extension, while
  // "/a/clip.part.mp4" gives ".mp4".
  const std::string name = local.substr(local.find_last_of('/') == std::string::npos ? 0 : local.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  const std::string extension = name.substr(dot + 1);
  return IsSafeExtension(extension) ? "." + extension : std::string();
}

std::string CacheUrl::Path() const {
  if (!uri_) throw InvalidOperationException("CacheUrl is empty");
  // The application's persistent folder: the parent of its "Data" folder.
  SystemPath folder = SystemPath::PersistentDataPath().GetDirectory();
  folder = AppendPathComponent(AppendPathComponent(AppendPathComponent(folder, "Tarvolin"), "CacheUrl"), category_);
  return (std::filesystem::path(folder.pathString()) / (id_ + Extension())).string();
}

std::string CacheUrl::FileUrl() const { return platform::Uri(Path()).AbsoluteUri(); }

bool CacheUrl::Complete() const { return FileExists(Path()); }

bool CacheUrl::Incomplete() const { return FileExists(DownloadPath()); }

bool CacheUrl::MarkComplete() const {
  try {
    // True here means only that nothing is left to rename, not that the finished file exists. The
    // check is inside the try, so an empty object gives false.
    if (!Incomplete()) return true;
    File::Move(SystemPath(DownloadPath()), SystemPath(Path()));
    return true;
  } catch (...) {
    return false;
  }
}

bool CacheUrl::ClearIncomplete() const {
  try {
    if (!Incomplete()) return true;
    File::Delete(SystemPath(DownloadPath()));
    return true;
  } catch (...) {
    return false;
  }
}

// Without an extension the name is the bare digest, which passes the alpha-numeric check on ids.
std::string CacheUrl::GetId(std::string_view url) { return CacheManager::GetFilename(url); }

}  // namespace tv::framework
