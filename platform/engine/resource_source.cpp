/*
 * Implements two places to read resource files from: a folder on disk and a map in memory. List
 * gives the relative paths that Read and Describe accept. The memory source guards its map and
 * version with one mutex and raises the version on changes, which tells a reader that an earlier
 * listing is out of date.
 */
#include "platform/engine/resource_source.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/errors.hpp"

namespace tv::platform {

DirectorySource::DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<std::string> DirectorySource::List() const {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overload makes a missing root an empty listing instead of an exception.
  if (!std::filesystem::is_directory(root_, ec)) return out;
  std::filesystem::recursive_directory_iterator it(root_, std::filesystem::directory_options::skip_permission_denied,
                                                   ec);
  if (ec) throw IOException("Cannot list the resource folder '" + root_.string() + "': " + ec.message());
  for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) throw IOException("Cannot list the resource folder '" + root_.string() + "': " + ec.message());
    if (!it->is_regular_file(ec)) continue;
    // With root "resources", the file resources/prefabs/A.prefab.json is listed as
    // "prefabs/A.prefab.json", with '/' on every platform.
    out.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
  }
  // Directory iteration has no specified order; sorting makes the listing stable.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> DirectorySource::Read(const std::string& path) const {
  std::ifstream in(root_ / path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw IOException("Cannot read '" + Describe(path) + "'.");
  return content.str();
}

std::string DirectorySource::Describe(const std::string& path) const { return (root_ / path).generic_string(); }

MemorySource::MemorySource(std::string label) : label_(std::move(label)) {}

MemorySource& MemorySource::Add(std::string path, std::string content) {
  std::lock_guard lock(mutex_);
  files_[std::move(path)] = std::move(content);
  // Raised for a replaced file too, although the list of paths is then the same.
  ++version_;
  return *this;
}

bool MemorySource::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Removing an unknown path leaves the version alone, so it causes no re-indexing.
  if (!files_.erase(path)) return false;
  ++version_;
  return true;
}

void MemorySource::Clear() {
  std::lock_guard lock(mutex_);
  files_.clear();
  ++version_;
}

std::vector<std::string> MemorySource::List() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(files_.size());
  for (const auto& [path, content] : files_) out.push_back(path);
  return out;
}

std::optional<std::string> MemorySource::Read(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  // Returns a copy made under the lock, so a later Remove or Clear cannot affect it.
  return it->second;
}

std::string MemorySource::Describe(const std::string& path) const { return path; }

std::uint64_t MemorySource::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace tv::platform
