// The project file, resources/project/project.json, read at Boot:
//   { "application": { "productName": "Workout", "companyName": "Tarvolin",
//                      "identifier": "com.tarvolin.workout", "version": "1.0.0" },
//     "layers": { "8": "Road", "9": "Touchable" },     // index (0-31) -> name, over the built-ins
//     "tags": [ "Mount", "BackTransform" ],            // besides the built-in tags
//     "scenes": [ "Startup", "Game" ],                 // build list; the first starts the game
//     "time": { "fixedDeltaTime": 0.02, "maximumDeltaTime": 0.3333333 } }
// Every key is optional; unknown keys and values of the wrong kind are JsonExceptions.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect/json.hpp"

namespace tv::platform {

struct EngineConfig;
class Engine;

struct ProjectSettings {
  static constexpr int kLayerCount = 32;

  std::string productName = "Workout";
  std::string companyName = "Tarvolin";
  std::string identifier = "com.tarvolin.workout";
  std::string version = "1.0.0";
  // Built-ins: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  std::array<std::string, kLayerCount> layers = BuiltinLayers();
  std::vector<std::string> tags;
  std::vector<std::string> scenes;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  bool fromFile = false;

  static ProjectSettings Parse(const Json& doc, const std::string& file);
  // IOException when unreadable, JsonException when malformed.
  static ProjectSettings LoadFile(const std::filesystem::path& path);

  // -1 for a name that is not a layer.
  int LayerIndex(std::string_view name) const;
  // "" for an unnamed layer; ArgumentOutOfRangeException outside 0-31.
  const std::string& LayerName(int index) const;
  // Built-in tags ("Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
  // "GameController") and the project's.
  bool IsTag(std::string_view tag) const;
  // The start-up scene; "" when the build list is empty.
  std::string FirstScene() const { return scenes.empty() ? std::string() : scenes.front(); }

  // Application facts into the device settings and time defaults into the engine's,
  // for a job that reads the project before it makes the engine.
  void ApplyTo(EngineConfig& config) const;

  static std::array<std::string, kLayerCount> BuiltinLayers();
};

// Reads project/project.json from the engine's resources into Engine::Project() (the
// defaults when there is none) and applies its time defaults. Boot does this; the
// resource checker does it without booting. JsonException/IOException for a bad file.
void ReadProjectFile(Engine& engine);

}  // namespace tv::platform
