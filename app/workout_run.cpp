// The headless main job. It first plays the demo panel in a short engine of
// its own (a tap on its button, read back from what was drawn; its frames are
// not counted), then boots the game on the authored resources: the project's
// first scene is the template's start-up, which acquires the template's and
// the game's managers. It plays a number of simulated seconds on the stepped
// clock, a bot tapping the road three times a second (an input script plays
// instead), and prints what happened: the balance, experience, fans credited
// and boosts among it, the level, level-ups and world, and what the time away
// paid. Until the main menu's popups do it, a bot levels up, accepts offers
// and collects the offline earnings. Persistence is real: the preference store
// lives in --data-dir, so a second run continues where the first stopped, and
// a killed run continues from its last autosave. It exits non-zero when
// anything logged an exception, when a save failed, when the demo panel's tap
// did not get through, and, before playing, when the store cannot be saved at
// all.
//
//   workout_run [--resources DIR] [--seconds N] [--data-dir DIR] [--fresh]
//               [--away-minutes M] [--locale ll-CC] [--screenshot NAME] [--do-not-sell]
//               [--consent yes|no] [--deep-link URL] [--ads never|always]
//               [--json FILE] [--script FILE] [--help]
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/localisation/locale.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "app/social/social_sign_in.hpp"
#include "app/ui/demo_drive.hpp"
#include "app/ui/demo_startup_initialiser.hpp"
#include "app/ui/economy_bot.hpp"
#include "app/ui/road_tap_bot.hpp"
#include "app/ui/upgrade_bot.hpp"
#include "app/online/web_service_stand_in.hpp"
#include "app/online/advert_showcase.hpp"
#include "app/online/analytics_record.hpp"
#include "app/online/consent_answer.hpp"
#include "app/startup/register_types.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "game/gamemanager/idle_game_manager.hpp"
#include "game/startup/game_idle_template_initialiser.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "media/touch/touch_manager.hpp"
#include "platform/device/input_script.hpp"
#include "media/capture/screen_capture_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/device/locale.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdk/social_login_sdk.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/widgets/tarvolin_button.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/ads_sdk.hpp"
#include "platform/sdk/ads_fill_override.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace {

using namespace tv::platform;

struct Options {
  std::filesystem::path resources = "resources";
  std::filesystem::path dataDir = "run-data";
  double seconds = 600;
  double awayMinutes = 0;
  bool fresh = false;
  bool doNotSell = false;
  std::string jsonFile;
  std::filesystem::path scriptFile;
  std::string screenshot;
  // Never the environment, so the privacy answers are the same on every machine.
  LocaleCodes locale{"en", "US"};
  // The player's stored answer to the consent question; none leaves the save's (or the game's default).
  std::optional<bool> consent;
  // The launch intent's data: the deep link the game was started with.
  std::optional<std::string> deepLink;
  // Every advert type fills (or never does) whatever sim/sdk.json scripts.
  std::optional<AdsFill> adsFill;
};

constexpr const char* kUsage =
    "usage: workout_run [--resources DIR] [--seconds N] [--data-dir DIR] [--fresh]\n"
    "                   [--away-minutes M] [--locale ll-CC] [--screenshot NAME] [--do-not-sell]\n"
    "                   [--consent yes|no] [--deep-link URL] [--ads never|always]\n"
    "                   [--json FILE] [--script FILE] [--help]\n"
    "  --resources DIR    the authored resources to boot from (default: resources)\n"
    "  --seconds N        simulated seconds to play, at 60 frames a second (default: 600)\n"
    "  --data-dir DIR     folder of the saved preferences, made if missing (default: run-data)\n"
    "  --fresh            delete the data folder first and start a new save\n"
    "  --away-minutes M   minutes away since the last run: the device clock moves on and the game\n"
    "                     pays the absence at its start (default: 0)\n"
    "  --locale ll-CC     the device's default locale, such as fr-CA (default: en-US)\n"
    "  --screenshot NAME  capture the last frame into Data/Screenshot/NAME.png\n"
    "  --do-not-sell      the player opts out of the sale of their data (limited data use)\n"
    "  --consent yes|no   the player's answer to the consent question, stored before the game boots\n"
    "                     (default: the saved answer, or the game's own default)\n"
    "  --deep-link URL    the deep link the game is launched with (the launch intent's data)\n"
    "  --ads never|always every advert type fills never or always, over sim/sdk.json's script\n"
    "  --json FILE        also write the summary to FILE as JSON\n"
    "  --script FILE      play the timed taps and swipes of FILE (a JSON input script)\n"
    "                     instead of the bot that taps the road three times a second\n"
    "  --help             print this text and exit\n"
    "It plays the demo panel in an engine of its own first (not counted in the summary),\n"
    "then boots the game's start-up scene.\n"
    "Exits 0 on a clean run, 1 when an exception was logged, a save failed, the demo\n"
    "panel's tap did not get through or the data folder cannot be saved in (then\n"
    "before playing), 2 on a bad command line.\n";

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "workout_run: %s\n%s", problem.c_str(), kUsage);
  std::exit(2);
}

double ParseNumber(const char* text, const char* option) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0) || std::isinf(value)) Usage(std::string("bad value for ") + option);
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("missing value for " + arg);
      return argv[++i];
    };
    if (arg == "--resources") o.resources = value();
    else if (arg == "--data-dir") o.dataDir = value();
    else if (arg == "--seconds") o.seconds = ParseNumber(value(), "--seconds");
    else if (arg == "--away-minutes") o.awayMinutes = ParseNumber(value(), "--away-minutes");
    else if (arg == "--json") o.jsonFile = value();
    else if (arg == "--script") o.scriptFile = value();
    else if (arg == "--screenshot") o.screenshot = value();
    else if (arg == "--locale") {
      std::string name = value();
      std::replace(name.begin(), name.end(), '-', '_');
      const auto codes = name.find('.') == std::string::npos && name.find('@') == std::string::npos
                             ? ParseLocaleName(name) : std::nullopt;
      if (!codes || codes->country.empty()) Usage("bad value for --locale (expected ll-CC)");
      o.locale = *codes;
    }
    else if (arg == "--consent") {
      const std::string answer = value();
      if (answer != "yes" && answer != "no") Usage("bad value for --consent (expected yes or no)");
      o.consent = answer == "yes";
    }
    else if (arg == "--deep-link") o.deepLink = value();
    else if (arg == "--ads") {
      o.adsFill = ParseAdsFillOverride(value());
      if (!o.adsFill) Usage("bad value for --ads (expected never or always)");
    }
    else if (arg == "--fresh") o.fresh = true;
    else if (arg == "--do-not-sell") o.doNotSell = true;
    else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    else Usage("unknown option " + arg);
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

// Asks the screen capture manager for the frame that ends next and steps until
// the file is written (at most two seconds). The written path, or why not.
std::string CaptureLastFrame(Engine& engine, const std::string& name) {
  auto* root = tv::framework::ManagerRoot::Find();
  tv::media::ScreenCaptureManager* capture = nullptr;
  if (!root || !root->TryGetManager(capture)) return "failed (no screen capture manager)";
  std::string outcome;
  try {
    capture->CaptureScreenshot(
        name, [&](const tv::framework::SystemPath& path) { outcome = path.pathString(); },
        [&] { outcome = "failed"; });
  } catch (const std::exception& e) {
    return std::string("failed (") + e.what() + ")";
  }
  for (int frame = 0; frame < 120 && outcome.empty(); ++frame) engine.Step(1.0 / 60);
  return outcome.empty() ? "failed (not written in time)" : outcome;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return out.empty() ? "-" : out;
}

// Kept by the job itself so a second run can show it continued the first.
constexpr const char* kRunCountKey = "WorkoutRun_Runs";
// The simulated device clock carries on from where the last run stopped, so time
// between runs is only what --away-minutes says and runs stay reproducible. It
// is kept with the other keys and so lands in the same saves: after a kill the
// clock and the rest of the save always belong together. UTC milliseconds as
// decimal text (the store has no 64-bit kind; 13 digits also stay inside the
// string's own buffer, so writing it every frame allocates nothing).
constexpr const char* kClockKey = "WorkoutRun_Clock";
// Where earlier versions kept the clock, written only on a clean exit: read once
// when the store has no clock yet, removed after the next clean save.
constexpr const char* kLegacyClockFile = "workout_run.clock";

void WriteClock(PrefStore& prefs, UtcTime now) {
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, ms).ptr;
  prefs.SetString(kClockKey, std::string(text, end));
}

std::optional<UtcTime> ParseClock(std::string_view text) {
  long long ms = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  if (ec != std::errc() || end != text.data() + text.size() || ms <= 0) return std::nullopt;
  return UtcTime(std::chrono::duration_cast<Ticks>(std::chrono::milliseconds(ms)));
}

std::optional<UtcTime> ReadLegacyClock(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / kLegacyClockFile);
  long long ticks = 0;
  if (in >> ticks && ticks > 0) return UtcTime(Ticks(ticks));
  return std::nullopt;
}

// Where the last run's clock stopped, or the default start for a new save.
UtcTime ReadClock(const PrefStore& prefs, const std::filesystem::path& dataDir, bool& fromLegacyFile) {
  fromLegacyFile = false;
  if (prefs.HasKey(kClockKey)) {
    const std::string text = prefs.GetString(kClockKey);
    if (auto clock = ParseClock(text)) return *clock;
    std::fprintf(stderr, "workout_run: ignored the unreadable %s \"%s\"\n", kClockKey, text.c_str());
  }
  if (auto clock = ReadLegacyClock(dataDir)) {
    fromLegacyFile = true;
    return *clock;
  }
  return DeviceClock::DefaultStart();
}

// The social-login stand-in answers as resources/sim/social_login.json says; a
// missing or unreadable file leaves it on its defaults (nobody to sign in as).
void ConfigureSocialLogin(Engine& engine, const std::filesystem::path& resources) {
  const auto file = resources / "sim" / "social_login.json";
  std::ifstream in(file);
  if (!in) return;
  try {
    SocialLoginSdk::Of(engine).Configure(SocialLoginConfigFromJson(nlohmann::json::parse(in)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workout_run: ignored %s: %s\n", file.string().c_str(), e.what());
  }
}

// Counts and flags only: the token and the ids stay inside the stand-in.
std::string SocialLine(const tv::app::SocialSummary& s) {
  auto yesNo = [](bool answer) { return answer ? "yes" : "no"; };
  return std::string("social: signed-in=") + yesNo(s.signedIn) + " details=" + yesNo(s.detailsArrived) +
         " friends=" + (s.friendsLoaded ? std::to_string(s.friends) : std::string("-")) +
         " do-not-sell=" + yesNo(s.doNotSell) +
         " notifications=" + (s.notificationsEnabled || s.notificationsActivated ? "on" : "off");
}

// Nearest millisecond, so 300 frames of 1/60 s print as 5.000 and not 4.999999999999988.
double RoundToMilliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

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

// The screen rectangle of the demo panel's button, as its vertical group laid it out.
std::string DemoLayoutLine() {
  auto* button = tv::platform::SceneObject::FindFirstOfType<tv::ui::TarvolinButton>();
  if (!button) return "layout: demo has no button";
  auto* laidOut = dynamic_cast<const tv::platform::RectTransform*>(&button->transform());
  auto* group = laidOut && laidOut->parent() ? laidOut->parent()->sceneObject().GetComponent<tv::platform::VerticalLayoutGroup>()
                                            : nullptr;
  if (!group) return "layout: demo button has no vertical group";
  const tv::platform::RectTransform& child = *laidOut;
  tv::platform::RectTransform::Corners corners;
  child.GetWorldCorners(corners);
  // An overlay canvas: world space is screen space.
  const tv::platform::Vector2 min = tv::platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]);
  const tv::platform::Vector2 max = tv::platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2]);
  char text[160];
  std::snprintf(text, sizeof text, "layout: demo %s rect=(%g,%g,%g,%g)", child.sceneObject().name().c_str(),
                double(min.x), double(min.y), double(max.x - min.x), double(max.y - min.y));
  return text;
}

// The demo UI tree's title as its text node formats it, and its sound toggle's state.
struct DemoTitle {
  std::string text;
  std::string toggle;
  std::string failure;  // empty when read
};

DemoTitle ReadDemoTitle(Engine& engine) {
  DemoTitle title;
  try {
    auto loaded = engine.GetResources().LoadOrThrow("ui/data/uiscene_demo", &TypeOf<tv::ui::UiDataStorageAsset>());
    auto* tree = dynamic_cast<tv::ui::UiDataStorageAsset*>(loaded.get());
    if (tree == nullptr) throw tv::InvalidCastException("not a UI data tree");
    for (tv::ui::UiDataStorageNode* node : tree->UiDataStorage()) {
      if (auto* text = dynamic_cast<tv::ui::UiDataStorageNodeRawText*>(node); text && node->identifier == "Title") {
        title.text = text->Format(text->AssignedText());
      }
      if (auto* toggle = dynamic_cast<tv::ui::UiDataStorageNodeSelectorToggle*>(node); toggle && node->identifier == "Sound") {
        title.toggle = toggle->CurrentStateString();
      }
    }
    if (title.text.empty()) title.failure = "no Title text node";
  } catch (const std::exception& e) {
    title.failure = e.what();
  }
  return title;
}

// What the demo engine showed: its panel, its lines and the drive's outcome.
struct DemoRun {
  tv::app::DemoPanelDrive drive;
  DemoTitle title{"", "", "not read"};
  std::string uiLine = "ui: not started";
  std::string renderLine = "render: no canvases";
  std::string layoutLine = "layout: demo not laid out";
  std::size_t renderCanvases = 0, renderRenderers = 0, renderDrawing = 0;
  std::vector<std::string> uiPanels;
  bool uiOccluded = false;
  uint64_t frames = 0;
};

// Frames the demo engine plays at most: the tap at one second, its reading
// two seconds later, and room to spare.
constexpr uint64_t kDemoFrames = 4 * 60;
// With the drive off, enough for the panel to open and lay out.
constexpr uint64_t kDemoFramesOff = 60;

// The demo panel in an engine of its own: the same resources and device, but
// a preference store in memory and a scratch data folder, so nothing of it
// reaches the game's save. Its frames are its own.
DemoRun PlayDemo(const EngineConfig& base, bool driveOff) {
  DemoRun run;
  if (driveOff) run.drive = tv::app::DemoPanelDrive("an input script plays the touches");
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path(ec) / ("workout_run_demo_" + std::to_string(::getpid()));
  std::filesystem::remove_all(scratch, ec);
  EngineConfig config = base;
  config.dataDir.clear();
  config.device.persistent_data_path = scratch.string();
  config.device.launch_intent_data.reset();
  {
    Engine engine(std::move(config));
    try {
      engine.Boot(tv::app::DemoStartupInitialiser::kSceneName);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: the demo engine did not boot: %s\n", e.what());
      run.title.failure = "the demo engine did not boot";
      return run;
    }
    const uint64_t frames = driveOff ? kDemoFramesOff : kDemoFrames;
    for (uint64_t frame = 0; frame < frames && !run.drive.Done() && !run.drive.Failed(); ++frame) {
      run.drive.Poll(engine);
      engine.Step(1.0 / 60);
    }
    run.drive.Finish(engine);
    run.frames = engine.Times().frameCount;
    if (const auto* demo = SceneObject::FindFirstOfType<tv::app::DemoStartupInitialiser>();
        demo != nullptr && demo->uiManager() != nullptr) {
      run.uiPanels = demo->uiManager()->OpenPanelNames();
      run.uiOccluded = demo->uiManager()->IsScreenOccluded();
      run.uiLine = "ui: panels=" + (run.uiPanels.empty() ? std::string("none") : Join(run.uiPanels)) +
                   " screen-occluded=" + (run.uiOccluded ? "yes" : "no");
    }
    run.title = ReadDemoTitle(engine);
    // What the last frame's render phase recorded of the UI.
    if (const auto* canvases = tv::platform::CanvasUpdateRegistry::Current()) {
      const tv::platform::FrameSnapshot& snapshot = canvases->lastSnapshot();
      run.renderCanvases = snapshot.canvases.size();
      run.renderRenderers = snapshot.renderers.size();
      run.renderDrawing = snapshot.DrawingRendererCount();
      run.renderLine = "render: canvases=" + std::to_string(run.renderCanvases) + " renderers=" +
                       std::to_string(run.renderRenderers) + " drawing=" + std::to_string(run.renderDrawing);
    }
    run.layoutLine = DemoLayoutLine();
    engine.Quit();
  }
  std::filesystem::remove_all(scratch, ec);
  return run;
}

// The game's start-up as the run leaves it: the template's initialiser
// (a new one after a restart) and what it decided.
struct TemplateState {
  bool found = false;
  bool firstSession = false;
  std::string segment = "-";
  std::string experiment = "-";
  std::size_t deepLinks = 0;
  bool splashShown = false;

  std::string Line() const {
    if (!found) return "template: no start-up initialiser";
    return std::string("template: first-session=") + (firstSession ? "yes" : "no") + " segment=" + segment +
           " experiment=\"" + experiment + "\" deep-links=" + std::to_string(deepLinks) +
           " splash=" + (splashShown ? "shown" : "gone");
  }
};

TemplateState ReadTemplate() {
  TemplateState state;
  auto* initialiser = SceneObject::FindFirstOfType<tv::game::GameIdleTemplateInitialiser>();
  if (initialiser == nullptr || !initialiser->activated()) return state;
  state.found = true;
  state.firstSession = initialiser->FirstSession();
  state.deepLinks = initialiser->deepLinkList().size();
  state.splashShown = initialiser->logoSplash() != nullptr;
  try {
    state.segment = initialiser->Segment();
  } catch (const std::exception& e) {
    state.segment = std::string("unavailable (") + e.what() + ")";
  }
  state.experiment = initialiser->CurrentExperiment().ModeName();
  return state;
}

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (!std::filesystem::is_directory(options.resources)) {
    std::error_code absoluteError;
    const auto absolute = std::filesystem::absolute(options.resources, absoluteError);
    Usage("resources folder \"" + options.resources.string() + "\" not found" +
          (absoluteError || absolute == options.resources ? std::string() : " (looked in " + absolute.string() + ")"));
  }

  std::error_code ec;
  if (options.fresh) std::filesystem::remove_all(options.dataDir, ec);
  std::filesystem::create_directories(options.dataDir, ec);

  auto handler = std::make_shared<RunLogHandler>(Logger::Get().GetHandler());
  Logger::Get().SetHandler(handler);

  const auto wallStart = std::chrono::steady_clock::now();
  int runNumber = 0;
  int upgradesBought = 0;
  Snapshot last;
  std::vector<std::string> bootedScenes;
  std::size_t failedSaves = 0;
  bool unsavedAtExit = false;
  AssetStageWatch assetStage;
  std::string localeLine;
  std::string touchLine = "touch: played=0 touches=0 taps=0 swipes=0";
  std::array<int, 3> touchCounts{};
  // Fingers that came down on the screen, as the engine's input had them, and
  // those of them that landed on the UI (the touch manager leaves those alone).
  int touchesPlayed = 0;
  int touchesOnUi = 0;
  std::string screenshotFile;
  // The start-up scene's main camera, fitted to a fixed horizontal field of view.
  std::optional<float> cameraFov;
  std::string socialLine = "social: not started";
  tv::app::SocialSummary social;
  tv::app::SocialSignIn socialSignIn(options.doNotSell);
  tv::app::AdvertShowcase adverts;
  tv::app::AnalyticsRecord analytics;
  std::string analyticsLine = "analytics: not started";
  std::string restLine = "rest: not started";
  TemplateState templateState;
  DemoRun demo;
  // The road: the bot's taps, and the economy's balance and experience at the end.
  tv::app::RoadTapBot roadBot;
  // The level-ups, offers and offline earnings.
  tv::app::EconomyBot economyBot;
  double softCurrency = 0;
  int xp = 0;
  const auto analyticsFile = options.dataDir / "analytics_events.jsonl";
  {
    EngineConfig config;
    config.resourceRoot = options.resources;
    config.dataDir = options.dataDir;
    config.randomSeed = 1;
    config.device.persistent_data_path = options.dataDir.string();
    config.device.locale_language = options.locale.language;
    config.device.locale_country = options.locale.country;
    config.device.launch_intent_data = options.deepLink;
    try {
      // The application's facts come from the project file, as on a device.
      ProjectSettings::LoadFile(options.resources / "project" / "project.json").ApplyTo(config);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: %s\n", e.what());
      return 1;
    }
    // A bad script stops the run before anything plays.
    std::optional<InputScript> script;
    if (!options.scriptFile.empty()) {
      std::ifstream in(options.scriptFile);
      if (!in) Usage("cannot read input script \"" + options.scriptFile.string() + "\"");
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      try {
        script = InputScript::Parse(text, config.device.screen_width, config.device.screen_height);
      } catch (const InputScriptError& e) {
        Usage(options.scriptFile.string() + ": " + e.what());
      }
    }
    // The scenes name framework components by type.
    tv::app::RegisterTypes(TypeRegistry::Instance());
    // A script plays the user's own touches in the game; the demo's tap would be none of them.
    demo = PlayDemo(config, script.has_value());

    Engine engine(std::move(config));
    ConfigureSocialLogin(engine, options.resources);
    PrefStore& prefs = engine.Prefs();
    // Playing on would lose everything the run does: stop before the first frame.
    if (!prefs.persistent()) {
      std::fprintf(stderr, "workout_run: cannot save in %s: %s; stopping before play\n",
                   options.dataDir.string().c_str(), prefs.state_problem().c_str());
      Logger::Get().SetHandler(Logger::DefaultHandler());
      return 1;
    }
    if (options.consent) tv::app::StoreConsentAnswer(prefs, tv::app::kGameManagerKey, *options.consent);
    bool legacyClock = false;
    // Time away moves the device clock before boot, so offline time shows at start.
    engine.Clock().SetUtcNow(ReadClock(prefs, options.dataDir, legacyClock) +
                             std::chrono::duration_cast<Ticks>(std::chrono::duration<double, std::ratio<60>>(
                                 options.awayMinutes)));
    // The absence starts M minutes before the moved clock, whatever the last run stored.
    if (options.awayMinutes > 0) {
      const auto now = std::chrono::floor<std::chrono::seconds>(engine.Clock().UtcNow().time_since_epoch()).count();
      const auto away = static_cast<long long>(options.awayMinutes * 60);
      prefs.SetInt(tv::tmpl::IdleTemplateGameManager::OfflineTimeKey,
                   static_cast<int>(std::clamp<long long>(now - away, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max())));
    }
    if (legacyClock) {
      std::printf("workout_run: continuing the clock of %s; it is kept in the preferences from now on\n",
                  kLegacyClockFile);
    }
    // The web service is a scripted stand-in: runs stay offline and reproducible.
    tv::app::WebServiceStandIn::Install(engine);
    // The simulated vendor SDKs follow the shipped script.
    try {
      std::ifstream simFile(options.resources / "sim" / "sdk.json");
      const nlohmann::json sim = simFile ? nlohmann::json::parse(simFile) : nlohmann::json::object();
      AdsConfig ads = AdsConfigFromJson(sim.value("ads", nlohmann::json()));
      if (options.adsFill) OverrideAdsFill(ads, *options.adsFill);
      AdsSdk::Install(engine, std::move(ads));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: sim/sdk.json: %s\n", e.what());
      return 1;
    }
    // The analytics service's remote configuration; submitted events go to a JSON-lines file.
    try {
      std::ifstream remoteFile(options.resources / "sim" / "remote_config.json");
      const nlohmann::json remote = remoteFile ? nlohmann::json::parse(remoteFile) : nlohmann::json::object();
      auto analyticsConfig = tv::platform::AnalyticsConfigFromJson(remote.value("analytics", nlohmann::json()));
      analyticsConfig.eventFile = analyticsFile;
      analytics.CountExistingLines(analyticsFile);
      tv::platform::AnalyticsSdk::Install(engine, std::move(analyticsConfig));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: sim/remote_config.json: %s\n", e.what());
      return 1;
    }
    try {
      engine.Boot();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "workout_run: boot failed: %s\n", e.what());
      return 1;
    }
    for (const auto& scene : engine.LoadedScenes()) bootedScenes.push_back(scene->name());

    if (script) {
      engine.Input().Play(std::move(*script));
      roadBot.TurnOff("an input script plays the touches");
      economyBot.TurnOff();
    }
    // Touches, taps and swipes as the touch manager reports them.
    struct TouchCounts : tv::framework::INotificationListener {
      int touches = 0, taps = 0, swipes = 0;
      bool listening = false;
    } counts;
    auto listenToTouches = [&counts] {
      auto* root = tv::framework::ManagerRoot::Find();
      tv::media::TouchManager* touch = nullptr;
      if (counts.listening || root == nullptr || !root->TryGetManager(touch)) return;
      counts.listening = true;
      touch->AddOnTouchBegin([&counts](tv::media::TouchData&) { ++counts.touches; });
      touch->Listen<tv::media::NotificationSingleTouchAndLift>(&counts, [&counts](const auto&) { ++counts.taps; });
      touch->Listen<tv::media::NotificationInputSwipe>(&counts, [&counts](const auto&) { ++counts.swipes; });
    };

    constexpr double kDt = 1.0 / 60;
    // Buys the cheapest affordable upgrade every 15 s by tapping its button on
    // the main menu; a script plays every touch itself.
    tv::app::UpgradeBot upgradeBot;
    const bool upgradeBotPlays = options.scriptFile.empty();
    auto playFrame = [&](uint64_t frame) {
      assetStage.Poll(engine);
      if (upgradeBotPlays) upgradeBot.Step(engine);
      listenToTouches();
      socialSignIn.Poll();
      adverts.Poll(engine);
      economyBot.Poll(engine);
      // Last: it sees a video the others started this frame, and holds its tap.
      roadBot.Poll(engine);
      engine.Step(kDt);
      for (int i = 0; i < engine.Input().touchCount(); ++i) {
        const Touch& touch = engine.Input().GetTouch(i);
        if (touch.phase != TouchPhase::Began) continue;
        ++touchesPlayed;
        auto* root = tv::framework::ManagerRoot::Find();
        tv::media::TouchManager* touchManager = nullptr;
        if (root != nullptr && root->TryGetManager(touchManager) && touchManager->IsUiTouched(touch.fingerId))
          ++touchesOnUi;
      }
      if (frame % 600 == 0) {
        const Snapshot s = Take(engine);
        std::printf("t=%.0fs frames=%llu scenes=%s objects=%zu prefs=%zu\n", s.simulated,
                    static_cast<unsigned long long>(s.frames), Join(s.scenes).c_str(), s.objects, s.prefKeys);
      }
    };
    const auto totalFrames = static_cast<uint64_t>(options.seconds * 60 + 0.5);
    // The game's start-up runs in the first frame and saves the store at once
    // (its launch flag): the run counts from after that frame, so a save that
    // holds this run's counter always holds a clock that moved on with it.
    uint64_t frame = 1;
    if (totalFrames > 0) playFrame(frame++);
    runNumber = prefs.GetInt(kRunCountKey, 0) + 1;
    prefs.SetInt(kRunCountKey, runNumber);
    // From here every save holds the new run and a clock of its own moment: the
    // hook writes it each frame just before the autosave looks.
    WriteClock(prefs, engine.Clock().UtcNow());
    engine.AddPhaseHook(Phase::EndOfFrame, [&engine] { WriteClock(engine.Prefs(), engine.Clock().UtcNow()); });
    std::printf("workout_run: run %d, booted %s from %s, data in %s\n", runNumber, Join(bootedScenes).c_str(),
                options.resources.string().c_str(), options.dataDir.string().c_str());
    for (; frame <= totalFrames; ++frame) playFrame(frame);
    last = Take(engine);
    upgradesBought = upgradeBot.upgrades();
    // A touch on the UI (the logo splash while it covers the screen, a panel) is not the game's.
    touchLine = "touch: played=" + std::to_string(touchesPlayed) + " on-ui=" + std::to_string(touchesOnUi) +
                " touches=" + std::to_string(counts.touches) +
                " taps=" + std::to_string(counts.taps) + " swipes=" + std::to_string(counts.swipes);
    touchCounts = {counts.touches, counts.taps, counts.swipes};
    if (!options.screenshot.empty()) screenshotFile = CaptureLastFrame(engine, options.screenshot);
    auto yesNo = [](bool answer) { return answer ? "yes" : "no"; };
    using tv::framework::Locale;
    localeLine = "locale: language-code=" + Locale::LanguageCode() + " eu=" + yesNo(Locale::EuRegion()) +
                 " gdpr=" + yesNo(Locale::GdprRegion()) + " dpa18=" + yesNo(Locale::IsDpa18Region(Locale::Region())) +
                 " ccpa=" + yesNo(Locale::CcpaRegion());
    if (const tv::platform::Camera* camera = tv::platform::Camera::main()) cameraFov = camera->fieldOfView();
    if (socialSignIn.Started()) {
      social = socialSignIn.Summary();
      socialLine = SocialLine(social);
    }
    templateState = ReadTemplate();
    if (auto* gameManager = SceneObject::FindFirstOfType<tv::game::IdleGameManager>()) {
      softCurrency = gameManager->Currency();
      xp = gameManager->Xp();
    }
    economyBot.Read();
    adverts.Read(engine);
    analyticsLine = analytics.Line(engine, analyticsFile);
    restLine = tv::app::WebServiceStandIn::Line(engine);
    engine.Quit();
    failedSaves = prefs.failed_saves();
    unsavedAtExit = prefs.HasUnsavedChanges();
    // The clock now lives in the store; the old file would only mislead.
    if (failedSaves == 0 && !unsavedAtExit) {
      std::filesystem::remove(options.dataDir / kLegacyClockFile, ec);
      std::filesystem::remove(options.dataDir / (std::string(kLegacyClockFile) + ".tmp"), ec);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double simulated = RoundToMilliseconds(last.simulated);
  // The download cache's files (under the persistent folder's "Data").
  std::size_t cacheFiles = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(options.dataDir / "Data", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory() && it->path().filename() == tv::media::ScreenCaptureManager::DirectoryName) {
      it.disable_recursion_pending();
      continue;
    }
    cacheFiles += it->is_regular_file() ? 1 : 0;
  }

  std::printf("summary: run=%d frames=%llu simulated=%.3fs wall=%.2fs scenes=%s objects=%zu prefs=%zu "
              "managers=%s cacheFiles=%zu exceptions=%d errors=%d failedSaves=%zu upgrades=%d rv=%d int=%d "
              "soft=%.2f xp=%d fans=%d boosts=%d level=%d levelups=%d world=%d offline=%.2f\n",
              runNumber, static_cast<unsigned long long>(last.frames), simulated, wall,
              Join(last.scenes).c_str(), last.objects, last.prefKeys, Join(last.managers).c_str(), cacheFiles,
              handler->exceptions, handler->errors, failedSaves, upgradesBought, adverts.counts().rewardedVideos,
              adverts.counts().interstitials, softCurrency, xp, roadBot.fans(), roadBot.boosts(), economyBot.level(),
              economyBot.levelUps(), economyBot.world(), economyBot.offlineCredited());
  {
    auto mapped = [&](const char* name) {
      return std::find(last.managers.begin(), last.managers.end(), name) != last.managers.end() ? "yes" : "no";
    };
    std::printf("%s\n", templateState.Line().c_str());
    std::printf("scenes: SceneManager=%s AssetManager=%s DebugManager=%s asset-scene=%s\n", mapped("SceneManager"),
                mapped("AssetManager"), mapped("DebugManager"), assetStage.assetScene.c_str());
    std::printf("%s\n", localeLine.c_str());
    std::printf("%s\n", touchLine.c_str());
    std::printf("%s\n", roadBot.Line().c_str());
    std::printf("%s\n", economyBot.Line().c_str());
    if (!options.screenshot.empty()) std::printf("screenshot: %s\n", screenshotFile.c_str());
    if (cameraFov)
      std::printf("camera: Main Camera verticalFov=%.2f\n", double(*cameraFov));
    else
      std::printf("camera: no main camera\n");
    std::printf("%s\n", socialLine.c_str());
    std::printf("%s\n", restLine.c_str());
    std::printf("%s\n", adverts.Line().c_str());
    std::printf("%s\n", analyticsLine.c_str());
    if (assetStage.frame != 0)
      std::printf("asset stage completed at frame %llu\n", static_cast<unsigned long long>(assetStage.frame));
    else
      std::printf("asset stage did not complete\n");
    // The demo engine's own lines.
    if (demo.title.failure.empty())
      std::printf("title: \"%s\" toggle=%s\n", demo.title.text.c_str(), demo.title.toggle.c_str());
    else
      std::printf("title: unavailable (%s)\n", demo.title.failure.c_str());
    std::printf("%s\n", demo.uiLine.c_str());
    std::printf("%s\n", demo.renderLine.c_str());
    std::printf("%s\n", demo.layoutLine.c_str());
    std::printf("%s\n", demo.drive.Line().c_str());
  }
  if (demo.drive.Failed())
    std::fprintf(stderr, "workout_run: the demo panel's tap failed: %s\n", demo.drive.Line().c_str());
  if (failedSaves > 0 || unsavedAtExit) {
    std::fprintf(stderr, "workout_run: %zu preference save(s) failed%s\n", failedSaves,
                 unsavedAtExit ? "; the last changes were not saved" : "");
  }
  if (!options.jsonFile.empty()) {
    nlohmann::ordered_json j;
    j["run"] = runNumber;
    j["frames"] = last.frames;
    j["simulatedSeconds"] = simulated;
    j["wallSeconds"] = wall;
    j["scenes"] = last.scenes;
    j["objects"] = last.objects;
    j["preferenceKeys"] = last.prefKeys;
    j["managers"] = last.managers;
    j["cacheFiles"] = cacheFiles;
    j["exceptions"] = handler->exceptions;
    j["errors"] = handler->errors;
    j["failedSaves"] = failedSaves;
    j["upgrades"] = upgradesBought;
    j["template"] = {{"firstSession", templateState.firstSession},
                     {"segment", templateState.segment},
                     {"experiment", templateState.experiment},
                     {"deepLinks", templateState.deepLinks},
                     {"splashShown", templateState.splashShown}};
    j["adverts"] = {{"rv", adverts.counts().rewardedVideos},
                    {"int", adverts.counts().interstitials},
                    {"askedRewardedVideos", adverts.rewardedAsked()},
                    {"askedInterstitials", adverts.breaksAsked()},
                    {"ready", adverts.ready()}};
    j["soft"] = softCurrency;
    j["xp"] = xp;
    j["fans"] = roadBot.fans();
    j["boosts"] = roadBot.boosts();
    j["road"] = roadBot.Json();
    j["level"] = economyBot.level();
    j["levelUps"] = economyBot.levelUps();
    j["world"] = economyBot.world();
    j["offline"] = economyBot.offlineCredited();
    j["economy"] = economyBot.Json();
    j["touchesPlayed"] = touchesPlayed;
    j["touchesOnUi"] = touchesOnUi;
    j["touches"] = touchCounts[0];
    j["taps"] = touchCounts[1];
    j["swipes"] = touchCounts[2];
    if (!options.screenshot.empty()) j["screenshot"] = screenshotFile;
    if (cameraFov) j["mainCameraVerticalFov"] = *cameraFov;
    j["social"] = {{"signedIn", social.signedIn},
                   {"details", social.detailsArrived},
                   {"friendsLoaded", social.friendsLoaded},
                   {"friends", social.friends},
                   {"doNotSell", social.doNotSell},
                   {"notificationsEnabled", social.notificationsEnabled},
                   {"notificationsActivated", social.notificationsActivated}};
    j["rest"] = restLine;
    j["demo"] = {{"frames", demo.frames}};
    if (demo.title.failure.empty()) j["demoTitle"] = {{"text", demo.title.text}, {"toggle", demo.title.toggle}};
    j["ui"] = {{"panels", demo.uiPanels}, {"screenOccluded", demo.uiOccluded}};
    j["render"] = {{"canvases", demo.renderCanvases}, {"renderers", demo.renderRenderers},
                   {"drawing", demo.renderDrawing}};
    j["layout"] = demo.layoutLine;
    j["uiDemo"] = demo.drive.Json();
    std::ofstream(options.jsonFile) << j.dump(2) << "\n";
  }
  Logger::Get().SetHandler(Logger::DefaultHandler());
  return handler->exceptions == 0 && failedSaves == 0 && !unsavedAtExit && !demo.drive.Failed() ? 0 : 1;
}
