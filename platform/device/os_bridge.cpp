/*
 * Answers the application's questions about its operating system from values copied out of the
 * config at construction. The disk is touched just for the "android_id" setting, and then only if
 * the config holds no value for it: the stored file is read, or a new identifier is made and
 * written. The result joins the in-memory settings, so later queries find it there.
 */
#include "platform/device/os_bridge.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDeviceIdLength = 16;

bool IsDeviceId(const std::string& text) {
  return text.size() == kDeviceIdLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string NewDeviceId() {
  std::random_device device;
  // Zero doubles as "not drawn yet": the loop runs at least once, and an all-zero identifier is
  // never issued. One draw fills the upper 32 bits, another the lower.
  std::uint64_t value = 0;
  while (value == 0) value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(kDeviceIdLength, '0');
  // Fills from the right, four bits per digit, so leading zeros stay and the length is fixed: 0x1F
  // becomes fourteen zeros followed by "1f".
  for (std::size_t i = 0; i < kDeviceIdLength; ++i) id[kDeviceIdLength - 1 - i] = kHex[(value >> (4 * i)) & 0xF];
  return id;
}

std::optional<std::string> ReadDeviceId(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // Extraction stops at white space, so the newline written after the identifier is not read back.
  // An empty file leaves this empty, which fails the check below.
  std::string text;
  in >> text;
  if (!IsDeviceId(text)) return std::nullopt;
  return text;
}

// Written beside and renamed over, so a crash leaves either no file or a whole one.
void WriteDeviceId(const fs::path& file, const std::string& id) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << id << '\n';
    // Closed before the check, because buffered text may reach the disk only now; a failed open,
    // write or flush then all show in the stream's state.
    out.close();
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) fs::rename(temporary, file, error);
  if (error) {
    // Clears away a partial temporary file; the exception follows whether or not the removal
    // works.
    fs::remove(temporary, error);
    throw IOException("Could not store the device identifier in '" + file.string() + "'.");
  }
}

}  // namespace

// The package and version names fall back to the config's identifier and version. The settings are
// a copy, so SecureSetting can add to them without touching the config.
OsBridge::OsBridge(const DeviceConfig& config, CallLog& log, std::string data_dir)
    : log_(log),
      launch_intent_data_(config.launch_intent_data),
      installed_applications_(config.installed_applications),
      secure_settings_(config.secure_settings),
      package_name_(config.package_name.value_or(config.identifier)),
      version_name_(config.version_name.value_or(config.version)),
      long_version_code_(config.long_version_code),
      data_dir_(std::move(data_dir)) {}

std::optional<std::string> OsBridge::LaunchIntentData() const { return log_.Answer("OsBridge.LaunchIntentData", launch_intent_data_); }

bool OsBridge::IsApplicationInstalled(const std::string& identifier) const {
  log_.Record("OsBridge.IsApplicationInstalled", {identifier});
  return installed_applications_.contains(identifier);
}

std::optional<std::string> OsBridge::SecureSetting(const std::string& name) {
  log_.Record("OsBridge.SecureSetting", {name});
  // A configured "android_id" is found here too, and then no file is read or made.
  if (auto it = secure_settings_.find(name); it != secure_settings_.end()) return it->second;
  if (name != "android_id") return std::nullopt;
  // Kept, so the file is read at most once per run.
  return secure_settings_.emplace(name, LoadOrCreateDeviceId()).first->second;
}

std::string OsBridge::LoadOrCreateDeviceId() const {
  const fs::path file = fs::path(data_dir_) / kDeviceIdFileName;
  if (auto stored = ReadDeviceId(file)) return *stored;
  // Missing or damaged: a new identifier, as after a reinstall.
  const std::string id = NewDeviceId();
  // Stored before it is returned: if writing throws, SecureSetting caches nothing and the next
  // query tries again.
  WriteDeviceId(file, id);
  return id;
}

const std::string& OsBridge::PackageName() const { return log_.Answer("OsBridge.PackageName", package_name_); }

const std::string& OsBridge::VersionName() const { return log_.Answer("OsBridge.VersionName", version_name_); }

std::int64_t OsBridge::LongVersionCode() const {
  log_.Record("OsBridge.LongVersionCode");
  if (!long_version_code_) throw NotSupportedException("The package information is not available.");
  return *long_version_code_;
}

}  // namespace tv::platform
