/*
 * Counts steroidModeTimer down by the frame time while steroidModeActive is set, then raises
 * steroidModeOver. The timer is not refilled here, so whoever sets the flag again has to set the
 * timer too.
 */
#include "game/effects/steroid_mode_controller.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::game {

TV_TYPE(SteroidModeController, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(steroidModeActive)
  TV_FIELD(steroidModeTimer)
TV_TYPE_END

SteroidModeController::SteroidModeController() = default;
SteroidModeController::~SteroidModeController() = default;

void SteroidModeController::Tick() {
  if (!steroidModeActive) return;
  steroidModeTimer -= platform::Time::DeltaTime();
  if (steroidModeTimer > 0) return;
  // Cleared before the event, so a handler that switches the mode on again is not overruled
  // afterwards.
  steroidModeActive = false;
  steroidModeOver();
}

}  // namespace tv::game
