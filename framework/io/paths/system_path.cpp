/*
 * Supplies full paths for the application's well-known folders. Most getters go through Cached,
 * which fills a slot of one shared, mutex-guarded Folders on first use; the persistent folders are
 * worked out anew on each call. UseApplication and the reset registered with StaticState empty the
 * slots, so later calls compute them from the application then in force.
 */
#include "framework/io/paths/system_path.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/errors.hpp"
#include "platform/device/application.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/static_state.hpp"

namespace tv::framework {

namespace {

struct Folders {
  std::mutex mutex;
  // Borrowed, not owned: the application must stay alive until another one is set or the engine's
  // reset clears this.
  const platform::Application* application = nullptr;
  std::optional<SystemPath> currentPath, dataPath, projectPath, streamingAssetsPath, temporaryCachePath;

  void Forget() {
    currentPath.reset();
    dataPath.reset();
    projectPath.reset();
    streamingAssetsPath.reset();
    temporaryCachePath.reset();
  }
};

Folders& WellKnownFolders() {
  static Folders& folders = []() -> Folders& {
    static Folders made;
    // Each engine starts with the folders of its own application.
    platform::StaticState::Register([] {
      std::lock_guard lock(made.mutex);
      made.application = nullptr;
      made.Forget();
    });
    return made;
  }();
  return folders;
}

// The application set for the folders, else the running engine's.
const platform::Application& RequireApplication(const Folders& folders) {
  if (folders.application != nullptr) return *folders.application;
  if (platform::Engine* engine = platform::Engine::TryCurrent()) return engine->Device().Application();
  throw InvalidOperationException("The application's folders are not known yet.");
}

SystemPath Cached(std::optional<SystemPath> Folders::*slot,
                  const std::function<SystemPath(const Folders&)>& make) {
  Folders& folders = WellKnownFolders();
  std::lock_guard lock(folders.mutex);
  std::optional<SystemPath>& cached = folders.*slot;
  // Runs make with the mutex held, so make must not ask for another cached folder: std::mutex is
  // not recursive. If make throws, the slot stays empty and the next call tries again.
  if (!cached) cached = make(folders);
  return *cached;
}

SystemPath EnsureFolder(SystemPath folder) {
  std::error_code error;
  // Missing parents are made too, and a folder that already exists is no error.
  std::filesystem::create_directories(folder.pathString(), error);
  if (error) throw IOException("Could not create the folder '" + folder.pathString() + "': " + error.message());
  return folder;
}

}  // namespace

SystemPath::SystemPath(std::string_view pathString) { SetPathString(pathString); }

void SystemPath::UseApplication(const platform::Application* application) {
  Folders& folders = WellKnownFolders();
  std::lock_guard lock(folders.mutex);
  folders.application = application;
  // The slots hold folders of the previous application, so they go under the same lock as the
  // change.
  folders.Forget();
}

SystemPath SystemPath::CurrentPath() {
  return Cached(&Folders::currentPath, [](const Folders&) { return SystemPath(std::filesystem::current_path().string()); });
}

SystemPath SystemPath::DataPath() {
  return Cached(&Folders::dataPath, [](const Folders& f) { return SystemPath(RequireApplication(f).DataPath()); });
}

SystemPath SystemPath::ProjectPath() {
  // Asks the application directly instead of calling DataPath(), which would lock the mutex that
  // Cached already holds.
  return Cached(&Folders::projectPath, [](const Folders& f) {
    return SystemPath(RequireApplication(f).DataPath()).AppendRelativePath("..");
  });
}

SystemPath SystemPath::StreamingAssetsPath() {
  return Cached(&Folders::streamingAssetsPath,
                [](const Folders& f) { return SystemPath(RequireApplication(f).StreamingAssetsPath()); });
}

SystemPath SystemPath::TemporaryCachePath() {
  return Cached(&Folders::temporaryCachePath,
                [](const Folders& f) { return SystemPath(RequireApplication(f).TemporaryCachePath()); });
}

SystemPath SystemPath::GetPersistentDataPath(std::string_view category) {
  std::string root;
  {
    Folders& folders = WellKnownFolders();
    std::lock_guard lock(folders.mutex);
    // Only the root is copied out under the lock; the path is put together after its release.
    root = RequireApplication(folders).PersistentDataPath();
  }
  return SystemPath(root).AppendRelativePath(category);
}

SystemPath SystemPath::PersistentDataPath() { return EnsureFolder(GetPersistentDataPath("Data")); }

SystemPath SystemPath::LogPath() { return EnsureFolder(GetPersistentDataPath("Logs")); }

SystemPath SystemPath::CreateFullPath(const RelativePath& relativePath) {
  return SystemPath(GetFullPathString(relativePath.pathString()));
}

}  // namespace tv::framework
