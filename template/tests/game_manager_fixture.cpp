/*
 * Backs the start-up tests with an in-memory advert platform and a game manager whose hooks come
 * from a static script. A test fills the script and picks a platform, StartTiers boots the scene
 * and waits for asset loading, and the test then answers requests and ends displays by their index
 * in the recorded lists. The script and the platform factory are statics read during the start, so
 * both must be set before the boot. FreshStart replaces the engine between the cases of a table
 * but does not itself reset either of them.
 */
#include "template/tests/game_manager_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/sdk/analytics_sdk.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/startup/standalone_template_initialiser.hpp"

namespace tv::tmpl::testing {

TV_TYPE(TiersGameManager, StandaloneTemplateGameManager, "Tarvolin.Template.Tests")
TV_TYPE_END

// ---- the advert back end ----

bool ScriptedAdvertPlatform::Initialise(online::AdvertManager* advertManager, const std::string& appId,
                                        const std::string& securityToken, const std::string& bannerId,
                                        const std::string& interstitialId, const std::string& rewardedId,
                                        FlagAction onInitialised) {
  (void)advertManager, (void)appId, (void)securityToken, (void)bannerId, (void)interstitialId, (void)rewardedId;
  // Returning true without the callback leaves Initialised() false, which is how a test makes the
  // game sit out its whole advert wait.
  if (!activates) return true;
  // Set before the callback, so a callback that asks Initialised() already gets true.
  initialised_ = true;
  if (onInitialised) onInitialised(true);
  return true;
}

void ScriptedAdvertPlatform::SetSegment(bool paying, double value, const std::string& customSegment) {
  (void)paying, (void)value, (void)customSegment;
}

bool ScriptedAdvertPlatform::IsAdOfTypeRequested(online::AdType adType) const {
  for (const Request& request : requests) {
    // Answered requests stay in the list as history, so a type counts as requested only while one
    // of its entries is still open.
    if (request.type == adType && !request.answered) return true;
  }
  return false;
}

bool ScriptedAdvertPlatform::IsAdOfTypeCapped(online::AdType adType, const std::string& placement,
                                              Action uncappedAction) {
  (void)adType, (void)uncappedAction;
  // The cap goes by placement alone, so it holds for each advert type shown there. The uncapped
  // action is dropped: lifting a cap notifies nobody.
  return cappedPlacements.contains(placement);
}

void ScriptedAdvertPlatform::RequestAd(online::AdType adType, Action complete, MessageAction failed) {
  Request request;
  request.type = adType;
  request.frame = platform::Engine::Current().Times().frameCount;
  request.complete = std::move(complete);
  request.failed = std::move(failed);
  requests.push_back(std::move(request));
  // The request is stored first because Load finds it by index. With loadAtOnce set, the complete
  // callback therefore runs before RequestAd returns to its caller.
  if (loadAtOnce) Load(requests.size() - 1);
}

void ScriptedAdvertPlatform::Load(std::size_t index) {
  Request& request = requests.at(index);
  // A request is answered once, by Load or by FailRequest; later answers do nothing, so a test may
  // loop over the whole list. An index past the end throws from at().
  if (request.answered) return;
  request.answered = true;
  // The advert is recorded and announced before the callback, so a complete handler that asks
  // HasAdOfType already sees it.
  loaded_.insert(request.type);
  availability_.Invoke(request.type, true);
  if (request.complete) request.complete();
}

void ScriptedAdvertPlatform::FailRequest(std::size_t index, const std::string& message) {
  Request& request = requests.at(index);
  if (request.answered) return;
  request.answered = true;
  // A failure reaches the caller through this callback alone: loaded_ is unchanged and no
  // availability event is raised.
  if (request.failed) request.failed(message);
}

void ScriptedAdvertPlatform::DisplayAd(online::AdType adType, Action adFullyWatched, Action userCancelled,
                                       MessageAction completionError, RewardAction rewardGiven,
                                       const std::string& placement) {
  Display display;
  display.type = adType;
  display.placement = placement;
  display.watched = std::move(adFullyWatched);
  display.cancelled = std::move(userCancelled);
  display.error = std::move(completionError);
  display.reward = std::move(rewardGiven);
  displays.push_back(std::move(display));
  // One load serves one display: the type is unavailable from here until another request is
  // loaded. The sets change before the event, so its listeners see the advert as gone and on
  // screen.
  loaded_.erase(adType);
  displaying_.insert(adType);
  availability_.Invoke(adType, false);
}

void ScriptedAdvertPlatform::Finish(std::size_t index, Outcome outcome, const std::string& message) {
  Display& display = displays.at(index);
  if (display.finished) return;
  display.finished = true;
  // The advert leaves the screen before its callbacks run, so a handler that asks
  // DisplayingAdOfType gets false.
  displaying_.erase(display.type);
  switch (outcome) {
    case Outcome::Watched:
      // The reward is a fixed single unit; a watched advert of another type goes straight to the
      // watched callback.
      if (display.type == online::AdType::VideoReward && display.reward) display.reward("Reward", 1);
      if (display.watched) display.watched();
      break;
    case Outcome::Cancelled:
      if (display.cancelled) display.cancelled();
      break;
    case Outcome::Failed:
      if (display.error) display.error(message);
      break;
  }
}

void ScriptedAdvertPlatform::HideAd(online::AdType adType, bool hidden) {
  if (hidden) {
    // Hiding is kept apart from displaying_, so a hidden advert still counts as displayed.
    hidden_.insert(adType);
  } else {
    hidden_.erase(adType);
  }
}

std::size_t ScriptedAdvertPlatform::RequestsOf(online::AdType type) const {
  std::size_t count = 0;
  // Counts answered and open requests alike.
  for (const Request& request : requests) count += request.type == type ? 1 : 0;
  return count;
}

std::vector<std::uint64_t> ScriptedAdvertPlatform::RequestFramesOf(online::AdType type) const {
  std::vector<std::uint64_t> frames;
  for (const Request& request : requests) {
    if (request.type == type) frames.push_back(request.frame);
  }
  return frames;
}

// ---- the scripted game manager ----

TiersGameManager::Script& TiersGameManager::script() {
  // A function-local static exists before any manager does, so a test can fill it although the
  // manager is only created during the boot.
  static Script current;
  return current;
}

// Without a hook the answer is true, so an empty script does not hold the start back.
bool TiersGameManager::CanStartGame() { return script().canStartGame ? script().canStartGame() : true; }

void TiersGameManager::SetupScene(const std::shared_ptr<framework::IScene>& scene) {
  // The call is counted and timed before the hook and the base class run, so a hook that throws
  // still leaves its trace.
  ++setupSceneCalls;
  setupSceneTime = platform::Engine::Current().Times().realTime;
  setupSceneFrame = platform::Engine::Current().Times().frameCount;
  if (script().setupScene) script().setupScene();
  StandaloneTemplateGameManager::SetupScene(scene);
}

bool TiersGameManager::GetIsGameReady() { return script().gameReady ? script().gameReady() : true; }

bool TiersGameManager::AllowRequestAdvert(AdType type) const {
  // Banners are refused even when the script allows requests.
  return script().allowRequests && type != AdType::Banner;
}

void TiersGameManager::SetSoundEnabled(bool enabled) {
  soundEnabled = enabled;
  // The player's setting acts on the master gain, leaving the listener gain to the mute tokens.
  SetMasterVolume(enabled ? 1.0f : 0.0f);
}

void TiersGameManager::ShowEnableNotificationsRequest(const std::string& title, const std::string& body,
                                                      const std::string& button) {
  (void)body, (void)button;
  enableRequestsShown.push_back(title);
}

void TiersGameManager::OnAssetLoadingComplete(const std::shared_ptr<framework::IScene>& scene) {
  // Start delays are measured from this moment, and StartTiers polls this field to learn that
  // loading has ended.
  assetsCompleteTime = platform::Engine::Current().Times().realTime;
  assetsCompleteFrame = platform::Engine::Current().Times().frameCount;
  StandaloneTemplateGameManager::OnAssetLoadingComplete(scene);
}

// ---- the fixture ----

GameManagerFixture::GameManagerFixture() {
  // The start-up scene names its game manager by type name, so the type is registered before a
  // boot.
  platform::TypeRegistry::Instance().Add<TiersGameManager>();
  // The script and the factory outlive a fixture object, so each test begins with both empty.
  Override(TiersGameManager::script(), TiersGameManager::Script{});
  Override(TemplateAdvertManager::platformFactory, TemplateAdvertManager::PlatformFactory{});
}

GameManagerFixture::~GameManagerFixture() = default;

void GameManagerFixture::FreshStart() {
  DestroyEngine();
  std::filesystem::remove_all(scratch / "prefs");
  // Otherwise the next SetVariable would push the old engine's values again along with its own.
  remoteValues_.clear();
  Restart();
}

void GameManagerFixture::UsePlatform(std::shared_ptr<ScriptedAdvertPlatform> scripted) {
  platform = std::move(scripted);
  // The factory captures this local copy instead of the fixture, so it holds the platform alive by
  // itself.
  std::shared_ptr<ScriptedAdvertPlatform> made = platform;
  // No platform at all: the factory answers none and the manager stays unavailable.
  TemplateAdvertManager::platformFactory = [made]() -> std::shared_ptr<online::IAdvertPlatform> { return made; };
}

void GameManagerFixture::StartTiers() {
  // A test that chose no platform gets a factory that answers null.
  if (!TemplateAdvertManager::platformFactory) UsePlatform(nullptr);
  AddStartupScene(R"("gameManagerType": "TiersGameManager")", "", kTiersScene, "StandaloneTemplateInitialiser");
  BootStartup(kTiersScene);
  // A failed ASSERT leaves only this function, not the calling test. The root and the manager
  // appear during the boot, so the predicate accepts that either is still absent.
  ASSERT_TRUE(engine().RunUntil(
      [] {
        TiersGameManager* game = nullptr;
        framework::ManagerRoot* root = framework::ManagerRoot::Find();
        return root != nullptr && root->TryGetManager(game) && game->assetsCompleteTime.has_value();
      },
      5.0));
}

void GameManagerFixture::RunUntilStarted(double seconds) {
  ASSERT_TRUE(engine().RunUntil([this] { return Game().GameStarted(); }, seconds));
}

// Needs a completed StartTiers, since the root is used without a check.
TiersGameManager& GameManagerFixture::Game() { return framework::ManagerRoot::Find()->GetManager<TiersGameManager>(); }

online::AdvertManager& GameManagerFixture::Adverts() {
  return framework::ManagerRoot::Find()->GetManager<TemplateAdvertManager>();
}

BaseTemplateExperimentManager& GameManagerFixture::Experiments() { return *Game().ExperimentManager(); }

StandaloneTemplateInitialiser& GameManagerFixture::TiersInitialiser() {
  auto* initialiser = platform::SceneObject::FindFirstOfType<StandaloneTemplateInitialiser>();
  EXPECT_NE(initialiser, nullptr);
  return *initialiser;
}

void GameManagerFixture::SetVariable(const std::string& id, const std::string& value) {
  // Starts from the last pushed set, because SetVariables replaces everything: after {a: 1},
  // setting b to 2 pushes {a: 1, b: 2}.
  std::map<std::string, std::string> values = remoteValues_;
  values[id] = value;
  SetVariables(values);
}

void GameManagerFixture::SetVariables(const std::map<std::string, std::string>& values) {
  platform::AnalyticsSdk& sdk = platform::AnalyticsSdk::Of(engine());
  if (sdk.Started()) {
    ASSERT_TRUE(engine().RunUntil([&] { return sdk.IsRemoteConfigReady(); }, 1.0));
  }
  remoteValues_ = values;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [id, value] : values) json[id] = value;
  sdk.PushRemoteConfig(json.dump(), true);
  Step(1);
  for (const auto& [id, value] : values) {
    IVariable<>* variable = Experiments().FindVariable(id);
    ASSERT_NE(variable, nullptr) << id;
    // Compares emptiness, not text, so a variable that stores the value in another non-empty form
    // still passes.
    EXPECT_EQ(variable->StringValue().empty(), value.empty()) << id << " = " << value;
  }
}

}  // namespace tv::tmpl::testing
