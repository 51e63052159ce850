/*
 * Answers questions about the running application: its identifier, version, build number and
 * authored configuration. The identifier and version are asked of the device on each call. The
 * configuration and build number are fetched on first use and then served from the per-engine
 * state.
 */
#include "framework/device/application_helper.hpp"

#include <cstdint>
#include <optional>

#include "framework/objects/per_engine_state.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"

namespace tv::framework {
namespace {

// Both caches belong to the running engine and are forgotten with it.
struct ApplicationState {
  platform::AssetRef<ApplicationConfiguration> configuration;
  std::optional<std::string> buildNumber;
};

ApplicationState& State() { return PerEngineState<ApplicationState>(); }

std::string AskBuildNumber() {
  try {
    const std::int64_t versionCode = platform::Engine::Current().Device().OsBridge().LongVersionCode();
    // The cast keeps the low 32 bits of the 64-bit code: 4294967301 gives "5".
    return std::to_string(static_cast<std::uint32_t>(versionCode));
  } catch (const std::exception&) {
    // The caller caches this empty text like a real number, so a failed query is not repeated
    // while the state lasts.
    return {};
  }
}

}  // namespace

const ResourcesPath& ApplicationHelper::assetResourcesPath() {
  static const ResourcesPath path("Resources/Configuration/AppConfig.asset");
  return path;
}

const ApplicationConfiguration& ApplicationHelper::configuration() {
  ApplicationState& state = State();
  if (!state.configuration) {
    const std::string name = ResourcesPath::Manipulator::GetAsString(assetResourcesPath());
    // A failed load leaves the reference empty, so the next call tries again.
    state.configuration = platform::Engine::Current().GetResources().Load<ApplicationConfiguration>(name);
    if (!state.configuration) {
      throw MissingComponentException("Failed to load application-configuration '" + name + "'.");
    }
  }
  return *state.configuration;
}

std::string ApplicationHelper::BundleIdentifier() {
  return platform::Engine::Current().Device().Application().Identifier();
}

std::string ApplicationHelper::BundleVersion() { return platform::Engine::Current().Device().Application().Version(); }

std::string ApplicationHelper::BuildNumber() {
  throw NotImplementedException(
      "The build number must be read from the running platform: the version set in the editor can be changed later "
      "in the build tools and cannot be trusted. Use ApplicationInfo.BuildNumber.");
}

// The reference points into the per-engine state, so copy the text if it must outlive the engine.
const std::string& ApplicationInfo::BuildNumber() {
  ApplicationState& state = State();
  if (!state.buildNumber) state.buildNumber = AskBuildNumber();
  return *state.buildNumber;
}

std::string ApplicationInfo::BuildNumberSuffix() {
  const std::string& number = BuildNumber();
  // "42" becomes ".42", while an unknown number adds nothing, not even the dot.
  return number.empty() ? std::string() : "." + number;
}

}  // namespace tv::framework
