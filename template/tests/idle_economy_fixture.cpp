#include "template/tests/idle_economy_fixture.hpp"

#include <map>

#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"
#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl::testing {

TV_TYPE(EconomyGameManager, IdleTemplateGameManager, "Tarvolin.Template.Tests")
TV_TYPE_END

EconomyHooks EconomyGameManager::hooks;

IdleEconomyFixture::IdleEconomyFixture() {
  EconomyGameManager::hooks = EconomyHooks{};
  platform::TypeRegistry::Instance().Add<EconomyGameManager>();
}

EconomyRow IdleEconomyFixture::Globals(const std::string& extra, double cycleTime) {
  std::string fields = R"("cycleTime": )" + platform::FormatNumber(cycleTime, "R", platform::Culture::Invariant());
  if (!extra.empty()) fields += ", " + extra;
  return {"MetaDataStorageIdleGlobals", fields};
}

EconomyRow IdleEconomyFixture::World(const std::string& fields) { return {"MetaDataStorageIdleWorld", fields}; }

EconomyRow IdleEconomyFixture::Zone(const std::string& fields) { return {"MetaDataStorageIdleZone", fields}; }

EconomyRow IdleEconomyFixture::Level(const std::string& kind, const std::string& fields) {
  return {"MetaDataStorageIdle" + kind, fields};
}

void IdleEconomyFixture::GameData(const std::vector<EconomyRow>& rows) {
  // Rows are grouped by type in the order the types first appear.
  std::vector<std::string> order;
  std::map<std::string, std::string> groups;
  std::string objects;
  int id = 2;
  for (const EconomyRow& row : rows) {
    if (!groups.contains(row.type)) order.push_back(row.type);
    std::string& refs = groups[row.type];
    if (!refs.empty()) refs += ", ";
    refs += R"({"ref": )" + std::to_string(id) + "}";
    if (!objects.empty()) objects += ",\n";
    objects += R"({ "id": )" + std::to_string(id) + R"(, "type": ")" + row.type + R"(", "name": ")" + row.type + " " +
               std::to_string(id) + R"(", "fields": { "asset": {"ref": 1})";
    if (!row.fields.empty()) objects += ", " + row.fields;
    objects += " } }";
    ++id;
  }
  std::string list;
  for (const std::string& type : order) {
    if (!list.empty()) list += ", ";
    list += R"({ "key": ")" + type + R"(", "value": [)" + groups[type] + "] }";
  }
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
  std::vector<std::string>& log = events;
  EconomyGameManager& economy = Economy();
  auto number = [](double value) { return platform::FormatNumber(value, "R", platform::Culture::Invariant()); };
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
}

IdleTemplateGameManager::MainMenuPanel& IdleEconomyFixture::WaitForMainMenu() {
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

}  // namespace tv::tmpl::testing
