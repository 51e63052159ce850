/*
 * Resolves a set of parameter values to an asset name by walking a decision tree, and answers the
 * reverse question of which values lead to an asset. Parameters branch on a value, assets end a
 * path, and an alias stands in for a sibling branch. Read and Write convert the tree from and to
 * JSON for Deserialise and Serialise. Forward lookups go down from rootParameter one level at a
 * time, while reverse ones recurse and collect values on the way back up. AddChild stores branch
 * keys in lower case, so GetChild must be given lowered values.
 */
#include "framework/mapping/asset_mapping.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(AssetMappingQuery, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(AssetMapping, void, "Tarvolin")
TV_TYPE_END

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kTypeKey = "$type";
constexpr std::string_view kParameterTag = "parameter";
constexpr std::string_view kAssetTag = "asset";
constexpr std::string_view kAliasTag = "alias";

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can hold.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The closing words of both not-found messages; nothing follows "added".
std::string NotFoundTail(const std::string& path) {
  return " (" + path + "). There must always be an entry in every parameter (if non are applicable, then one called " +
         Quoted(AssetMapping::Default) + " should be added";
}

// Recurses through the children, and ordered_json keeps the branches in the order they are
// visited. An alias is written as the name it points at, not expanded, so Read can rebuild it as
// an alias.
Json Write(const AssetMapping::Entry& entry) {
  Json json = Json::object();
  if (const auto* parameter = dynamic_cast<const AssetMapping::Parameter*>(&entry)) {
    json[kTypeKey] = kParameterTag;
    json["Name"] = entry.Name();
    Json values = Json::object();
    for (const auto& [value, child] : parameter->Children()) values[value] = Write(*child);
    json["Values"] = std::move(values);
  } else {
    json[kTypeKey] = dynamic_cast<const AssetMapping::Alias*>(&entry) ? kAliasTag : kAssetTag;
    json["Name"] = entry.Name();
  }
  return json;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw tv::JsonException("Asset mapping entry " + Quoted(where) + ": " + what);
}

// `where` names the entry by the values leading to it ("/" for the root).
std::unique_ptr<AssetMapping::Entry> Read(const Json& json, const std::string& where, bool isRoot) {
  if (!json.is_object()) Fail(where, "not a JSON object");
  std::string name;
  // A missing or null name reads as an empty one.
  if (auto found = json.find("Name"); found != json.end() && !found->is_null()) {
    if (!found->is_string()) Fail(where, "\"Name\" is not a text");
    name = found->get<std::string>();
  }
  // The root's kind is known from its place; every branch states its own.
  std::string tag = isRoot ? std::string(kParameterTag) : std::string();
  if (auto found = json.find(kTypeKey); found != json.end()) {
    if (!found->is_string()) Fail(where, "the kind is not a text");
    tag = found->get<std::string>();
  }
  // An explicitly empty kind is refused here too, even for the root.
  if (tag.empty()) Fail(where, "no kind; expected \"parameter\", \"asset\" or \"alias\"");
  if (isRoot && tag != kParameterTag) Fail(where, "the root must be a \"parameter\", not " + Quoted(tag));
  if (tag == kAssetTag) return std::make_unique<AssetMapping::Asset>(name);
  if (tag == kAliasTag) return std::make_unique<AssetMapping::Alias>(name);
  if (tag != kParameterTag)
    Fail(where, "unknown kind " + Quoted(tag) + "; expected \"parameter\", \"asset\" or \"alias\"");
  auto parameter = std::make_unique<AssetMapping::Parameter>(name);
  if (auto values = json.find("Values"); values != json.end() && !values->is_null()) {
    if (!values->is_object()) Fail(where, "\"Values\" is not a JSON object");
    for (const auto& [value, child] : values->items()) {
      // The root's own "/" is dropped, so paths read /a and /a/b rather than //a.
      const std::string childWhere = (where == "/" ? "" : where) + "/" + value;
      try {
        // A nested Read turns its own duplicates into a JsonException, so the catch sees only a
        // clash at this level, such as "Big" beside "big".
        parameter->AddChild(value, Read(child, childWhere, false));
      } catch (const tv::DuplicateKeyException&) {
        Fail(childWhere, "the value is given twice (values are compared in lower case)");
      }
    }
  }
  return parameter;
}

// Searches the subtree under one parameter and returns whether anything matched. An empty search
// matches any asset; with group set, the search is compared with the name of the parameter holding
// the asset. If root value a leads to parameter size, whose value big is asset x, searching for x
// records big under size, then a under root as the calls return.
bool Reverse(const AssetMapping::Parameter& parameter, const std::string& search, bool group, bool includeAlias,
             const AssetMapping::Filter* filter, AssetMapping::ReverseResult& result) {
  const std::string* only = filter ? filter->Find(parameter.Name()) : nullptr;
  bool found = false;
  for (const auto& [value, child] : parameter.Children()) {
    // A filter entry admits one value of its parameter; a parameter without an entry is searched
    // in full.
    if (only && *only != value) continue;
    if (const auto asset = child->AssetName()) {
      const bool match = search.empty() || (group ? parameter.Name() == search : *asset == search);
      if (match) {
        result.TryEmplace(parameter.Name()).first.Add(value);
        // The first matching asset ends the search of this parameter: later values are neither
        // recorded nor descended into, while earlier subtrees have already added theirs.
        return true;
      }
      continue;
    }
    // Going through GetChild follows an alias to its target, or skips it when includeAlias is
    // false.
    const auto* next = dynamic_cast<const AssetMapping::Parameter*>(parameter.GetChild(value, includeAlias));
    if (!next) continue;
    if (Reverse(*next, search, group, includeAlias, filter, result)) {
      // Parameters of the same name in different branches share one set, so their values merge.
      result.TryEmplace(parameter.Name()).first.Add(value);
      found = true;
    }
  }
  return found;
}

std::optional<platform::OrderedSet<std::string>> SetOf(const AssetMapping::ReverseResult& result,
                                                       const std::string& parameter) {
  // The set is copied because the callers pass a temporary result.
  if (const auto* set = result.Find(parameter)) return *set;
  return std::nullopt;
}

}  // namespace

#ifdef TV_VALIDATE_MAPPING_QUERIES
// A parameter absent from the query fails just like an empty one; the overload without arguments
// checks only the values present.
void AssetMappingQuery::Validate(const std::string& parameter) const {
  std::string value;
  if (!TryGetValue(parameter, value) || value.empty())
    throw tv::InvalidOperationException("Cannot have a null or empty parameter value");
}

void AssetMappingQuery::Validate() const {
  for (const auto& [key, value] : parameters)
    if (value.empty()) throw tv::InvalidOperationException("Cannot have a null or empty parameter value");
}
#endif

void AssetMapping::Entry::Name(std::string_view name) { lowerCaseName = Lower(name); }

// The raw pointer is taken before the move empties child. Parent is set only once Add has accepted
// the entry, and an alias needs it to find its siblings.
void AssetMapping::Parameter::AddChild(std::string_view value, std::unique_ptr<Entry> child) {
  Entry* added = child.get();
  children_.Add(Lower(value), std::move(child));
  added->Parent = this;
}

void AssetMapping::Parameter::RemoveChild(std::string_view value) { children_.Remove(Lower(value)); }

// Does not lower its argument: "Big" misses a branch stored as "big". Null means no such branch,
// or an alias while includeAlias is false.
AssetMapping::Entry* AssetMapping::Parameter::GetChild(const std::string& lowerCaseName, bool includeAlias) const {
  const std::unique_ptr<Entry>* child = children_.Find(lowerCaseName);
  return child ? (*child)->GetSelf(includeAlias) : nullptr;
}

// Looks the target up by name on each call, so it follows later changes among the siblings. The
// target is returned as it stands, so an alias naming another alias yields that alias, not its
// target.
AssetMapping::Entry* AssetMapping::Alias::GetSelf(bool allowAlias) {
  if (!allowAlias) return nullptr;
  if (!Parent) throw tv::KeyNotFoundException("The given key '" + Name() + "' was not present in the dictionary.");
  return Parent->Children().at(Name()).get();
}

// An empty root is not the same as none: Query throws on it for want of a default branch, but
// returns nothing when rootParameter is null.
AssetMapping::AssetMapping() : rootParameter(std::make_unique<Parameter>("Root")) {}

AssetMapping::AssetMapping(std::string_view json) : AssetMapping() { Deserialise(json); }

std::string AssetMapping::Serialise() const {
  if (!rootParameter) return "null";
  return Write(*rootParameter).dump(2);
}

void AssetMapping::Deserialise(std::string_view json) {
  Json document;
  try {
    // The last two arguments make parse errors throw and let the JSON contain comments.
    document = Json::parse(json.begin(), json.end(), nullptr, true, true);
  } catch (const Json::exception& e) {
    throw tv::JsonException(std::string("Asset mapping: malformed JSON: ") + e.what());
  }
  if (document.is_null()) {
    rootParameter.reset();
    return;
  }
  // The whole tree is built before the old one is replaced, so a failed read leaves the mapping as
  // it was. The cast holds because Read returns nothing but a Parameter for the root.
  std::unique_ptr<Entry> root = Read(document, "/", true);
  rootParameter.reset(static_cast<Parameter*>(root.release()));
}

std::optional<std::string> AssetMapping::Query(const AssetMappingQuery& query) const {
  if (!rootParameter) return std::nullopt;
  const Parameter* parameter = rootParameter.get();
  std::string path;
  for (;;) {
    std::string value;
    const bool given = query.TryGetValue(parameter->Name(), value);
    Entry* branch = given ? parameter->GetChild(value, true) : nullptr;
    // The default branch serves both a parameter the query leaves out and a value that has no
    // branch.
    if (!branch) branch = parameter->GetChild(std::string(Default), true);
    // The path records the value asked for, even when the default branch was taken, so the message
    // shows the query's view.
    path += "/" + parameter->Name() + "=" + value;
    if (!branch)
      throw AssetMappingNotFoundException("Cannot find value for parameter " + Quoted(parameter->Name()) +
                                          NotFoundTail(path));
    if (auto asset = branch->AssetName()) return asset;
    parameter = dynamic_cast<const Parameter*>(branch);
    // A branch with neither an asset name nor children of its own gives no answer instead of an
    // exception.
    if (!parameter) return std::nullopt;
  }
}

std::optional<std::string> AssetMapping::Query(const AssetMappingQuery::Map& parameters) const {
  return Query(AssetMappingQuery(parameters));
}

// Follows the query down to the first parameter it leaves out and, if that is desiredValue, lists
// its branch keys, the default and aliases included. Unlike Query, it takes no default for an
// omitted parameter: any other one leaves branch null, which ends the loop and throws. A desired
// parameter that the query does give is walked through, not listed.
std::vector<std::string> AssetMapping::FindAllKeys(const AssetMappingQuery& query,
                                                   const std::string& desiredValue) const {
  const Parameter* parameter = rootParameter.get();
  std::string path;
  while (parameter) {
    std::string value;
    Entry* branch = nullptr;
    if (query.TryGetValue(parameter->Name(), value)) {
      branch = parameter->GetChild(value, true);
      if (!branch) branch = parameter->GetChild(std::string(Default), true);
    } else if (parameter->Name() == desiredValue) {
      std::vector<std::string> keys;
      keys.reserve(parameter->Children().Count());
      for (const auto& key : parameter->Children().Keys()) keys.push_back(key);
      return keys;
    }
    path += "/" + parameter->Name() + "=" + value;
    parameter = dynamic_cast<const Parameter*>(branch);
  }
  throw AssetMappingNotFoundException("Cannot find parameters for value " + Quoted(desiredValue) + NotFoundTail(path));
}

AssetMapping::ReverseResult AssetMapping::ReverseQuery(const std::string& asset, bool includeAlias,
                                                       const Filter* filter) const {
  ReverseResult result;
  if (rootParameter) Reverse(*rootParameter, asset, false, includeAlias, filter, result);
  return result;
}

std::optional<platform::OrderedSet<std::string>> AssetMapping::ReverseQuery(const std::string& parameter,
                                                                            const std::string& asset,
                                                                            bool includeAlias,
                                                                            const Filter* filter) const {
  // No value means that the parameter lies on no matching path.
  return SetOf(ReverseQuery(asset, includeAlias, filter), parameter);
}

AssetMapping::ReverseResult AssetMapping::ReverseQueryGroup(const std::string& assetGroup, bool includeAlias,
                                                            const Filter* filter) const {
  ReverseResult result;
  if (rootParameter) Reverse(*rootParameter, assetGroup, true, includeAlias, filter, result);
  return result;
}

std::optional<platform::OrderedSet<std::string>> AssetMapping::ReverseQueryGroup(const std::string& parameter,
                                                                                 const std::string& assetGroup,
                                                                                 bool includeAlias,
                                                                                 const Filter* filter) const {
  return SetOf(ReverseQueryGroup(assetGroup, includeAlias, filter), parameter);
}

}  // namespace tv::framework
