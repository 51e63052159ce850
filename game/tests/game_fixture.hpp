// The game's start-up as a test boots it: the repository's resources (the
// start-up scene with the game's own initialiser and managers, the splash, the
// configuration and economy assets) with the test's own files layered over
// them, and a data folder of the test's own. The secrets come from an empty
// file, with every secret variable of the environment cleared, so a
// developer's real ones never leak in.
//
// Content scenes: while the repository has no "GameScene", an empty stand-in
// is layered in so that the game manager's start-up load succeeds; a test
// authors its own stand-in scenes with AddContentScene (later files win).
//
// Others extend this fixture: add members in a clearly separate block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/test_environment.hpp"

namespace tv::game {
class GameIdleTemplateInitialiser;
class IdleGameManager;
}  // namespace tv::game

namespace tv::game::testing {

class GameFixture : public platform::testing::EngineFixture {
 protected:
  static constexpr const char* kStartupScene = "TemplateStartup";

  GameFixture();
  ~GameFixture() override;

  // The start-up scene booted and its first frame played (the acquisition cycle).
  void BootStartup();
  // BootStartup, then frames until the start-of-game routine has removed the
  // splash (at most `maximumFrames`; false when it did not).
  bool BootUntilStarted(int maximumFrames = 600);

  GameIdleTemplateInitialiser& Initialiser();
  IdleGameManager& GameManager();
  std::vector<std::string> MappedManagers() const;

  // A content scene "scenes/<name>.scene.json" whose root objects are the
  // JSON array members `objects` (without the brackets).
  void AddContentScene(const std::string& name, const std::string& objects);
  // The repository's own resource file exists.
  static bool RepositoryHas(const std::string& path);

  // Sets (or with none, clears) an environment variable until the test ends.
  void Environment(const std::string& name, const std::optional<std::string>& value) { environment_.Set(name, value); }

  const std::filesystem::path scratch;

 private:
  platform::testing::ScopedEnvironment environment_;
};

}  // namespace tv::game::testing
