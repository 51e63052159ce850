#include "framework/save/filename_helper.hpp"

#include "framework/device/url_text.hpp"

namespace tv::framework {

std::string FilenameHelper::GetFileUrl(std::span<const std::string> components) {
  std::string url = "file://";
  for (const std::string& component : components) {
    if (component.empty()) continue;
    url += '/';
    url += EscapeUrlText(component);
  }
  return url;
}

}  // namespace tv::framework
