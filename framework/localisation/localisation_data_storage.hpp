// Localisation tables: rows of translations by key and language, and the language rows.
// Keys as stored are lower case ("loc_" + sheet + "_" + key); languages are lower-case codes
// such as en-gb or fr. Translation walks the code's fallback chain: fr-fr, fr, en-us.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/data_storage.hpp"
#include "framework/data/data_storage_asset.hpp"
#include "framework/data/data_storage_node.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"

namespace tv::framework {

class LocalisationDataStorageBaseNode : public DataStorageNode {
  TV_REFLECTABLE(LocalisationDataStorageBaseNode);

 public:
  // Every row kind is a group of its own.
  std::string StorageIdentifier() const override { return RuntimeTypeName(); }
};

// One row per language, from the sheet "Languages".
class LocalisationDataStorageLanguage : public LocalisationDataStorageBaseNode {
  TV_REFLECTABLE(LocalisationDataStorageLanguage);

 public:
  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<DataStorageNode>>& nodeList) const override;

  std::string code;
  std::string languageName;
  std::string currencySymbols;
};

// One row per text; each sheet of texts is a row kind of its own derived from this.
class LocalisationDataStorageNode : public LocalisationDataStorageBaseNode {
  TV_REFLECTABLE(LocalisationDataStorageNode);

 public:
  using LanguageMap = platform::OrderedMap<std::string, std::string>;

  struct Localisation {
    TV_REFLECTABLE(Localisation);

   public:
    std::string language;
    std::string translation;
  };

  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<DataStorageNode>>& nodeList) const override;

  // Language -> translation, built on first read. A repeated language fails with the
  // DuplicateKeyException and leaves the entries before it, which later reads return.
  const LanguageMap& Map();

  std::string key;
  std::vector<Localisation> localisationList;

 private:
  std::optional<LanguageMap> cachedMap;
};

// The texts of the framework's own sheet, "framework": keys "loc_framework_" + key.
class LocalisationDataStorageFramework : public LocalisationDataStorageNode {
  TV_REFLECTABLE(LocalisationDataStorageFramework);
};

// What breaks an authored table: a repeated key, a repeated language in a row, and a row
// without an "en-us" text (the end of every fallback chain). One line per problem.
std::vector<std::string> CheckLocalisationTable(const DataStorageAsset& table);

class LocalisationDataStorageAsset : public DataStorageAsset {
  TV_REFLECTABLE(LocalisationDataStorageAsset);

 public:
  const platform::TypeInfo& BaseNodeType() const override;
  std::vector<std::string> NamePrefixList() const override;
};

class LocalisationDataStorage : public DataStorage {
  TV_REFLECTABLE(LocalisationDataStorage);

 public:
  using KeyMap = platform::OrderedMap<std::string, LocalisationDataStorageNode::LanguageMap>;

  // DefaultLanguageCode in lower case.
  static constexpr std::string_view DefaultLanguage = "en-us";

  const platform::TypeInfo& AssetType() const override;

  // Key -> language -> translation, built on first read from every text row in storage order.
  // A repeated key fails with the DuplicateKeyException and leaves the entries before it.
  const KeyMap& Map();

  // Lower-cased; the map is not rebuilt. Takes effect at the next Translate.
  void SetLanguage(std::string_view languageCode);
  const std::optional<std::string>& ActiveLanguage() const { return language; }

  // The supported codes that the table's rows provide.
  platform::OrderedSet<std::string> Localisations();

  // InvalidOperationException "The language has not been set" before SetLanguage. A key the
  // table lacks comes back unchanged; a row without the language or any fallback of it gives
  // "Missing: " + language + ": " + key.
  std::string Translate(const std::string& key);

  // The longest supported code that the lower-cased id begins with.
  static bool GetValidLocalisationCode(std::string_view languageId, std::string& code);
  // The next code of the chain; "en-us" has none (it never tries en).
  static bool TryGetFallbackLanguageCode(std::string_view languageCode, std::string& fallbackLanguageCode);

  std::string assetHash;

 private:
  std::optional<KeyMap> cachedMap;
  std::optional<std::string> language;
};

}  // namespace tv::framework
