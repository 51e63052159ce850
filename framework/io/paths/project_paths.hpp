// Paths inside the project, and inside its "Resources" folders.
#pragma once

#include <string>
#include <string_view>

#include "framework/io/paths/base_path.hpp"

namespace tv::framework {

class ProjectRelativePath : public BaseRelativePath<ProjectRelativePath> {
  TV_REFLECTABLE(ProjectRelativePath);

 public:
  explicit ProjectRelativePath(std::string_view pathString);

 protected:
  ProjectRelativePath() = default;  // for subtypes that validate in their own constructor, and for JSON
  ProjectRelativePath CreatePathFromString(std::string_view pathString) const override {
    return ProjectRelativePath(pathString);
  }
};

// A project path inside a "Resources" folder; it converts to the name under which the
// engine's resource store loads the asset. The operations it inherits return
// ProjectRelativePath values; GetDirectory stays a ResourcesPath.
class ResourcesPath final : public ProjectRelativePath {
  TV_REFLECTABLE(ResourcesPath);

 public:
  static constexpr const char* resourcesString = "resources";

  explicit ResourcesPath(std::string_view pathString);

  ResourcesPath GetDirectory() const;

  struct Manipulator : BasePath::Manipulator {
    // The components after the "Resources" folder nearest to the file name, each followed
    // by the separator, then the file name without its extension:
    // "Resources/Configuration/AppConfig.asset" gives "Configuration/AppConfig".
    // InvalidOperationException when no component (the file name aside) is a resources folder.
    static std::string GetAsString(const ResourcesPath& path);
  };

 private:
  ResourcesPath() = default;
};

}  // namespace tv::framework

template <>
struct std::hash<tv::framework::ProjectRelativePath> : tv::framework::BasePathHash {};
template <>
struct std::hash<tv::framework::ResourcesPath> : tv::framework::BasePathHash {};
