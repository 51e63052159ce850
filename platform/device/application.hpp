// Facts about the running application, its folders, and the request to open a URL.
#pragma once

#include <string>
#include <vector>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

class Application {
 public:
  Application(const DeviceConfig& config, CallLog& log);

  const std::string& ProductName() const;
  const std::string& CompanyName() const;
  const std::string& Identifier() const;
  const std::string& Version() const;
  RuntimePlatform Platform() const;

  bool IsEditor() const;
  bool IsPlaying() const;
  bool IsQuitting() const;
  // The engine's to set.
  void SetPlaying(bool playing) { playing_ = playing; }
  void SetQuitting(bool quitting) { quitting_ = quitting; }

  // Absolute paths; nothing here creates the folders.
  const std::string& PersistentDataPath() const;
  const std::string& TemporaryCachePath() const;
  const std::string& DataPath() const;
  const std::string& StreamingAssetsPath() const;

  // Recorded only: nothing is started, so the text never reaches a shell or another process.
  void OpenUrl(const std::string& url);
  const std::vector<std::string>& OpenedUrls() const { return opened_urls_; }

 private:
  CallLog& log_;
  std::string product_name_;
  std::string company_name_;
  std::string identifier_;
  std::string version_;
  RuntimePlatform platform_;
  bool editor_;
  bool playing_;
  bool quitting_ = false;
  std::string persistent_data_path_;
  std::string temporary_cache_path_;
  std::string data_path_;
  std::string streaming_assets_path_;
  std::vector<std::string> opened_urls_;
};

// The default persistent data folder: $XDG_DATA_HOME (when absolute) or ~/.local/share, then
// <company>/<product>.
std::string DefaultPersistentDataPath(const DeviceConfig& config);

}  // namespace tv::platform
