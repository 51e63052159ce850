/*
 * Answers translation lookups by key and language from the loaded rows. Each text row turns its
 * list into a language map, and the storage gathers those into one key map; both are built on
 * first read and then kept. SetLanguage has to come before Translate, which starts at the active
 * code and falls back step by step to "en-us". CheckLocalisationTable reads the rows without these
 * maps, so it can go on past a duplicate and report every problem it looks for.
 */
#include "framework/localisation/localisation_data_storage.hpp"

#include <algorithm>
#include <cctype>

#include "framework/localisation/localisation_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(LocalisationDataStorageBaseNode, DataStorageNode, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(LocalisationDataStorageLanguage, LocalisationDataStorageBaseNode, "Tarvolin")
  TV_FIELD(code)
  TV_FIELD(languageName)
  TV_FIELD(currencySymbols)
TV_TYPE_END

TV_TYPE(LocalisationDataStorageNode, LocalisationDataStorageBaseNode, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(key)
  TV_FIELD(localisationList)
TV_TYPE_END

TV_TYPE(LocalisationDataStorageNode::Localisation, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(LocalisationDataStorageNode))
  TV_FIELD(language)
  TV_FIELD(translation)
TV_TYPE_END

TV_TYPE(LocalisationDataStorageFramework, LocalisationDataStorageNode, "Tarvolin")
TV_TYPE_END

TV_TYPE(LocalisationDataStorageAsset, DataStorageAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(LocalisationDataStorage, DataStorage, "Tarvolin")
  TV_FIELD(assetHash)
TV_TYPE_END

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values that a
  // signed char gives for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

}  // namespace

std::string LocalisationDataStorageLanguage::GetDisplayName(
    std::size_t, const std::vector<platform::AssetRef<DataStorageNode>>&) const {
  return code + " (" + languageName + ")";
}

std::string LocalisationDataStorageNode::GetDisplayName(
    std::size_t, const std::vector<platform::AssetRef<DataStorageNode>>&) const {
  return key;
}

// Once the map exists, later changes to localisationList are not seen through it.
const LocalisationDataStorageNode::LanguageMap& LocalisationDataStorageNode::Map() {
  if (cachedMap) return *cachedMap;
  // Stored before filling: a repeated language leaves the partial map for later reads.
  cachedMap.emplace();
  for (const Localisation& localisation : localisationList) cachedMap->Add(localisation.language, localisation.translation);
  return *cachedMap;
}

// An empty result means that no problem was found. A row that lists "fr" twice and has no "en-us"
// gives two lines.
std::vector<std::string> CheckLocalisationTable(const DataStorageAsset& table) {
  std::vector<std::string> problems;
  platform::OrderedSet<std::string> keys;
  for (const auto& node : table.DataStorage()) {
    const auto* row = dynamic_cast<const LocalisationDataStorageNode*>(node.get());
    // Skips null entries and rows of other kinds, such as language rows, which carry no key.
    if (!row) continue;
    const std::string where = "row \"" + row->key + "\"";
    if (!keys.Add(row->key)) problems.push_back(where + ": the key is repeated");
    platform::OrderedSet<std::string> languages;
    bool hasDefault = false;
    for (const auto& localisation : row->localisationList) {
      if (!languages.Add(localisation.language))
        problems.push_back(where + ": the language \"" + localisation.language + "\" is repeated");
      // The comparison is exact, so a row that spells the code "en-US" does not count as having
      // the default text.
      hasDefault = hasDefault || localisation.language == LocalisationDataStorage::DefaultLanguage;
    }
    if (!hasDefault) problems.push_back(where + ": no \"en-us\" text, so some languages show \"Missing: \"");
  }
  return problems;
}

const platform::TypeInfo& LocalisationDataStorageAsset::BaseNodeType() const {
  return platform::TypeOf<LocalisationDataStorageBaseNode>();
}

std::vector<std::string> LocalisationDataStorageAsset::NamePrefixList() const {
  return {"DataStorage", "LocalisationDataStorage"};
}

const platform::TypeInfo& LocalisationDataStorage::AssetType() const {
  return platform::TypeOf<LocalisationDataStorageAsset>();
}

const LocalisationDataStorage::KeyMap& LocalisationDataStorage::Map() {
  if (cachedMap) return *cachedMap;
  cachedMap.emplace();
  for (const auto& row : GetDataStorage<LocalisationDataStorageNode>()) {
    // Row maps are built here on demand, so a repeated language inside a row also stops the fill,
    // with the earlier rows kept.
    if (row) cachedMap->Add(row->key, row->Map());
  }
  return *cachedMap;
}

// Row languages are compared exactly, so the code is lowered to match the lower-case codes in the
// table. An empty code is accepted here, but Translate treats it as not set.
void LocalisationDataStorage::SetLanguage(std::string_view languageCode) { language = Lower(languageCode); }

platform::OrderedSet<std::string> LocalisationDataStorage::Localisations() {
  platform::OrderedSet<std::string> codes;
  for (const auto& [key, row] : Map()) {
    for (const auto& [rowLanguage, translation] : row) {
      std::string code;
      // Regional codes merge into the supported code they begin with: "fr-fr" and "fr" both add
      // "fr", which the set holds once. Codes without a supported beginning are left out.
      if (GetValidLocalisationCode(rowLanguage, code)) codes.Add(code);
    }
  }
  return codes;
}

std::string LocalisationDataStorage::Translate(const std::string& key) {
  if (!language || language->empty()) throw tv::InvalidOperationException("The language has not been set");
  const LocalisationDataStorageNode::LanguageMap* row = Map().Find(key);
  if (!row) return key;
  std::string code = *language;
  // For "fr-ca" this tries "fr-ca", "fr" and then "en-us". It ends because each step either
  // shortens the code or jumps to "en-us", which has no fallback. An empty translation counts as
  // found.
  for (;;) {
    if (const std::string* translation = row->Find(code)) return *translation;
    std::string fallback;
    // The message names the active language, not the last code tried.
    if (!TryGetFallbackLanguageCode(code, fallback)) return "Missing: " + *language + ": " + key;
    code = std::move(fallback);
  }
}

bool LocalisationDataStorage::GetValidLocalisationCode(std::string_view languageId, std::string& code) {
  const std::string id = Lower(languageId);
  code.clear();
  for (const std::string& supported : LocalisationHelper::SupportedLocalisationKeys()) {
    // The length test makes the longest match win whatever the order of the set: "zh-hant-tw"
    // matches "zh" and "zh-hant" and yields "zh-hant". An id shorter than a candidate cannot match
    // it.
    if (id.compare(0, supported.size(), supported) == 0 && supported.size() > code.size()) code = supported;
  }
  return !code.empty();
}

bool LocalisationDataStorage::TryGetFallbackLanguageCode(std::string_view languageCode,
                                                         std::string& fallbackLanguageCode) {
  // This test must come first. Otherwise "en-us" would be cut to "en", which leads back to
  // "en-us", and the loop in Translate would never end for a row with neither.
  if (languageCode == DefaultLanguage) {
    fallbackLanguageCode.clear();
    return false;
  }
  // Cutting at the last dash drops one part at a time: "zh-hant-tw", "zh-hant", "zh". A code
  // without a dash goes to "en-us".
  const auto dash = languageCode.rfind('-');
  fallbackLanguageCode = dash == std::string_view::npos ? std::string(DefaultLanguage)
                                                        : std::string(languageCode.substr(0, dash));
  return true;
}

}  // namespace tv::framework
