// Where resource files come from. The store lists every source's files once (the
// index is rebuilt when a source reports a change) and reads a file when an asset
// of it is loaded. Paths are relative, '/'-separated, with extension, as stored
// ("prefabs/Avatar.prefab.json").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // Every file, in a stable order. IOException when the source cannot be listed.
  virtual std::vector<std::string> List() const = 0;
  // The file's content; none when it is not there (any more).
  virtual std::optional<std::string> Read(const std::string& path) const = 0;
  // How errors name the file ("resources/prefabs/Avatar.prefab.json").
  virtual std::string Describe(const std::string& path) const = 0;
  // Changes whenever the listing changes, so the store knows to re-index.
  virtual std::uint64_t Version() const { return 0; }
};

// Files under a folder on disk. A folder that does not exist lists nothing.
class DirectorySource final : public ResourceSource {
 public:
  explicit DirectorySource(std::filesystem::path root);
  std::vector<std::string> List() const override;
  std::optional<std::string> Read(const std::string& path) const override;
  std::string Describe(const std::string& path) const override;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Files held in memory, for tests and generated content. Thread-safe.
class MemorySource final : public ResourceSource {
 public:
  explicit MemorySource(std::string label = "memory");
  // Adds or replaces a file.
  MemorySource& Add(std::string path, std::string content);
  bool Remove(const std::string& path);
  void Clear();

  std::vector<std::string> List() const override;
  std::optional<std::string> Read(const std::string& path) const override;
  std::string Describe(const std::string& path) const override;
  std::uint64_t Version() const override;

 private:
  std::string label_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::uint64_t version_ = 1;
};

}  // namespace tv::platform
