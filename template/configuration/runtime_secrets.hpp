// The advertising and attribution settings are secrets: the repository keeps
// placeholders, and each runtime configuration made at run time takes the
// real values from, in rising precedence,
//   1. the local file named by TV_SECRETS_FILE, else "secrets.local.json" in
//      the working directory when it exists (never committed):
//        { "advertConfiguration": { "advertisingIdAndroid": "...", ... },
//          "attribution": { "apiKey": "...", "apiSecret": "..." } }
//   2. the environment: TV_ADVERTISING_ID_ANDROID, TV_ADVERTISING_SECRET_ANDROID,
//      TV_BANNER_ID_ANDROID, TV_INTERSTITIAL_ID_ANDROID, TV_REWARDED_ID_ANDROID,
//      the same five ending _IOS, TV_ATTRIBUTION_API_KEY and TV_ATTRIBUTION_API_SECRET
//      (an empty variable counts as unset).
// Errors name the file and the member, never a value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv::tmpl {

class RuntimeConfiguration;

class RuntimeSecrets {
 public:
  static constexpr const char* FileVariable = "TV_SECRETS_FILE";
  static constexpr const char* DefaultFileName = "secrets.local.json";

  RuntimeSecrets() = delete;

  // Overwrites the secret settings of `configuration` from the file and the
  // environment. JsonException naming the file (and the member) when the file
  // cannot be read, is not JSON, has an unknown member or a value that is no text.
  static void Apply(RuntimeConfiguration& configuration);

  // The file in use: TV_SECRETS_FILE, else the default file when it exists; none otherwise.
  static std::optional<std::string> FilePath();

  // The environment variables Apply reads, in its order.
  static std::vector<std::string> EnvironmentVariables();
};

}  // namespace tv::tmpl
