/*
 * Runs the framework's start-up, then acquires the touch, screen capture and keyboard managers in
 * that order, with a marker set on either side.
 */
#include "media/startup/media_startup_initialiser.hpp"

#include "media/touch/touch_manager.hpp"
#include "media/capture/screen_capture_manager.hpp"
#include "media/keyboard/keyboard_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

TV_TYPE(MediaStartupInitialiser, framework::FrameworkStartupInitialiser, "Tarvolin")
TV_TYPE_END

void MediaStartupInitialiser::OnInitialise() {
  FrameworkStartupInitialiser::OnInitialise();
  set_initialisationMarker("Media managers");
  AcquireManager<TouchManager>();
  AcquireManager<ScreenCaptureManager>();
  AcquireManager<KeyboardManager>();
  // Reached only when none of the three acquisitions has thrown.
  set_initialisationMarker("Media managers acquired");
}

}  // namespace tv::media
