// Headless main job. It grows with the game; for now it boots the start-up
// scene, runs a few simulated seconds and reports what exists.
//
//   workout_run [--resources DIR] [--seconds N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "framework/managers/manager_root.hpp"
#include "framework/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return out.empty() ? "-" : out;
}

// The managers of the current acquisition cycle, in map order.
std::vector<std::string> MappedManagers() {
  const tv::framework::ManagerRoot* root = tv::framework::ManagerRoot::Find();
  return root != nullptr ? root->MappedManagerNames() : std::vector<std::string>();
}

}  // namespace

int main(int argc, char** argv) {
  std::string resources = "resources";
  double seconds = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) resources = argv[++i];
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
  }

  tv::framework::RegisterTypes(tv::platform::TypeRegistry::Instance());
  tv::platform::EngineConfig config;
  config.resourceRoot = resources;
  tv::platform::Engine engine(config);
  try {
    engine.Boot();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workout_run: boot failed: %s\n", e.what());
    return 1;
  }
  std::vector<std::string> scenes;
  for (const auto& scene : engine.LoadedScenes()) scenes.push_back(scene->name());
  std::printf("workout_run: booted %s from %s\n", Join(scenes).c_str(), resources.c_str());

  engine.RunFor(seconds);
  std::printf("summary: frames=%llu scenes=%s managers=%s\n",
              static_cast<unsigned long long>(engine.Times().frameCount), Join(scenes).c_str(),
              Join(MappedManagers()).c_str());
  engine.Quit();
  return 0;
}
