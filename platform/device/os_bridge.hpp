// The operating system behind the application: launch intent, package manager, secure settings.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

class OsBridge {
 public:
  // The device identifier file lives in data_dir (the persistent data folder).
  OsBridge(const DeviceConfig& config, CallLog& log, std::string data_dir);

  // The data text of the intent that launched the application (a deep link), if any.
  std::optional<std::string> LaunchIntentData() const;
  bool IsApplicationInstalled(const std::string& identifier) const;
  // "android_id" is 16 hex digits, made once per data folder and kept in kDeviceIdFileName there;
  // other names answer what the config holds, else none. IOException when the file cannot be
  // written.
  std::optional<std::string> SecureSetting(const std::string& name);

  const std::string& PackageName() const;
  const std::string& VersionName() const;
  // NotSupportedException when the package information is not available.
  std::int64_t LongVersionCode() const;

  static constexpr const char* kDeviceIdFileName = "android_id";

 private:
  std::string LoadOrCreateDeviceId() const;

  CallLog& log_;
  std::optional<std::string> launch_intent_data_;
  std::set<std::string> installed_applications_;
  std::map<std::string, std::string> secure_settings_;
  std::string package_name_;
  std::string version_name_;
  std::optional<std::int64_t> long_version_code_;
  std::string data_dir_;
};

}  // namespace tv::platform
