/*
 * Replaces the advertising and attribution settings of a configuration with values from a local
 * JSON file and the environment. One table, built by SecretsOf, ties each setting's place in the
 * file and its variable name to the string it fills. Apply walks that table for both sources, file
 * first, so a non-empty variable wins. EnvironmentVariables reads the names from the same table,
 * which keeps its list in step with Apply.
 */
#include "template/configuration/runtime_secrets.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/errors.hpp"
#include "template/configuration/runtime_configuration.hpp"

namespace tv::tmpl {
namespace {

struct Secret {
  const char* object;    // member of the file's top-level object
  const char* field;     // member inside it
  const char* variable;  // environment variable
  // Points into the configuration given to SecretsOf and owns nothing, so a table must not outlive
  // that configuration.
  std::string* target;
};

// A new secret needs one row here; the file lookup, the environment pass and the list of names all
// follow from it. Row order is the order EnvironmentVariables reports.
std::vector<Secret> SecretsOf(RuntimeConfiguration& c) {
  AdvertConfiguration& a = c.advertConfiguration;
  AttributionConfiguration& t = c.attribution;
  return {
      {"advertConfiguration", "advertisingIdIos", "TV_ADVERTISING_ID_IOS", &a.advertisingIdIos},
      {"advertConfiguration", "advertisingSecretIos", "TV_ADVERTISING_SECRET_IOS", &a.advertisingSecretIos},
      {"advertConfiguration", "bannerIdIos", "TV_BANNER_ID_IOS", &a.bannerIdIos},
      {"advertConfiguration", "interstitialIdIos", "TV_INTERSTITIAL_ID_IOS", &a.interstitialIdIos},
      {"advertConfiguration", "rewardedIdIos", "TV_REWARDED_ID_IOS", &a.rewardedIdIos},
      {"advertConfiguration", "advertisingIdAndroid", "TV_ADVERTISING_ID_ANDROID", &a.advertisingIdAndroid},
      {"advertConfiguration", "advertisingSecretAndroid", "TV_ADVERTISING_SECRET_ANDROID", &a.advertisingSecretAndroid},
      {"advertConfiguration", "bannerIdAndroid", "TV_BANNER_ID_ANDROID", &a.bannerIdAndroid},
      {"advertConfiguration", "interstitialIdAndroid", "TV_INTERSTITIAL_ID_ANDROID", &a.interstitialIdAndroid},
      {"advertConfiguration", "rewardedIdAndroid", "TV_REWARDED_ID_ANDROID", &a.rewardedIdAndroid},
      {"attribution", "apiKey", "TV_ATTRIBUTION_API_KEY", &t.apiKey},
      {"attribution", "apiSecret", "TV_ATTRIBUTION_API_SECRET", &t.apiSecret},
  };
}

// Being noreturn matters to ApplyFile, which uses the stream, the document and the matched row
// right after its checks. A message reads like "secrets.local.json: attribution: apiKey: must be a
// text."
[[noreturn]] void Fail(const std::string& file, const std::string& detail) {
  throw JsonException(file + ": " + detail);
}

// Members are written as they are met, so a failure part way leaves the earlier ones changed.
// Settings the file omits keep their value, while an empty text in the file does overwrite.
void ApplyFile(const std::string& file, std::vector<Secret>& secrets) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "the secrets file cannot be read.");
  std::ostringstream text;
  text << in.rdbuf();
  // The arguments after the text mean no callback, no exceptions and comments allowed; a syntax
  // error then yields a discarded value, tested below.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
  // The parser's own message may quote the text, so it is not passed on.
  if (doc.is_discarded()) Fail(file, "malformed JSON.");
  if (!doc.is_object()) Fail(file, "the secrets file must hold one JSON object.");
  for (auto object = doc.begin(); object != doc.end(); ++object) {
    if (!object.value().is_object()) Fail(file, object.key() + ": must be an object.");
    for (auto member = object.value().begin(); member != object.value().end(); ++member) {
      // Still null after the scan means that no row has this object and member pair, so a misspelt
      // name is an error instead of being silently ignored.
      Secret* secret = nullptr;
      for (Secret& candidate : secrets)
        if (object.key() == candidate.object && member.key() == candidate.field) secret = &candidate;
      if (secret == nullptr) Fail(file, object.key() + ": " + member.key() + ": not a secret setting.");
      if (!member.value().is_string()) Fail(file, object.key() + ": " + member.key() + ": must be a text.");
      *secret->target = member.value().get<std::string>();
    }
  }
}

}  // namespace

std::vector<std::string> RuntimeSecrets::EnvironmentVariables() {
  // SecretsOf needs a configuration to point into; this one just serves that purpose and its
  // values are not read.
  RuntimeConfiguration unused;
  std::vector<std::string> names;
  for (const Secret& secret : SecretsOf(unused)) names.emplace_back(secret.variable);
  return names;
}

std::optional<std::string> RuntimeSecrets::FilePath() {
  // A named file is returned without checking that it exists, so a wrong path fails in ApplyFile
  // and does not fall back to the default file.
  if (const char* named = std::getenv(FileVariable); named != nullptr && *named != '\0') return std::string(named);
  // With an error code the check reports failure as false instead of throwing, which counts as
  // having no file.
  std::error_code error;
  if (std::filesystem::is_regular_file(DefaultFileName, error)) return std::string(DefaultFileName);
  return std::nullopt;
}

void RuntimeSecrets::Apply(RuntimeConfiguration& configuration) {
  std::vector<Secret> secrets = SecretsOf(configuration);
  if (std::optional<std::string> file = FilePath()) ApplyFile(*file, secrets);
  // Must follow the file: with apiKey "a" in the file and TV_ATTRIBUTION_API_KEY set to "b", the
  // result is "b"; with the variable empty it stays "a".
  for (Secret& secret : secrets)
    if (const char* value = std::getenv(secret.variable); value != nullptr && *value != '\0') *secret.target = value;
}

}  // namespace tv::tmpl
