// Short vibrations of the device behind one switch (the settings menu's). The
// vibrator is taken from the running engine's device on first use and kept
// until the engine goes; the switch starts on for every engine.
//
//   ImpactVibrate(style)      one vibration: 15 ms Light, 20 ms Medium, 25 ms Heavy
//   SelectionVibrate()        one vibration of 10 ms
//   NotificationVibrate(type) wait/on/off/on, not repeated:
//                             Success 0,15,185,15  Warning 0,25,175,25  Error 0,35,165,35
// With the switch off, or on a device without a vibrator, these do nothing.
// Main thread only.
#pragma once

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

class HapticFeedback {
  TV_REFLECTABLE(HapticFeedback);

 public:
  enum class ImpactStyle { Light = 0, Medium = 1, Heavy = 2 };
  TV_NESTED_ENUM(ImpactStyle, Light, Medium, Heavy)
  enum class NotificationType { Success = 0, Warning = 1, Error = 2 };
  TV_NESTED_ENUM(NotificationType, Success, Warning, Error)

  HapticFeedback() = delete;

  static bool enabled();
  static void set_enabled(bool value);

  // Whether the device has vibrator hardware.
  static bool Available();

  // A style or type outside the enumerations is a NotImplementedException
  // (only when the switch is on and there is a vibrator).
  static void ImpactVibrate(ImpactStyle style);
  static void SelectionVibrate();
  static void NotificationVibrate(NotificationType type);

  // One plain vibration through the engine's own call, whatever the switch says.
  static void ForceVibrationPermission();
};

}  // namespace tv::framework
