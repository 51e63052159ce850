/*
 * Runs start-up in steps and names each one in a marker before it begins, so that the log entry
 * for a failure can tell which step was under way. The base initialiser's work comes before the
 * save game manager is acquired.
 */
#include "framework/framework_startup_initialiser.hpp"

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(StartupSaveGameManager, SaveGameManager, "Tarvolin")
TV_TYPE_END

TV_TYPE(FrameworkStartupInitialiser, Initialiser, "Tarvolin")
TV_TYPE_END

void FrameworkStartupInitialiser::OnInitialise() {
  set_initialisationMarker("Framework managers");
  Initialiser::OnInitialise();
  set_initialisationMarker("Save store");
  AcquireManager<StartupSaveGameManager>();
  // Moves the marker on, so a later failure is not put down to the save store.
  set_initialisationMarker("Framework managers acquired");
}

void FrameworkStartupInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  (void)exception;
  platform::Logger::Get().Log(platform::LogType::Error, "Tarvolin.FrameworkStartupInitialiser",
                              "Start-up failed at: " + marker);
}

}  // namespace tv::framework
