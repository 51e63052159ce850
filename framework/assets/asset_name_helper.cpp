/*
 * Asset names are split at underscores into parts, and both comparing and substituting work on
 * whole parts, so "red" does not match "redder". Comparison lowers the name and the components
 * first and is decided by one case of the switch; the two shorter overloads delegate to it.
 * Substitution lowers text for the test alone, which lets unmatched parts through with their case.
 * No state is kept between calls.
 */
#include "framework/assets/asset_name_helper.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/core/errors.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

namespace {

// The result has at least one part: "" gives one empty part and "a__b" gives "a", "", "b".
// SubstituteAssetName relies on this to advance.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find('_', start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Parts after the matched run are ignored; a run that would go past the end of the name fails.
bool MatchesFrom(const std::vector<std::string>& parts, std::size_t start, const std::vector<std::string>& components) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (start + i >= parts.size() || parts[start + i] != components[i]) return false;
  }
  return true;
}

// The size check must come first, since the unsigned subtraction would wrap when there are more
// components than parts.
bool EndsWith(const std::vector<std::string>& parts, const std::vector<std::string>& components) {
  if (components.size() > parts.size()) return false;
  return MatchesFrom(parts, parts.size() - components.size(), components);
}

}  // namespace

bool AssetNameHelper::CompareAssetName(const std::string& assetName, const std::vector<std::string>& nameComponents) {
  return CompareAssetName(assetName, CompareRule::AnyOrder, nameComponents);
}

bool AssetNameHelper::CompareAssetName(const std::string& assetName, CompareRule compareRule,
                                       const std::vector<std::string>& nameComponents) {
  if (nameComponents.empty()) throw ArgumentException("There must be at least one name component");
  // Components are lowered but not split, so "red_large" given as one component equals no part;
  // pass "red" and "large".
  std::vector<std::string> components;
  components.reserve(nameComponents.size());
  for (const std::string& component : nameComponents) components.push_back(platform::ToLowerInvariant(component));
  const std::vector<std::string> parts = Split(platform::ToLowerInvariant(assetName));

  switch (compareRule) {
    case CompareRule::AnyOrder: {
      const std::set<std::string> wanted(components.begin(), components.end());
      std::set<std::string> found;
      for (const std::string& part : parts)
        if (wanted.contains(part)) found.insert(part);
      return found.size() == components.size();
    }
    case CompareRule::MustMatchOrder: {
      // The search runs backwards, so the last part equal to the first component anchors the
      // match. For hero, red, large and the component "red", the distance to rend is 2, and
      // subtracting 1 gives forward index 1.
      auto last = std::find(parts.rbegin(), parts.rend(), components.front());
      if (last == parts.rend()) return false;
      return MatchesFrom(parts, static_cast<std::size_t>(std::distance(last, parts.rend()) - 1), components);
    }
    case CompareRule::MustMatchOrderFromStart:
      return MatchesFrom(parts, 0, components);
    case CompareRule::MustNotMatchOrderFromStart:
      return !MatchesFrom(parts, 0, components);
    case CompareRule::EndsWith:
      return EndsWith(parts, components);
    case CompareRule::MustNotEndWith:
      return !EndsWith(parts, components);
  }
  return false;
}

bool AssetNameHelper::CompareAssetName(const std::string& assetName, const std::vector<CompareInfo>& compareInfos) {
  for (const CompareInfo& info : compareInfos)
    if (!CompareAssetName(assetName, info.compareRule, info.nameComponents)) return false;
  return true;
}

std::string AssetNameHelper::SubstituteAssetName(const std::string& assetName, const std::string& fromComponent,
                                                 const std::string& toComponent) {
  const std::vector<std::string> pieces = Split(platform::ToLowerInvariant(fromComponent));
  const std::vector<std::string> parts = Split(assetName);
  std::vector<std::string> output;
  std::size_t a = 0;
  while (a < parts.size()) {
    // Too few parts left means no match, and it keeps parts[a + i] within range.
    bool matched = a + pieces.size() <= parts.size();
    for (std::size_t i = 0; matched && i < pieces.size(); ++i)
      matched = platform::ToLowerInvariant(parts[a + i]) == pieces[i];
    if (matched) {
      // The replacement goes in as one piece and is not searched again. With "red_large" becoming
      // "blue", "Hero_Red_Large" gives "Hero_blue"; an empty replacement leaves an empty part,
      // "Hero_".
      output.push_back(toComponent);
      a += pieces.size();
    } else {
      output.push_back(parts[a]);
      ++a;
    }
  }
  std::string joined;
  for (std::size_t i = 0; i < output.size(); ++i) joined += (i == 0 ? "" : "_") + output[i];
  return joined;
}

}  // namespace tv::framework
