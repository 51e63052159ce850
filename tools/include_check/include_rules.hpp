// The include-direction rule the build enforces: a source file may include
// only its own layer and the layers its library links, never a later layer;
// inside a layer with a folder order, a folder includes only its own rank and
// the ranks below it. The rules come from a map the build writes, so they
// follow the targets' real link lines.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tv::tools {

struct IncludeRules {
  // Layer folders, lowest first ("platform/core", ..., "ui", "ui/populators", ...).
  std::vector<std::string> order;
  // For each layer, and for each layer's tests ("<layer>/tests"), the layers it may include.
  std::map<std::string, std::set<std::string>> allowed;
  // Inside a layer: folder -> rank; folders of one rank may include one another.
  std::map<std::string, std::map<std::string, int>> folderRanks;

  // Parses the map the build writes; throws std::runtime_error naming the bad line.
  static IncludeRules Parse(const std::string& text);
};

struct Violation {
  std::string file;  // relative to the root, with '/'
  int line = 0;
  std::string included;
  std::string reason;

  std::string ToString() const;
};

// The unit a repository-relative path belongs to: a layer, or "<layer>/tests";
// empty when it lies outside every layer. "bench" is its own unit.
std::string UnitOf(const IncludeRules& rules, const std::string& path);

// Checks one file's text; `path` is relative to the root.
std::vector<Violation> CheckFile(const IncludeRules& rules, const std::string& path, const std::string& text);

// Checks every C++ source under the layer folders of `root`.
std::vector<Violation> CheckTree(const IncludeRules& rules, const std::filesystem::path& root);

}  // namespace tv::tools
