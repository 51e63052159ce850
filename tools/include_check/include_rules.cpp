/*
 * Turns the map text into rules, assigns paths to units by folder prefix, and judges quoted
 * includes by the units at both ends. CheckTree gathers the files and hands each one's text to
 * CheckFile, which asks UnitOf where the file and its targets belong and FolderOf for the ranks
 * inside one layer. Paths are compared as plain strings, so they must be relative to the root and
 * use '/', the form Normalise gives. A bad map throws, while broken rules come back as a list of
 * violations.
 */
#include "tools/include_check/include_rules.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tv::tools {
namespace {

// The '/' test keeps folder "mid" from claiming "middle/a.cpp". A path equal to the folder does
// not count, so after a match there is always text beyond the slash.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The longest match wins, so "top/sub/s.cpp" belongs to "top/sub" and not to "top", wherever the
// two stand in the order.
std::string LayerOf(const IncludeRules& rules, const std::string& path) {
  std::string best;
  for (const std::string& layer : rules.order)
    if (StartsWithFolder(path, layer) && layer.size() > best.size()) best = layer;
  return best;
}

int IndexOf(const IncludeRules& rules, const std::string& layer) {
  auto it = std::find(rules.order.begin(), rules.order.end(), layer);
  return it == rules.order.end() ? -1 : static_cast<int>(it - rules.order.begin());
}

// The listed folder of `layer` that holds `path`, or empty.
std::string FolderOf(const std::map<std::string, int>& ranks, const std::string& layer, const std::string& path) {
  // Needs a path already known to lie in the layer, since substr throws when the start is past the
  // end. For layer "mid", "mid/base/a.cpp" becomes "base/a.cpp", which is matched against the
  // listed folders.
  const std::string inside = path.substr(layer.size() + 1);
  std::string best;
  for (const auto& [folder, rank] : ranks)
    if (StartsWithFolder(inside, folder) && folder.size() > best.size()) best = folder;
  return best;
}

// The quoted name of an #include line, or nothing.
std::optional<std::string> QuotedInclude(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  // Spaces may stand on both sides of '#'. A longer word such as include_next passes this test but
  // fails the next one, because '_' and not a quote follows the seven letters.
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at + 1, end - at - 1);
}

std::string Normalise(const std::filesystem::path& path) {
  // Works on the text alone, so an included file need not exist: "mid/base/../upper/u.hpp" becomes
  // "mid/upper/u.hpp".
  return path.lexically_normal().generic_string();
}

}  // namespace

IncludeRules IncludeRules::Parse(const std::string& text) {
  IncludeRules rules;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> words = Words(line);
    // Words never yields an empty word, so reading the first character is valid once the list is
    // known to be non-empty.
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "order") {
      // A later order line replaces an earlier one, whereas repeated allow and folders lines for
      // one name add to what is there.
      rules.order.assign(words.begin() + 1, words.end());
    } else if (words[0] == "allow" && words.size() >= 2) {
      std::set<std::string>& allowed = rules.allowed[words[1]];
      allowed.insert(words.begin() + 2, words.end());
    } else if (words[0] == "folders" && words.size() >= 2) {
      std::map<std::string, int>& ranks = rules.folderRanks[words[1]];
      for (size_t i = 2; i < words.size(); ++i) {
        // One rank may hold several folders: "objects|execution|root".
        std::stringstream group(words[i]);
        // The rank is the position after the layer name: "folders mid base|peer upper" gives base
        // and peer 0 and upper 1.
        for (std::string folder; std::getline(group, folder, '|');) ranks[folder] = static_cast<int>(i - 2);
      }
    } else {
      throw std::runtime_error("include map line " + std::to_string(number) + " is not understood: " + line);
    }
  }
  // Without an order no path would belong to a layer, and every check would pass unnoticed.
  if (rules.order.empty()) throw std::runtime_error("include map has no layer order");
  return rules;
}

std::string Violation::ToString() const {
  // With no included name the middle part drops out, leaving file, line and reason.
  return file + ":" + std::to_string(line) + ": " + (included.empty() ? "" : "includes \"" + included + "\": ") + reason;
}

std::string UnitOf(const IncludeRules& rules, const std::string& path) {
  // Tested before the layers, so bench needs no entry in the order.
  if (StartsWithFolder(path, "bench")) return "bench";
  const std::string layer = LayerOf(rules, path);
  if (layer.empty()) return {};
  if (StartsWithFolder(path, layer + "/tests")) return layer + "/tests";
  return layer;
}

std::vector<Violation> CheckFile(const IncludeRules& rules, const std::string& path, const std::string& text) {
  std::vector<Violation> found;
  const std::string unit = UnitOf(rules, path);
  if (unit.empty() || unit == "bench") return found;
  // The 6 is the length of "/tests"; cutting it off "mid/tests" gives the layer "mid".
  const bool isTests = unit.size() > 6 && unit.ends_with("/tests");
  const std::string layer = isTests ? unit.substr(0, unit.size() - 6) : unit;

  const auto ranks = rules.folderRanks.find(layer);
  std::string folder;
  // The folder stays empty for tests and for layers without a folders line. That switches off the
  // rank check below, and ranks is dereferenced there only when the folder is set.
  if (!isTests && ranks != rules.folderRanks.end()) {
    folder = FolderOf(ranks->second, layer, path);
    if (folder.empty())
      found.push_back({path, 1, {}, "lies in no listed folder of " + layer + " (add its folder to the layer's folder order)"});
  }

  const auto allowedIt = rules.allowed.find(unit);
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::optional<std::string> quoted = QuotedInclude(line);
    if (!quoted) continue;
    const std::string& included = *quoted;
    // A path relative to the including file is judged by where it lands.
    std::string target = Normalise(included);
    // The name is first read from the root, and only if that lands in no unit is it read from the
    // including file's directory. From "mid/base/a.cpp", "../upper/u.hpp" then lands in
    // "mid/upper/u.hpp".
    if (UnitOf(rules, target).empty()) target = Normalise(std::filesystem::path(path).parent_path() / included);
    const std::string targetUnit = UnitOf(rules, target);
    if (targetUnit.empty() || targetUnit == unit) {
      if (targetUnit == unit && !folder.empty()) {
        const std::string targetFolder = FolderOf(ranks->second, layer, target);
        if (!targetFolder.empty() && ranks->second.at(targetFolder) > ranks->second.at(folder))
          found.push_back({path, number, included,
                           "runs up " + layer + "'s folder order (" + folder + " sits below " + targetFolder + ")"});
      }
      continue;
    }
    if (targetUnit == "bench") {
      found.push_back({path, number, included, "bench/ holds benchmark programs, which nothing includes"});
      continue;
    }
    // A suite's own support files have already passed as the same unit. Standing before the allow
    // lookup, this refusal cannot be lifted by an allow line.
    if (targetUnit.ends_with("/tests")) {
      found.push_back({path, number, included, "another suite's test support is not part of any library"});
      continue;
    }
    // An allow entry outweighs the order. The lookup uses the unit, so tests follow their own
    // allow line and not their layer's.
    if (allowedIt != rules.allowed.end() && allowedIt->second.contains(targetUnit)) continue;
    const int from = IndexOf(rules, layer);
    const int to = IndexOf(rules, targetUnit);
    // The positions only choose the wording, as both branches report. A test including its own
    // unlisted layer has equal positions and gets the second message.
    if (to > from)
      found.push_back({path, number, included, "runs up the layer order (" + layer + " sits below " + targetUnit + ")"});
    else
      found.push_back({path, number, included, "reaches " + targetUnit + ", which " + unit + " does not link"});
  }
  return found;
}

std::vector<Violation> CheckTree(const IncludeRules& rules, const std::filesystem::path& root) {
  std::vector<Violation> found;
  std::set<std::string> tops;
  // "top" and "top/sub" both reduce to "top", and the set keeps it once, so nested layers are not
  // walked twice.
  for (const std::string& layer : rules.order) tops.insert(layer.substr(0, layer.find('/')));
  std::vector<std::string> files;
  for (const std::string& top : tops) {
    if (!std::filesystem::is_directory(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file()) continue;
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".hpp" && extension != ".h" && extension != ".inl") continue;
      files.push_back(Normalise(std::filesystem::relative(entry.path(), root)));
    }
  }
  // Directory iteration has no specified order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Violation> more = CheckFile(rules, file, text.str());
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

}  // namespace tv::tools
