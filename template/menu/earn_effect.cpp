/*
 * Moves a node from a screen point to its home by lowering its position weight from 1 to 0, a
 * little each frame. Trigger places the node and starts Fly on the UI manager; Fly lowers the
 * weight, then bounces the currency and clears the routine handle. Stop, which the destructor also
 * calls, zeroes the weight and ends the routine without a bounce.
 */
#include "template/menu/earn_effect.hpp"

#include <limits>

#include "template/menu/main_menu_panel.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

using EarnEffect = IdleTemplateGameManager::MainMenuPanel::EarnEffect;

namespace {

// The smallest positive float, so the flight ends in effect once the weight reaches zero or drops
// below it.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

}  // namespace

EarnEffect::EarnEffect(IdleTemplateGameManager::MainMenuPanel& panel, ui::UiDataStorageNodeTransform& transform)
    : Panel(&panel), Transform(&transform) {}

// The routine runs on the UI manager, which can outlive the panel and its pool.
EarnEffect::~EarnEffect() { Stop(); }

void EarnEffect::Trigger(const platform::Vector3& position) {
  ui::UiDataStorageNodeTransform* transform = Transform.get();
  ui::UiManager* ui = Panel->manager();
  if (!transform || !ui) return;
  transform->screenPosition.SetValue(position);
  transform->screenPositionWeight = 1;
  routine_ = ui->StartRoutine(Fly());
}

void EarnEffect::Stop() {
  if (!routine_.IsRunning()) return;
  if (ui::UiDataStorageNodeTransform* transform = Transform.get()) transform->screenPositionWeight = 0;
  if (ui::UiManager* ui = Panel->manager()) ui->StopRoutine(routine_);
  routine_ = {};
}

platform::StepRoutine EarnEffect::Fly() {
  for (;;) {
    ui::UiDataStorageNodeTransform* transform = Transform.get();
    ui::UiManager* ui = Panel->manager();
    if (!transform || !ui) co_return;
    if (transform->screenPositionWeight <= kEpsilon) break;
    // With a Duration of 2, a frame of 0.1 seconds takes 0.05 off the weight, so about twenty such
    // frames finish the flight.
    transform->screenPositionWeight -= ui->DeltaTime() * (1.0f / Duration);
    co_yield platform::NextFrame{};
  }
  Panel->BounceCurrency();
  if (ui::UiDataStorageNodeTransform* transform = Transform.get()) transform->screenPositionWeight = 0;
  routine_ = {};
}

}  // namespace tv::tmpl
