/*
 * Composes the start-up scene in fixed steps: a marker is set, then the managers of that step are
 * acquired. If a step throws, the marker still names it, and OnInitialisationException puts it in
 * the log before the error travels on. Asset loading names its own step the same way.
 */
#include "framework/startup/framework_startup_initialiser.hpp"

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/debug/status_logging_manager.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(StartupSaveGameManager, SaveGameManager, "Tarvolin")
TV_TYPE_END

TV_TYPE(FrameworkStartupInitialiser, SceneInitialiser, "Tarvolin")
TV_TYPE_END

void FrameworkStartupInitialiser::OnInitialise() {
  set_initialisationMarker("Framework managers");
  SceneInitialiser::OnInitialise();
  set_initialisationMarker("Diagnostics");
  AcquireManager<StatusLoggingManager>();
  set_initialisationMarker("Save store");
  // saveGameManager() dereferences this field, so it must not be called before this step has run.
  saveGameManager_ = AcquireManager<StartupSaveGameManager>();
  set_initialisationMarker("Files and download cache");
  AcquireManager<FileManager>();
  AcquireManager<CacheManager>().ExtractAssets("Shipped", "CacheAssets");
  // Stays set while EndManagerAcquisition activates the managers, so an activation error is logged
  // as "Start-up failed at: Framework managers acquired".
  set_initialisationMarker("Framework managers acquired");
}

void FrameworkStartupInitialiser::PrepareLoadAssets(std::function<void(bool)> completionAction) {
  set_initialisationMarker("Start-up assets");
  SceneInitialiser::PrepareLoadAssets(std::move(completionAction));
}

void FrameworkStartupInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  (void)exception;  // the engine reports the exception itself when it leaves the start hook
  platform::Logger::Get().Log(platform::LogType::Error, DebugLogging::GetLogCategory(*this),
                              "Start-up failed at: " + marker, this);
}

}  // namespace tv::framework
