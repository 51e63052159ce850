// Until the menu buttons, the currency counter and the earn effect land
// (main_menu_buttons.cpp, main_menu_currency.cpp, earn_effect.cpp), the
// panel's set-up and events reach these placeholders, which show nothing.
// The merge that brings those bodies deletes this file.
#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;

// The buttons.

std::shared_ptr<MainMenuPanel::IdleUpgradeButton> MainMenuPanel::SetupIdleUpgradeButton(ui::UiDataStorageNodeList&,
                                                                                         IdleUpgrade) {
  return nullptr;
}
std::shared_ptr<MainMenuPanel::OrnamentButton> MainMenuPanel::SetupOrnamentButton(ui::UiDataStorageNodeList&,
                                                                                   const OrnamentKey&) {
  return nullptr;
}
std::shared_ptr<MainMenuPanel::WorldButton> MainMenuPanel::SetupWorldButton(ui::UiDataStorageNodeList&, std::int32_t) {
  return nullptr;
}
std::shared_ptr<MainMenuPanel::ZoneButton> MainMenuPanel::SetupZoneButton(ui::UiDataStorageNodeList&, std::int32_t) {
  return nullptr;
}

void MainMenuPanel::UpdateUpgradeButtons() {}
void MainMenuPanel::UpdateOrnamentButtons() {}
void MainMenuPanel::UpdateWorldButtons() {}
void MainMenuPanel::UpdateZoneButtons() {}
void MainMenuPanel::UpdateUnlockableButtons() {}
void MainMenuPanel::UpdateUpgradeMenuButtons() {}
void MainMenuPanel::UpdateButtons() {}
void MainMenuPanel::OnLevelChange(IdleUpgrade, std::int32_t) {}
void MainMenuPanel::OnOrnamentLevelChange(const OrnamentKey&, std::int32_t) {}
void MainMenuPanel::OnZoneUnlocked(std::int32_t) {}
void MainMenuPanel::OnZoneChanged(std::int32_t, std::int32_t) {}
void MainMenuPanel::OnGameModifierChanged() {}

// The counter and the heads-up figures.
void MainMenuPanel::UpdateLevelUp() {}
void MainMenuPanel::UpdateProductValue() {}
void MainMenuPanel::UpdateCurrencyPrefix(std::int32_t) {}
void MainMenuPanel::UpdateNextWorld(std::int32_t) {}
void MainMenuPanel::ResetCurrency(double) {}
void MainMenuPanel::BounceCurrency() {}

void MainMenuPanel::OnCurrencyChange(double, double) {}
void MainMenuPanel::OnPlayerGainedXp(std::int32_t, std::int32_t) {}
void MainMenuPanel::OnLevelUp(std::int32_t) {}
void MainMenuPanel::OnWorldChanged(std::int32_t, std::int32_t) {}
void MainMenuPanel::OnProcessProduct(std::int32_t, double, platform::Object*) {}

void MainMenuPanel::TriggerEarnEffect(platform::Vector3) {}

// The earn effect.
void MainMenuPanel::StopEarnEffects() {}

}  // namespace tv::tmpl
