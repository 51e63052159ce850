// The project's own start-up under test: the repository's resources (found
// through TV_SOURCE_ROOT; suites skip without it), with the machine kept out
// as every start-up suite keeps it, in a folder of the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/test_environment.hpp"
#include "template/configuration/runtime_secrets.hpp"

namespace tv::app::testing {

class ProjectFixture : public platform::testing::EngineFixture {
 protected:
  explicit ProjectFixture(std::string_view folderPrefix) : folder(platform::testing::FreshTestFolder(folderPrefix)) {
    if (const char* root = std::getenv("TV_SOURCE_ROOT"))
      Config().resourceRoot = std::filesystem::path(root) / "resources";
    platform::testing::UseTestDevice(Config(), folder);
    platform::testing::UseEmptySecrets(environment, folder, tmpl::RuntimeSecrets::FileVariable, tmpl::RuntimeSecrets::EnvironmentVariables());
    Restart();
  }
  ~ProjectFixture() override {
    DestroyEngine();
    std::filesystem::remove_all(folder);
  }

  static bool HasSources() { return std::getenv("TV_SOURCE_ROOT") != nullptr; }

  const std::filesystem::path folder;
  platform::testing::ScopedEnvironment environment;
};

}  // namespace tv::app::testing
