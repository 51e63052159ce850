// A full file-system path, and the application's well-known folders.
#pragma once

#include <string_view>

#include "framework/io/paths/base_path.hpp"

namespace tv::platform {
class Application;
}

namespace tv::framework {

class SystemPath final : public BaseAbsolutePath<SystemPath> {
  TV_REFLECTABLE(SystemPath);

 public:
  // The full path of the text (resolved against the current folder). ArgumentException for
  // an empty text or one with characters the platform forbids.
  explicit SystemPath(std::string_view pathString);

  // Made on first use and kept.
  static SystemPath CurrentPath();
  static SystemPath DataPath();
  static SystemPath ProjectPath();  // DataPath's parent folder
  static SystemPath StreamingAssetsPath();
  static SystemPath TemporaryCachePath();
  // The persistent data folder with "Data" (or "Logs") appended, created when missing, on
  // every call. IOException when the folder cannot be made.
  static SystemPath PersistentDataPath();
  static SystemPath LogPath();
  static SystemPath CreateFullPath(const RelativePath& relativePath);

  // The folders are the running engine's application's, unless another application is set
  // here (null: the engine's again). Forgets the folders made so far, as an engine's end
  // does. InvalidOperationException when a folder is asked for with neither.
  static void UseApplication(const platform::Application* application);

 protected:
  SystemPath CreatePathFromString(std::string_view pathString) const override { return SystemPath(pathString); }

 private:
  SystemPath() = default;  // for reading from JSON, which validates the text it sets
  static SystemPath GetPersistentDataPath(std::string_view category);
};

}  // namespace tv::framework

template <>
struct std::hash<tv::framework::SystemPath> : tv::framework::BasePathHash {};
