/*
 * Builds project paths through SetPathString and turns a path below a resources folder into an
 * asset name without extension.
 */
#include "framework/io/paths/project_paths.hpp"

#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

ProjectRelativePath::ProjectRelativePath(std::string_view pathString) { SetPathString(pathString); }

ResourcesPath::ResourcesPath(std::string_view pathString) { SetPathString(pathString); }

ResourcesPath ResourcesPath::GetDirectory() const { return ResourcesPath(GetDirectoryString()); }

std::string ResourcesPath::Manipulator::GetAsString(const ResourcesPath& path) {
  const std::vector<std::string> parts = path.Split();
  // The decrement in the condition makes the body start at size - 2, just before the file name.
  // The six parts of A/Resources/B/Resources/C/x.png stop at index 3 and give C/x.
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    if (!platform::EqualsOrdinalIgnoreCase(parts[i], resourcesString)) continue;
    std::string name;
    for (std::size_t j = i + 1; j + 1 < parts.size(); ++j) {
      name += parts[j];
      name += path.DirectorySeparator();
    }
    return name + path.GetFilenameMinusExtension();
  }
  throw InvalidOperationException("Specified path does not contain a 'Resources' folder - " + path.pathString());
}

}  // namespace tv::framework
