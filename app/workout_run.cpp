// The headless main job: boots the engine on the authored resources, plays a
// number of simulated seconds on the stepped clock and prints what happened.
// Persistence is real: the preference store lives in --data-dir, so a second
// run continues where the first stopped. It exits non-zero when anything
// logged an exception.
//
//   workout_run [--resources DIR] [--seconds N] [--data-dir DIR] [--fresh]
//               [--away-minutes M] [--json FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/scenes/scene_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/startup/register_types.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace {

using namespace tv::platform;

struct Options {
  std::filesystem::path resources = "resources";
  std::filesystem::path dataDir = "run-data";
  double seconds = 600;
  double awayMinutes = 0;
  bool fresh = false;
  std::string jsonFile;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "workout_run: %s\n", problem);
  std::fprintf(stderr,
               "usage: workout_run [--resources DIR] [--seconds N] [--data-dir DIR] [--fresh]\n"
               "                   [--away-minutes M] [--json FILE]\n");
  std::exit(2);
}

double ParseNumber(const char* text, const char* option) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0)) Usage((std::string("bad value for ") + option).c_str());
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(("missing value for " + arg).c_str());
      return argv[++i];
    };
    if (arg == "--resources") o.resources = value();
    else if (arg == "--data-dir") o.dataDir = value();
    else if (arg == "--seconds") o.seconds = ParseNumber(value(), "--seconds");
    else if (arg == "--away-minutes") o.awayMinutes = ParseNumber(value(), "--away-minutes");
    else if (arg == "--json") o.jsonFile = value();
    else if (arg == "--fresh") o.fresh = true;
    else Usage(("unknown option " + arg).c_str());
  }
  return o;
}

// Passes everything to the usual handler and counts what would fail the run.
class RunLogHandler final : public ILogHandler {
 public:
  explicit RunLogHandler(std::shared_ptr<ILogHandler> inner) : inner_(std::move(inner)) {}
  void LogFormat(LogType type, const LogContext* context, std::string_view format,
                 std::span<const std::string> args) override {
    if (type == LogType::Exception) ++exceptions;
    if (type == LogType::Error || type == LogType::Assert) ++errors;
    inner_->LogFormat(type, context, format, args);
  }
  void LogException(const std::exception& exception, const LogContext* context) override {
    ++exceptions;
    inner_->LogException(exception, context);
  }
  int exceptions = 0;
  int errors = 0;

 private:
  std::shared_ptr<ILogHandler> inner_;
};

struct Snapshot {
  uint64_t frames = 0;
  double simulated = 0;
  std::vector<std::string> scenes;
  std::size_t objects = 0;
  std::size_t prefKeys = 0;
  std::vector<std::string> managers;  // the current acquisition cycle's, in map order
};

Snapshot Take(Engine& engine) {
  Snapshot s;
  s.frames = engine.Times().frameCount;
  s.simulated = engine.Times().time;
  for (const auto& scene : engine.LoadedScenes()) s.scenes.push_back(scene->name());
  SceneObject::ForEachObject([&](SceneObject&) { ++s.objects; });
  s.prefKeys = engine.Prefs().KeyCount();
  if (const auto* root = tv::framework::ManagerRoot::Find()) s.managers = root->MappedManagerNames();
  return s;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return out.empty() ? "-" : out;
}

// Kept by the job itself so a second run can show it continued the first.
constexpr const char* kRunCountKey = "WorkoutRun_Runs";
// The simulated device clock carries on from where the last run stopped, so time
// between runs is only what --away-minutes says and runs stay reproducible.
constexpr const char* kClockFile = "workout_run.clock";

UtcTime ReadClock(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / kClockFile);
  long long ticks = 0;
  if (in >> ticks && ticks > 0) return UtcTime(Ticks(ticks));
  return DeviceClock::DefaultStart();
}

void WriteClock(const std::filesystem::path& dataDir, UtcTime now) {
  const auto path = dataDir / kClockFile;
  const auto temporary = dataDir / (std::string(kClockFile) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << static_cast<long long>(now.time_since_epoch().count()) << "\n";
    if (!out) return;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
}

// When the start-up scene's asset stage ended (the first transition's
// completion) and which asset scene it brought.
class AssetStageWatch final : public tv::framework::INotificationListener {
 public:
  // Subscribes once the bus exists (after the first cycle); before each frame.
  void Poll(Engine& engine) {
    using namespace tv::framework;
    if (listening_) return;
    ManagerRoot* root = ManagerRoot::Find();
    NotificationManager* bus = nullptr;
    if (root == nullptr || !root->TryGetManager(bus)) return;
    bus->Listen<NotificationSceneTransitionComplete>(this, [this, &engine](const NotificationSceneTransitionComplete&) {
      if (frame != 0) return;
      frame = engine.Times().frameCount;
      const auto* initialiser = SceneObject::FindFirstOfType<SceneInitialiser>();
      if (initialiser != nullptr && initialiser->assetScene()) assetScene = initialiser->assetScene()->Name();
    });
    listening_ = true;
  }

  uint64_t frame = 0;
  std::string assetScene = "-";

 private:
  bool listening_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (!std::filesystem::is_directory(options.resources)) Usage("resources folder not found");

  std::error_code ec;
  if (options.fresh) std::filesystem::remove_all(options.dataDir, ec);
  std::filesystem::create_directories(options.dataDir, ec);

  auto handler = std::make_shared<RunLogHandler>(Logger::Get().GetHandler());
  Logger::Get().SetHandler(handler);

  const auto wallStart = std::chrono::steady_clock::now();
  int runNumber = 0;
  Snapshot last;
  std::vector<std::string> bootedScenes;
  AssetStageWatch assetStage;
  {
    EngineConfig config;
    config.resourceRoot = options.resources;
    config.dataDir = options.dataDir;
    config.randomSeed = 1;
    config.device.persistent_data_path = options.dataDir.string();
    try {
      // The application's facts come from the project file, as on a device.
      ProjectSettings::LoadFile(options.resources / "project" / "project.json").ApplyTo(config);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: %s\n", e.what());
      return 1;
    }
    // Time away moves the device clock before boot, so offline time shows at start.
    config.deviceStartUtc = ReadClock(options.dataDir) +
                            std::chrono::duration_cast<Ticks>(std::chrono::duration<double, std::ratio<60>>(
                                options.awayMinutes));
    // The scenes name framework components by type.
    tv::framework::RegisterTypes(TypeRegistry::Instance());
    Engine engine(std::move(config));
    try {
      engine.Boot();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: boot failed: %s\n", e.what());
      return 1;
    }
    runNumber = engine.Prefs().GetInt(kRunCountKey, 0) + 1;
    engine.Prefs().SetInt(kRunCountKey, runNumber);
    for (const auto& scene : engine.LoadedScenes()) bootedScenes.push_back(scene->name());
    std::printf("workout_run: run %d, booted %s from %s, data in %s\n", runNumber, Join(bootedScenes).c_str(),
                options.resources.string().c_str(), options.dataDir.string().c_str());

    constexpr double kDt = 1.0 / 60;
    const auto totalFrames = static_cast<uint64_t>(options.seconds * 60 + 0.5);
    for (uint64_t frame = 1; frame <= totalFrames; ++frame) {
      assetStage.Poll(engine);
      engine.Step(kDt);
      if (frame % 600 == 0) {
        const Snapshot s = Take(engine);
        std::printf("t=%.0fs frames=%llu scenes=%s objects=%zu prefs=%zu\n", s.simulated,
                    static_cast<unsigned long long>(s.frames), Join(s.scenes).c_str(), s.objects, s.prefKeys);
      }
    }
    last = Take(engine);
    engine.Quit();
    WriteClock(options.dataDir, engine.Clock().UtcNow());
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  std::printf("summary: run=%d frames=%llu simulated=%.1fs wall=%.2fs scenes=%s objects=%zu prefs=%zu "
              "managers=%s exceptions=%d errors=%d\n",
              runNumber, static_cast<unsigned long long>(last.frames), last.simulated, wall,
              Join(last.scenes).c_str(), last.objects, last.prefKeys, Join(last.managers).c_str(),
              handler->exceptions, handler->errors);
  {
    auto mapped = [&](const char* name) {
      return std::find(last.managers.begin(), last.managers.end(), name) != last.managers.end() ? "yes" : "no";
    };
    std::printf("scenes: SceneManager=%s AssetManager=%s DebugManager=%s asset-scene=%s\n", mapped("SceneManager"),
                mapped("AssetManager"), mapped("DebugManager"), assetStage.assetScene.c_str());
    if (assetStage.frame != 0)
      std::printf("asset stage completed at frame %llu\n", static_cast<unsigned long long>(assetStage.frame));
    else
      std::printf("asset stage did not complete\n");
  }
  if (!options.jsonFile.empty()) {
    nlohmann::ordered_json j;
    j["run"] = runNumber;
    j["frames"] = last.frames;
    j["simulatedSeconds"] = last.simulated;
    j["wallSeconds"] = wall;
    j["scenes"] = last.scenes;
    j["objects"] = last.objects;
    j["preferenceKeys"] = last.prefKeys;
    j["managers"] = last.managers;
    j["exceptions"] = handler->exceptions;
    j["errors"] = handler->errors;
    std::ofstream(options.jsonFile) << j.dump(2) << "\n";
  }
  Logger::Get().SetHandler(Logger::DefaultHandler());
  return handler->exceptions == 0 ? 0 : 1;
}
