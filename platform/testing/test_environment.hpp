// What a suite needs to keep the machine it runs on out of its results: a
// folder of the running test's own, and environment variables put back when
// the test ends.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.hpp"

namespace tv::platform::testing {

// "<temp>/<prefix>_<pid>_<suite>_<test>", emptied and created. The process id
// keeps parallel suite runs of the same test apart.
std::filesystem::path FreshTestFolder(std::string_view prefix);

// Sets (or with none, clears) environment variables until destroyed.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The device keeps its data in `folder` and speaks the culture the
// expectations are written in (en-US).
void UseTestDevice(EngineConfig& config, const std::filesystem::path& folder);

// The secrets come from an empty file in `folder` named by `fileVariable`,
// with every variable of `variables` cleared, so a developer's real ones never
// leak into a test.
void UseEmptySecrets(ScopedEnvironment& environment, const std::filesystem::path& folder,
                     const std::string& fileVariable, const std::vector<std::string>& variables);

}  // namespace tv::platform::testing
