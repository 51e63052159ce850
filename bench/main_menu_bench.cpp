// The main menu over an economy of 20 buttons (8 upgrades in the three upgrade
// lists, 6 ornaments, 2 worlds, 4 zones), booted through the template's
// start-up with the authored panel scene: a frame with nothing changing (the
// counter idle), and a currency change that counts the counter on and
// refreshes every button a balance decides, alone and with the frame that
// shows it; and the same game with the menu closed, for what the engine and
// the managers do on their own. Microseconds per iteration, with allocations
// per iteration: the menu adds none to a frame, and a change makes none.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/register_types.hpp"
#include "bench/bench_support.hpp"
#include "bench/idle_startup.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/menu/main_menu_buttons.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/startup/idle_template_initialiser.hpp"
#include "framework/startup/manager_root.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::bench {

// An idle game with no scene of its own and no adverts: only the main menu runs.
class MenuBenchGameManager final : public tmpl::IdleTemplateGameManager {
  TV_REFLECTABLE(MenuBenchGameManager);

 public:
  MenuBenchGameManager() = default;
  PatchMode PreferencePatchMode() const override { return PatchMode::None; }
  bool AllowRequestAdvert(AdType) const override { return false; }
};

}  // namespace tv::bench

TV_TYPE(tv::bench::MenuBenchGameManager, tv::tmpl::IdleTemplateGameManager, "Tarvolin.Bench")
TV_TYPE_END

namespace {

using namespace tv;

// Rows as JSON members; the asset groups them by type in order of appearance.
std::string GameData() {
  struct Row {
    std::string type;
    std::string fields;
  };
  std::vector<Row> rows = {{"MetaDataStorageIdleGlobals", R"("cycleTime": 1)"},
                           {"MetaDataStorageIdleWorld", R"("world": "Home", "initialCurrency": 1000)"},
                           {"MetaDataStorageIdleWorld", R"("world": "Beach", "unlockLevel": 1)"}};
  for (const char* cost : {"0", "5000", "50000", "500000"}) {
    rows.push_back({"MetaDataStorageIdleZone", std::string(R"("cost": )") + cost});
  }
  const char* kinds[] = {"Product", "InputRate", "InputCapacity1", "InputCapacity2",
                         "ProcessingRate", "ProcessingCapacity1", "ProcessingCapacity2", "OutputRate"};
  for (const char* kind : kinds) {
    const std::string type = std::string("MetaDataStorageIdle") + kind;
    const bool capacity = std::string(kind).find("Capacity") != std::string::npos;
    const bool product = std::string(kind) == "Product";
    for (int level = 0; level < 20; ++level) {
      std::string fields = R"("cost": )" + std::to_string(100 * (level + 1));
      fields += product ? R"(, "value": )" + std::to_string(level + 1) + R"(, "display": )" + std::to_string(level + 1)
                        : capacity ? R"(, "amount": )" + std::to_string(level + 2)
                                   : R"(, "multiplier": )" + std::to_string(level + 1);
      rows.push_back({type, fields});
    }
  }
  for (const char* kind : {"Product", "InputRate", "InputCapacity1"}) {
    rows.push_back({"MetaDataStorageIdleBottomButton", std::string(R"("type": ")") + kind + "\""});
  }
  for (const char* kind : {"InputCapacity2", "ProcessingRate", "ProcessingCapacity1"}) {
    rows.push_back({"MetaDataStorageIdleSideButton1", std::string(R"("type": ")") + kind + "\""});
  }
  for (const char* kind : {"ProcessingCapacity2", "OutputRate"}) {
    rows.push_back({"MetaDataStorageIdleSideButton2", std::string(R"("type": ")") + kind + "\""});
  }
  for (int world = 0; world < 2; ++world) {
    for (const char* id : {"trophy", "speakers", "mascot"}) {
      rows.push_back({"MetaDataStorageIdleOrnament",
                      std::string(R"("id": ")") + id + R"(", "world": )" + std::to_string(world) +
                          R"(, "modify": "Product", "upgradeList": [{"cost": 300, "modifyMultiplier": 1},)"
                          R"( {"cost": 3000, "modifyMultiplier": 1.5}, {"cost": 0, "modifyMultiplier": 2}])"});
    }
  }
  for (const char* xp : {"100", "200", "300"}) rows.push_back({"MetaDataStorageIdleLevelUp", std::string(R"("xp": )") + xp});

  std::vector<std::string> order;
  std::map<std::string, std::string> groups;
  std::string objects;
  int id = 2;
  for (const Row& row : rows) {
    if (!groups.contains(row.type)) order.push_back(row.type);
    std::string& refs = groups[row.type];
    refs += (refs.empty() ? "" : ", ") + std::string(R"({"ref": )") + std::to_string(id) + "}";
    objects += (objects.empty() ? "" : ",\n") + std::string(R"({ "id": )") + std::to_string(id) + R"(, "type": ")" +
               row.type + R"(", "fields": { "asset": {"ref": 1}, )" + row.fields + " } }";
    ++id;
  }
  std::string list;
  for (const std::string& type : order) {
    list += (list.empty() ? "" : ", ") + std::string(R"({ "key": ")") + type + R"(", "value": [)" + groups[type] + "] }";
  }
  return R"({ "kind": "asset", "type": "MetaDataStorageIdleAsset", "id": 1, "fields": { "mapEntryList": [)" + list +
         "] },\n\"objects\": [" + objects + "] }";
}

struct Menu {
  Menu() {
    bench::UseTypes({&app::RegisterTypes, [](platform::TypeRegistry& r) { r.Add<bench::MenuBenchGameManager>(); }});
    auto files = std::make_shared<platform::MemorySource>();
    files->Add("data/economy/menu_bench.asset.json", GameData());
    bench::IdleStartup boot =
        bench::BootIdleStartup("MainMenuBench", "MenuBenchGameManager", "data/economy/menu_bench", files, kFrame);
    engine = std::move(boot.engine);
    manager = boot.manager;
    if (manager == nullptr) return;
    engine->RunUntil([this] { return manager->mainMenuPanel() != nullptr; }, 5.0, kFrame);
    panel = manager->mainMenuPanel();
    if (panel == nullptr) return;
    buttons = panel->upgradeButtonMap.size() + panel->ornamentButtonMap.size() + panel->worldButtonList.size() +
              panel->zoneButtonList.size();
    // Warm: the start of the game done, every text shown once, a count run to its end.
    engine->RunUntil([] { return platform::SceneObject::FindByName("LogoSplash(Clone)") == nullptr; }, 10.0, kFrame);
    manager->SetCurrency(1500);
    for (int i = 0; i < 120; ++i) engine->Step(kFrame);
  }
  ~Menu() { engine.reset(); }

  static constexpr double kFrame = 1.0 / 60;
  std::unique_ptr<platform::Engine> engine;
  tmpl::IdleTemplateGameManager* manager = nullptr;
  tmpl::IdleTemplateGameManager::MainMenuPanel* panel = nullptr;
  std::size_t buttons = 0;
};

void BM_MainMenuIdleFrame(benchmark::State& state) {
  Menu menu;
  if (menu.panel == nullptr) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  bench::RunFrames(state, [&menu] { menu.engine->Step(Menu::kFrame); }, 0);
  state.counters["buttons"] = static_cast<double>(menu.buttons);
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

// The counter counts on and every upgrade and ornament button and both side
// indicators are refreshed; world and zone buttons are not.
void BM_MainMenuCurrencyChange(benchmark::State& state) {
  Menu menu;
  if (menu.panel == nullptr) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  double balance = 1500;
  bench::RunFrames(
      state,
      [&] {
        balance = balance == 1500 ? 1700 : 1500;
        menu.manager->SetCurrency(balance);
      },
      0);
  state.counters["buttons"] = static_cast<double>(menu.buttons);
}
BENCHMARK(BM_MainMenuCurrencyChange)->Unit(benchmark::kMicrosecond);

// The change and the frame that shows it (the counting text refreshes).
void BM_MainMenuCurrencyChangeFrame(benchmark::State& state) {
  Menu menu;
  if (menu.panel == nullptr) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  double balance = 1500;
  bench::RunFrames(
      state,
      [&] {
        balance = balance == 1500 ? 1700 : 1500;
        menu.manager->SetCurrency(balance);
        menu.engine->Step(Menu::kFrame);
      },
      0);
  state.counters["buttons"] = static_cast<double>(menu.buttons);
}
BENCHMARK(BM_MainMenuCurrencyChangeFrame)->Unit(benchmark::kMicrosecond);

// The same game with its main menu closed: what the engine and the managers
// cost and allocate on their own (their periodic work), for comparison.
void BM_MainMenuClosedFrame(benchmark::State& state) {
  Menu menu;
  if (menu.panel == nullptr) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  auto* root = framework::ManagerRoot::Find();
  const auto uis = root != nullptr ? root->GetManagerImplementerList<ui::UiManager>() : std::vector<ui::UiManager*>();
  if (uis.empty()) {
    state.SkipWithError("no UI manager");
    return;
  }
  uis.front()->Close(menu.panel->shared_from_this());
  for (int i = 0; i < 60; ++i) menu.engine->Step(Menu::kFrame);
  bench::RunFrames(state, [&menu] { menu.engine->Step(Menu::kFrame); }, 0);
  state.counters["buttons"] = static_cast<double>(menu.buttons);
}
BENCHMARK(BM_MainMenuClosedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
