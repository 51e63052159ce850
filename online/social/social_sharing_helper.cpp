/*
 * Builds one share request from text and either a link or files, then hands it to the current
 * engine's share sheet. ShareImage only fixes the chooser and its title, and leaves the assembly
 * to Share.
 */
#include "online/social/social_sharing_helper.hpp"

#include "platform/device/share_sheet.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online {

void SocialSharingHelper::ShareImage(const std::string& body, const std::string& subject,
                                     const framework::SystemPath& imagePath) {
  Share(body, subject, true, kChooserTitle, "",
        std::vector<std::string>{framework::BasePath::Manipulator::GetAsString(imagePath)});
}

void SocialSharingHelper::Share(const std::string& body, const std::string& subject, bool chooser,
                                const std::string& chooserText, const std::string& url,
                                const std::optional<std::vector<std::string>>& filePathList) {
  platform::ShareRequest request;
  request.action = "android.intent.action.SEND_MULTIPLE";
  request.type = "*/*";
  request.subject = subject;
  request.text = body;
  if (!url.empty()) {
    request.streams.push_back(url);
  } else if (filePathList) {
    for (const std::string& path : *filePathList) request.streams.push_back("file://" + path);
  }
  request.chooser = chooser;
  if (chooser) request.chooserTitle = chooserText;
  platform::Engine::Current().Device().ShareSheet().Share(request);
}

}  // namespace tv::online
