/*
 * Separates a test from the machine's files and environment. Folders are named after the process
 * and the running test, and changed variables are remembered in a map until the destructor puts
 * them back. The secrets helper works through that same map, so its changes end with the
 * ScopedEnvironment it was given.
 */
#include "platform/testing/test_environment.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace tv::platform::testing {

std::filesystem::path FreshTestFolder(std::string_view prefix) {
  // Null when no test is running, for instance in suite-level set-up; the name then ends with the
  // process id.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name(prefix);
  name += "_" + std::to_string(::getpid());
  if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first Set of a name saves: a second one would otherwise save the test's own value as
  // the old one.
  if (!saved_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

void UseTestDevice(EngineConfig& config, const std::filesystem::path& folder) {
  config.dataDir = folder / "prefs";
  config.device.persistent_data_path = (folder / "persistent").string();
  config.device.locale_country = "US";
  config.device.locale_language = "en";
}

void UseEmptySecrets(ScopedEnvironment& environment, const std::filesystem::path& folder,
                     const std::string& fileVariable, const std::vector<std::string>& variables) {
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is written before the
  // variable names it.
  std::ofstream(folder / "secrets.json") << "{}";
  environment.Set(fileVariable, (folder / "secrets.json").string());
  for (const std::string& variable : variables) environment.Set(variable, std::nullopt);
}

}  // namespace tv::platform::testing
