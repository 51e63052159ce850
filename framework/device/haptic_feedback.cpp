/*
 * Plays short vibrations of fixed length through the device's vibrator, subject to a switch. The
 * switch and the vibrator pointer share one state object per engine. The impact, selection and
 * notification calls go through ActiveVibrator, which answers null when nothing should vibrate;
 * Available and ForceVibrationPermission do not consult the switch.
 */
#include "framework/device/haptic_feedback.hpp"

#include <array>
#include <cstdint>

#include "framework/objects/per_engine_state.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {

TV_TYPE(HapticFeedback, void, "Tarvolin")
TV_TYPE_END

namespace {

struct HapticState {
  bool enabled = true;
  // Belongs to the engine's device; forgotten with the engine.
  platform::Vibrator* vibrator = nullptr;
};

HapticState& State() { return PerEngineState<HapticState>(); }

// Looks the vibrator up once and then answers from the state, whatever the switch says.
platform::Vibrator& Device() {
  HapticState& state = State();
  if (state.vibrator == nullptr) state.vibrator = &platform::Engine::Current().Device().Vibrator();
  return *state.vibrator;
}

// The vibrator when the switch is on and there is vibrator hardware.
platform::Vibrator* ActiveVibrator() {
  // Tested before Device(), so with the switch off the vibrator is not even looked up.
  if (!State().enabled) return nullptr;
  platform::Vibrator& vibrator = Device();
  return vibrator.HasVibrator() ? &vibrator : nullptr;
}

[[noreturn]] void ThrowNotImplemented() { throw NotImplementedException("The method or operation is not implemented."); }

}  // namespace

bool HapticFeedback::enabled() { return State().enabled; }
void HapticFeedback::set_enabled(bool value) { State().enabled = value; }

bool HapticFeedback::Available() { return Device().HasVibrator(); }

void HapticFeedback::ImpactVibrate(ImpactStyle style) {
  platform::Vibrator* vibrator = ActiveVibrator();
  if (vibrator == nullptr) return;
  // There is no default case: a value cast from outside the enumeration matches nothing and falls
  // through to the throw below.
  switch (style) {
    case ImpactStyle::Light: vibrator->Vibrate(std::int64_t{15}); return;
    case ImpactStyle::Medium: vibrator->Vibrate(std::int64_t{20}); return;
    case ImpactStyle::Heavy: vibrator->Vibrate(std::int64_t{25}); return;
  }
  ThrowNotImplemented();
}

void HapticFeedback::SelectionVibrate() {
  // The pointer is tested in the condition, so an inactive vibrator makes this a silent no-op.
  if (platform::Vibrator* vibrator = ActiveVibrator()) vibrator->Vibrate(std::int64_t{10});
}

void HapticFeedback::NotificationVibrate(NotificationType type) {
  platform::Vibrator* vibrator = ActiveVibrator();
  if (vibrator == nullptr) return;
  // In all three patterns the second pulse starts 200 ms after the first: 15 + 185, 25 + 175 and
  // 35 + 165. Change a pulse and its pause together to keep that rhythm.
  static constexpr std::array<std::int64_t, 4> kSuccess{0, 15, 185, 15};
  static constexpr std::array<std::int64_t, 4> kWarning{0, 25, 175, 25};
  static constexpr std::array<std::int64_t, 4> kError{0, 35, 165, 35};
  switch (type) {
    case NotificationType::Success: vibrator->Vibrate(kSuccess, -1); return;
    case NotificationType::Warning: vibrator->Vibrate(kWarning, -1); return;
    case NotificationType::Error: vibrator->Vibrate(kError, -1); return;
  }
  ThrowNotImplemented();
}

// Goes straight to the engine's device, so neither the stored pointer nor the hardware check of
// ActiveVibrator is involved.
void HapticFeedback::ForceVibrationPermission() { platform::Engine::Current().Device().Vibrator().Vibrate(); }

}  // namespace tv::framework
