/*
 * Builds an idle economy for tests from rows of JSON text, boots it and records what it does.
 * GameData turns the rows into an asset and a start-up scene that names EconomyGameManager, so it
 * has to come before BootEconomy. The manager takes its answers from one static set of hooks,
 * which the fixture's constructor resets. RecordEvents and RecordOffline attach to the booted
 * manager, and RecordAnalytics needs the analytics manager of the start-up. Recorded analytics
 * travel through a static pointer into the fixture's own list, which the log readers later filter
 * by event name.
 */
#include "template/tests/idle_economy_fixture.hpp"

#include <chrono>
#include <map>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"
#include "platform/core/text/number_format.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl::testing {

TV_TYPE(EconomyGameManager, IdleTemplateGameManager, "Tarvolin.Template.Tests")
TV_TYPE_END

EconomyHooks EconomyGameManager::hooks;

// The hooks are read at each call, so a test can change them while the game runs. A placement is
// refused either by the general switch or by being in the set of unavailable ones.
bool EconomyGameManager::CanShowVideoReward(const std::string& placement) {
  if (!hooks.scriptVideos) return IdleTemplateGameManager::CanShowVideoReward(placement);
  return hooks.videosAvailable && !hooks.unavailablePlacements.contains(placement);
}

// In scripted mode nothing plays: the callbacks are parked in `videos` until EndVideo picks one of
// them.
bool EconomyGameManager::ShowVideoReward(AdvertServedReason reason, Action onComplete, Action onCancelled,
                                         MessageAction onFailed, const std::string& placement) {
  if (!hooks.scriptVideos)
    return IdleTemplateGameManager::ShowVideoReward(reason, std::move(onComplete), std::move(onCancelled),
                                                    std::move(onFailed), placement);
  // A refusal returns false without calling or storing any callback, so `videos` holds only the
  // requests that started and its indexes count those alone.
  if (!hooks.videoStarts || !CanShowVideoReward(placement)) return false;
  videos.push_back({reason, placement, std::move(onComplete), std::move(onCancelled), std::move(onFailed), false});
  return true;
}

// Runs at most one of the three stored callbacks; an empty one is skipped. An index past the end
// throws from at().
void EconomyGameManager::EndVideo(std::size_t index, VideoEnd end) {
  ScriptedVideo& video = videos.at(index);
  if (video.ended) throw InvalidOperationException("the video has ended already");
  // Marked before the callback runs, so a callback that tries to end the same video again gets the
  // exception instead of a second reward.
  video.ended = true;
  switch (end) {
    case VideoEnd::Watched:
      if (video.complete) video.complete();
      break;
    case VideoEnd::Cancelled:
      if (video.cancelled) video.cancelled();
      break;
    case VideoEnd::Failed:
      if (video.failed) video.failed("Show failed");
      break;
  }
}

namespace {

// Returns a reference to the pointer itself, so callers can redirect the journal by assigning to
// the result. It is static because the controller below is registered by type alone and is given
// no fixture to write to.
std::vector<RecordedAnalyticsEvent>*& AnalyticsJournal() {
  static std::vector<RecordedAnalyticsEvent>* journal = nullptr;
  return journal;
}

// A back end that writes every custom event to the fixture's journal.
class RecordingAnalyticsController final : public online::IAnalyticsController {
 public:
  void SetupController(online::AnalyticsManager&, std::int32_t) override {}
  void SetPlayerId(const std::string&) override {}
  void SetExperiment(const std::string&) override {}
  void SetSegment(const std::string&) override {}
  void Activate() override {}
  void Deactivate() override {}
  // Adverts are dropped here, so the journal holds custom events only.
  void LogAdvert(online::AnalyticsManager::AdvertType, online::AnalyticsManager::AdvertMode, const std::string&,
                 const std::string&) override {}
  void LogCustomEvent(const std::string& eventName, const online::AnalyticsEventData& eventData) override {
    // With no journal set, as after the fixture is destroyed, the event is dropped.
    if (AnalyticsJournal() != nullptr) AnalyticsJournal()->push_back({eventName, eventData});
  }
};

}  // namespace

IdleEconomyFixture::IdleEconomyFixture() {
  // The hooks are static and outlive a test, so without this reset one test's settings would leak
  // into the next.
  EconomyGameManager::hooks = EconomyHooks{};
  // The start-up scene names its manager by the text "EconomyGameManager", so the type is added
  // before anything can boot.
  platform::TypeRegistry::Instance().Add<EconomyGameManager>();
}

IdleEconomyFixture::~IdleEconomyFixture() {
  // Runs before the members are destroyed, so a late event can't be written to a dead list. The
  // comparison leaves the journal alone when it points at another fixture's list.
  if (AnalyticsJournal() == &analyticsEvents) AnalyticsJournal() = nullptr;
}

// The order matters: the start-up must have acquired the manager, and the registry and journal
// must both be in place before Activate, so that events raised during activation are recorded too.
void IdleEconomyFixture::RecordAnalytics() {
  TemplateAnalyticsManager* analytics = Initialiser().analyticsManager();
  if (analytics == nullptr) throw InvalidOperationException("the start-up acquired no analytics manager");
  if (analytics->Initialised()) throw InvalidOperationException("analytics started before the recording back end");
  // The fixture owns the registry and the analytics manager gets only a raw pointer to it.
  analyticsRegistry_ = std::make_unique<online::AnalyticsControllerRegistry>();
  analyticsRegistry_->Register<RecordingAnalyticsController>();
  AnalyticsJournal() = &analyticsEvents;
  analytics->UseControllerRegistry(analyticsRegistry_.get());
  analytics->Activate();
}

std::vector<RecordedAnalyticsEvent> IdleEconomyFixture::AnalyticsEvents(const std::string& name) const {
  std::vector<RecordedAnalyticsEvent> found;
  for (const RecordedAnalyticsEvent& event : analyticsEvents)
    if (event.name == name) found.push_back(event);
  return found;
}

EconomyRow IdleEconomyFixture::Globals(const std::string& extra, double cycleTime) {
  // The invariant culture keeps the decimal point a dot, as JSON requires. A cycle time of 1.5
  // with the extra `"a": 2` gives `"cycleTime": 1.5, "a": 2`.
  std::string fields = R"("cycleTime": )" + platform::FormatNumber(cycleTime, "R", platform::Culture::Invariant());
  if (!extra.empty()) fields += ", " + extra;
  return {"MetaDataStorageIdleGlobals", fields};
}

EconomyRow IdleEconomyFixture::World(const std::string& fields) { return {"MetaDataStorageIdleWorld", fields}; }

EconomyRow IdleEconomyFixture::Zone(const std::string& fields) { return {"MetaDataStorageIdleZone", fields}; }

EconomyRow IdleEconomyFixture::Level(const std::string& kind, const std::string& fields) {
  return {"MetaDataStorageIdle" + kind, fields};
}

// Writes one JSON asset with two parts: `mapEntryList`, which lists references by type, and
// `objects`, which holds the rows themselves. For SmallEconomy the thirteen rows get ids 2 to 14,
// and the Product entry lists refs 4, 5 and 6, in the order the rows were given.
void IdleEconomyFixture::GameData(const std::vector<EconomyRow>& rows) {
  // Rows are grouped by type in the order the types first appear.
  std::vector<std::string> order;
  // A std::map iterates in key order, so the separate `order` list is what preserves first
  // appearance.
  std::map<std::string, std::string> groups;
  std::string objects;
  // Id 1 is the asset itself, which each row points back to through its `asset` field.
  int id = 2;
  for (const EconomyRow& row : rows) {
    // Must come before the lookup below, because operator[] inserts the type and would make it
    // look already seen.
    if (!groups.contains(row.type)) order.push_back(row.type);
    std::string& refs = groups[row.type];
    if (!refs.empty()) refs += ", ";
    refs += R"({"ref": )" + std::to_string(id) + "}";
    if (!objects.empty()) objects += ",\n";
    objects += R"({ "id": )" + std::to_string(id) + R"(, "type": ")" + row.type + R"(", "name": ")" + row.type + " " +
               std::to_string(id) + R"(", "fields": { "asset": {"ref": 1})";
    // The `asset` member is already written, so the comma belongs to the row's fields and is left
    // out when there are none.
    if (!row.fields.empty()) objects += ", " + row.fields;
    objects += " } }";
    ++id;
  }
  std::string list;
  for (const std::string& type : order) {
    if (!list.empty()) list += ", ";
    list += R"({ "key": ")" + type + R"(", "value": [)" + groups[type] + "] }";
  }
  // The scene below refers to this file by the same path without ".asset.json", so the two texts
  // must change together.
  Files().Add("data/economy/test_gamedata.asset.json",
              R"({ "kind": "asset", "type": "MetaDataStorageIdleAsset", "id": 1, "fields": { "mapEntryList": [)" + list +
                  "] },\n\"objects\": [" + objects + "] }");
  AddStartupScene(R"("gameManagerType": "EconomyGameManager", "embeddedData": { "defaultMetaData": { "ref": 21 } })",
                  R"(,
        { "id": 20, "name": "GameData",
          "components": [{ "id": 21, "type": "MetaDataStorageIdle",
                           "fields": { "asset": { "asset": "data/economy/test_gamedata" } } }] })");
}

EconomyGameManager& IdleEconomyFixture::BootEconomy() {
  BootStartup();
  return Economy();
}

EconomyGameManager& IdleEconomyFixture::Economy() {
  // The cast gives null both when there is no manager and when it is of another type, so either
  // case throws here.
  auto* manager = dynamic_cast<EconomyGameManager*>(Initialiser().GameManager());
  if (manager == nullptr) throw InvalidOperationException("the start-up acquired no economy game manager");
  return *manager;
}

std::vector<EconomyRow> IdleEconomyFixture::SmallEconomy() {
  return {
      Globals(),
      World(R"("world": "Home", "initialCurrency": 100)"),
      Level("Product", R"("cost": 10, "display": 1, "value": 1)"),
      Level("Product", R"("cost": 20, "display": 2, "value": 2)"),
      Level("Product", R"("cost": 40, "display": 3, "value": 4)"),
      Level("InputRate", R"("cost": 5, "multiplier": 1)"),
      Level("InputRate", R"("cost": 7, "multiplier": 2)"),
      Level("InputCapacity1", R"("cost": 1, "amount": 3)"),
      Level("InputCapacity2", R"("cost": 1, "amount": 5)"),
      Level("ProcessingRate", R"("cost": 1, "multiplier": 2)"),
      Level("ProcessingCapacity1", R"("cost": 1, "amount": 2)"),
      Level("ProcessingCapacity2", R"("cost": 1, "amount": 4)"),
      {"MetaDataStorageIdleLevelUp", R"("xp": 100, "reward": 10)"},
  };
}

void IdleEconomyFixture::RecordEvents() {
  // The handlers capture this reference, which binds to the member and not to the local name, so
  // they stay valid after the method returns.
  std::vector<std::string>& log = events;
  EconomyGameManager& economy = Economy();
  auto number = [](double value) { return platform::FormatNumber(value, "R", platform::Culture::Invariant()); };
  // A balance going from 100 to 90 is logged as "Currency 100>90".
  economy.CurrencyHasChanged += [&log, number](double previous, double next) {
    log.push_back("Currency " + number(previous) + ">" + number(next));
  };
  economy.HardCurrencyHasChanged += [&log, number](double previous, double next) {
    log.push_back("HardCurrency " + number(previous) + ">" + number(next));
  };
  economy.BankCurrencyHasChanged += [&log, number](double previous, double next) {
    log.push_back("Bank " + number(previous) + ">" + number(next));
  };
  economy.UpgradeHasChangedLevel += [&log](IdleUpgrade upgrade, std::int32_t level) {
    log.push_back("Upgrade " + platform::EnumToString(upgrade) + " " + std::to_string(level));
  };
  economy.PlayerHasGainedXp += [&log](std::int32_t previous, std::int32_t next) {
    log.push_back("Xp " + std::to_string(previous) + ">" + std::to_string(next));
  };
  economy.ProductHasProcessed += [&log, number](std::int32_t count, double value, platform::Object* reference) {
    log.push_back("Product " + std::to_string(count) + " x " + number(value) +
                          (reference != nullptr ? " with reference" : ""));
  };
  economy.GameModifierHasChanged += [&log]() { log.push_back("GameModifier"); };
}

// ---- the main menu ----------------------------------------------------------------------

void IdleEconomyFixture::AnswerAsTheWorkoutGame() {
  EconomyGameManager::hooks.supportsGenericMenu1 = true;
  EconomyGameManager::hooks.supportsGenericMenu2 = false;
  EconomyGameManager::hooks.useZonesMenu = false;
  EconomyGameManager::hooks.supportsSound = false;
  EconomyGameManager::hooks.supportsBank = false;
  EconomyGameManager::hooks.supportsEarnEffect = false;
}

IdleTemplateGameManager::MainMenuPanel& IdleEconomyFixture::WaitForMainMenu() {
  // The result of the wait is not checked here: if the time runs out, Menu finds no panel and
  // throws.
  engine().RunUntil([this] { return Economy().mainMenuPanel() != nullptr; }, 2.0);
  return Menu();
}

IdleTemplateGameManager::MainMenuPanel& IdleEconomyFixture::Menu() {
  IdleTemplateGameManager::MainMenuPanel* panel = Economy().mainMenuPanel();
  if (panel == nullptr) throw InvalidOperationException("the economy has no main menu");
  return *panel;
}

UiDataPanelIdleMainMenu& IdleEconomyFixture::MenuData() {
  UiDataPanelIdleMainMenu* data = Menu().PanelData.get();
  if (data == nullptr) throw InvalidOperationException("the main menu has no panel data");
  return *data;
}

void IdleEconomyFixture::Press(ui::UiDataStorageNodeButton* button) {
  if (button == nullptr) throw ArgumentNullException("button");
  button->OnPressed(nullptr);
}

// ---- levels, worlds and the device clock ----------------------------------------------------

void IdleEconomyFixture::SetNow(std::int32_t epoch) {
  // Whole seconds are converted to the clock's own tick unit; SetEpoch does the same.
  engine().Clock().SetUtcNow(platform::UtcTime(std::chrono::duration_cast<platform::Ticks>(std::chrono::seconds(epoch))));
}

// Both keys are written, so leaving out `xp` overwrites a stored experience with 0.
void IdleEconomyFixture::StoreLevel(std::int32_t level, std::int32_t xp) {
  Store().SetInt(IdleTemplateGameManager::LevelKey, level);
  Store().SetInt(IdleTemplateGameManager::XpKey, xp);
}

std::vector<std::string> IdleEconomyFixture::ResourceLog() const {
  std::vector<std::string> lines;
  for (const RecordedAnalyticsEvent& event : AnalyticsEvents("Resource")) {
    // at() throws when a "Resource" event lacks one of these members, so a malformed event fails
    // the test instead of being skipped.
    lines.push_back(event.data.at("FlowType").As<std::string>() + " " + event.data.at("ItemType").As<std::string>() +
                    " " + event.data.at("ItemID").As<std::string>() + " " +
                    platform::FormatNumber(event.data.at("Amount").As<float>(), "R", platform::Culture::Invariant()));
  }
  return lines;
}

std::vector<std::string> IdleEconomyFixture::DesignLog() const {
  std::vector<std::string> lines;
  for (const RecordedAnalyticsEvent& event : AnalyticsEvents("Design")) {
    std::string line;
    // Parts are keyed "0", "1", "2" and so on, and the loop stops at the first gap: with "0", "1"
    // and "3" present, only the first two are written.
    for (int part = 0; event.data.contains(std::to_string(part)); ++part) {
      if (!line.empty()) line += " ";
      line += event.data.at(std::to_string(part)).As<std::string>();
    }
    // The value is optional: parts "a" and "b" give "a b", and with a Value of 3 they give "a b =
    // 3".
    if (const auto value = event.data.find("Value"); value != event.data.end())
      line += " = " + platform::FormatNumber(value->second.As<float>(), "R", platform::Culture::Invariant());
    lines.push_back(line);
  }
  return lines;
}

// ---- time away and the start of the game ------------------------------------------------------

void IdleEconomyFixture::SetEpoch(std::int32_t epoch) {
  engine().Clock().SetUtcNow(platform::UtcTime(std::chrono::duration_cast<platform::Ticks>(std::chrono::seconds(epoch))));
}

std::int32_t IdleEconomyFixture::Epoch() {
  // Rounds down to a whole second, so a clock at 10.9 s reads 10.
  return static_cast<std::int32_t>(
      std::chrono::floor<std::chrono::seconds>(engine().Clock().UtcNow().time_since_epoch()).count());
}

void IdleEconomyFixture::RunUntilSceneSetUp() {
  // A failed ASSERT returns from this method only; the calling test carries on unless it checks
  // for a fatal failure.
  ASSERT_TRUE(engine().RunUntil([this] { return Economy().SceneSetUp(); }, 5.0)) << "the scene was not set up";
}

void IdleEconomyFixture::RecordOffline() {
  Economy().OfflineHasEnded += [this](std::int32_t duration,
                                      const IdleTemplateGameManager::DeferredCurrencyChangePtr& change) {
    offlineEnded.push_back({duration, change});
  };
}

std::vector<IdleEconomyFixture::ResourceEvent> IdleEconomyFixture::ResourceEvents(const std::string& type) const {
  std::vector<ResourceEvent> found;
  for (const RecordedAnalyticsEvent& event : analyticsEvents) {
    // The name is tested first because events of other names need not have an "ItemType", and at()
    // would throw for them.
    if (event.name != "Resource" || event.data.at("ItemType").As<std::string>() != type) continue;
    // The amount is stored as a float and widened here, so 0.1 arrives as about 0.100000001;
    // compare such fractions with a tolerance.
    found.push_back({event.data.at("FlowType").As<std::string>(), event.data.at("ItemID").As<std::string>(),
                     static_cast<double>(event.data.at("Amount").As<float>())});
  }
  return found;
}

}  // namespace tv::tmpl::testing
