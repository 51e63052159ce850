/*
 * Tells whether a tap falls in the band of the screen where taps count; the marker, money,
 * tutorial and disable calls have no effect here. The member test forwards to the static one, so
 * both give the same answer.
 */
#include "game/hud/ui_controller.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/engine.hpp"

namespace tv::game {

TV_TYPE(UiController, framework::FrameworkBehaviour, "Tarvolin")
TV_TYPE_END

UiController::UiController() = default;
UiController::~UiController() = default;

bool UiController::IsTouchInTapArea(platform::Vector2 tapPosition) const { return TapAreaContains(tapPosition); }

bool UiController::TapAreaContains(platform::Vector2 tapPosition) {
  const int height = platform::Engine::Current().Device().Screen().Height();
  // On a screen 1920 pixels high, y must lie strictly between 280 and 1770.
  return tapPosition.y > kTapAreaBottom && tapPosition.y < static_cast<float>(height - kTapAreaTopMargin);
}

void UiController::EnableTap(platform::Vector2 tapPosition) { (void)tapPosition; }

void UiController::EnableMoney(double amount) { (void)amount; }

void UiController::ToggleTutorial(bool toggle) { (void)toggle; }

void UiController::DisableUi() {}

}  // namespace tv::game
