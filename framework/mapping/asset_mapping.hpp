// A decision tree from named parameter values (colour, size, variant...) to one asset path.
// Each level is a parameter, each branch one of its values; a branch ends in another parameter,
// an asset or an alias of a sibling. Every parameter should offer "default", taken when the
// query has no value for it or one it does not know.
//
// JSON form: {"$type": "parameter", "Name": "colour", "Values": {"red": {"$type": "asset",
// "Name": "cars/red"}, "default": {"$type": "alias", "Name": "red"}}}. The kind tag is one of
// "parameter", "asset" and "alias"; any other is a JsonException naming the entry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class AssetMappingNotFoundException : public tv::Exception {
 public:
  explicit AssetMappingNotFoundException(std::string message) : Exception(std::move(message)) {}
  const char* KindName() const noexcept override { return "AssetMappingNotFoundException"; }
};

class AssetMappingQuery {
  TV_REFLECTABLE(AssetMappingQuery);

 public:
  using Map = platform::OrderedMap<std::string, std::string>;

  AssetMappingQuery() = default;
  explicit AssetMappingQuery(Map parameters) : parameters(std::move(parameters)) {}

  // DuplicateKeyException for a key already present.
  void Add(const std::string& key, std::string value) { parameters.Add(key, std::move(value)); }
  bool TryGetValue(const std::string& key, std::string& value) const { return parameters.TryGetValue(key, value); }

#ifdef TV_VALIDATE_MAPPING_QUERIES
  // InvalidOperationException "Cannot have a null or empty parameter value".
  void Validate(const std::string& parameter) const;
  void Validate() const;
#endif

  Map parameters;
};

class AssetMapping {
  TV_REFLECTABLE(AssetMapping);

 public:
  static constexpr std::string_view Default = "default";
  static constexpr std::string_view NewValue = "newvalue";
  static constexpr std::string_view Unspecified = "Unspecified";
  static constexpr std::string_view UnspecifiedPrefab = "prefab_unknown";

  class Parameter;

  class Entry {
   public:
    explicit Entry(std::string_view name) { Name(name); }
    virtual ~Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // The parameter holding this entry; none for the root.
    Parameter* Parent = nullptr;

    const std::string& Name() const { return lowerCaseName; }
    // Stored in lower case.
    void Name(std::string_view name);

    virtual Entry* GetSelf(bool allowAlias) {
      (void)allowAlias;
      return this;
    }
    virtual std::optional<std::string> AssetName() const { return std::nullopt; }

   protected:
    std::string lowerCaseName;
  };

  class Parameter final : public Entry {
   public:
    using ChildMap = platform::OrderedMap<std::string, std::unique_ptr<Entry>>;

    explicit Parameter(std::string_view name) : Entry(name) {}

    ChildMap& Children() { return children_; }
    const ChildMap& Children() const { return children_; }
    // Under the lower-cased value; DuplicateKeyException when it is present.
    void AddChild(std::string_view value, std::unique_ptr<Entry> child);
    void RemoveChild(std::string_view value);
    // The branch stored under exactly this value through its GetSelf; none when absent.
    Entry* GetChild(const std::string& lowerCaseName, bool includeAlias) const;
    void Modify(std::string_view name) { Name(name); }

   private:
    ChildMap children_;
  };

  class Asset final : public Entry {
   public:
    explicit Asset(std::string_view path) : Entry(path) {}
    std::optional<std::string> AssetName() const override { return Name(); }
    void Modify(std::string_view path) { Name(path); }
  };

  // Stands for the sibling branch whose value is its name.
  class Alias final : public Entry {
   public:
    explicit Alias(std::string_view name) : Entry(name) {}
    // With aliases allowed, the sibling (KeyNotFoundException when it is missing); else none.
    Entry* GetSelf(bool allowAlias) override;
    void Modify(std::string_view name) { Name(name); }
  };

  // Parameter name -> the values leading to a match.
  using ReverseResult = platform::OrderedMap<std::string, platform::OrderedSet<std::string>>;
  using Filter = platform::OrderedMap<std::string, std::string>;

  AssetMapping();
  explicit AssetMapping(std::string_view json);

  // Indented JSON of the tree.
  std::string Serialise() const;
  // Replaces the tree. JsonException for malformed text or an entry of an unknown kind.
  void Deserialise(std::string_view json);

  Parameter* Root() const { return rootParameter.get(); }

  // The asset path, or none when the path ends in something other than an asset.
  // AssetMappingNotFoundException for a parameter with neither the value nor "default".
  std::optional<std::string> Query(const AssetMappingQuery& query) const;
  std::optional<std::string> Query(const AssetMappingQuery::Map& parameters) const;
  // The values the parameter named desiredValue offers on the query's path.
  std::vector<std::string> FindAllKeys(const AssetMappingQuery& query, const std::string& desiredValue) const;

  ReverseResult ReverseQuery(const std::string& asset, bool includeAlias, const Filter* filter = nullptr) const;
  std::optional<platform::OrderedSet<std::string>> ReverseQuery(const std::string& parameter, const std::string& asset,
                                                                bool includeAlias, const Filter* filter = nullptr) const;
  ReverseResult ReverseQueryGroup(const std::string& assetGroup, bool includeAlias,
                                  const Filter* filter = nullptr) const;
  std::optional<platform::OrderedSet<std::string>> ReverseQueryGroup(const std::string& parameter,
                                                                     const std::string& assetGroup, bool includeAlias,
                                                                     const Filter* filter = nullptr) const;

 private:
  std::unique_ptr<Parameter> rootParameter;
};

}  // namespace tv::framework
