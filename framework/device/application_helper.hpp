// The application's configuration and identity. The configuration asset is
// loaded from the running engine's resource store on first use and kept until
// the engine goes. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "framework/device/application_configuration.hpp"
#include "framework/io/paths/project_paths.hpp"

namespace tv::framework {

class ApplicationHelper {
 public:
  ApplicationHelper() = delete;

  // "Resources/Configuration/AppConfig.asset", which the resource store loads
  // as "Configuration/AppConfig".
  static const ResourcesPath& assetResourcesPath();

  // MissingComponentException "Failed to load application-configuration
  // 'Configuration/AppConfig'." when the asset is missing; nothing is kept
  // then, so the next use tries again.
  static const ApplicationConfiguration& configuration();

  static ApplicationConfiguration::Platform CurrentPlatform() { return configuration().CurrentPlatform; }
  static int CurrentPlatformIndex() { return configuration().CurrentPlatformIndex; }
  static const std::string& CurrentPlatformName() { return configuration().CurrentPlatformName; }
  static const std::string& CurrentBranch() { return configuration().branch; }
  static const std::string& CurrentCommitHash() { return configuration().commitHash; }

  // The package identifier and version text of the installed application.
  static std::string BundleIdentifier();
  static std::string BundleVersion();

  // Always NotImplementedException: the version typed into the editor can be
  // changed later in the build tools. ApplicationInfo::BuildNumber() asks the
  // installed package instead.
  [[noreturn]] static std::string BuildNumber();
};

// The installed build number, asked of the platform's package manager once.
class ApplicationInfo {
 public:
  ApplicationInfo() = delete;

  // The package's version code (its low 32 bits, unsigned) in decimal; empty
  // when the platform cannot tell. Never fails.
  static const std::string& BuildNumber();
  // "." + BuildNumber(), or empty when there is none.
  static std::string BuildNumberSuffix();
};

}  // namespace tv::framework
