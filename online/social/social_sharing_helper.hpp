// Hands text, a link or files to the operating system's share sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/io/paths/system_path.hpp"

namespace tv::online {

class SocialSharingHelper {
 public:
  SocialSharingHelper() = delete;

  static constexpr const char* kChooserTitle = "Select app to share with";

  // One file through the chooser titled "Select app to share with".
  static void ShareImage(const std::string& body, const std::string& subject, const framework::SystemPath& imagePath);
  // A send-multiple request of any type with the subject and text; a
  // non-empty `url` is the one stream and wins over files, otherwise each file
  // becomes a "file://" stream in order; with `chooser` the request is wrapped
  // in the app chooser titled `chooserText`.
  static void Share(const std::string& body, const std::string& subject, bool chooser, const std::string& chooserText,
                    const std::string& url, const std::optional<std::vector<std::string>>& filePathList = std::nullopt);
};

}  // namespace tv::online
