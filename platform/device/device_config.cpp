/*
 * Turns the config's enums into text, looks up environment variables and checks a config's fields.
 * LookupEnvironment prefers the config's own lookup to the process environment, and
 * FixedEnvironment builds such a lookup from a map. Validate throws at the first check that fails
 * and changes nothing in the config.
 */
#include "platform/device/device_config.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/core/errors.hpp"

namespace tv::platform {

const char* ToString(ScreenOrientation orientation) noexcept {
  switch (orientation) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
  }
  // Reached only by a value cast from outside the named enumerators.
  return "Unknown";
}

const char* ToString(RuntimePlatform platform) noexcept {
  switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IOS: return "IOS";
    case RuntimePlatform::Linux: return "Linux";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::MacOS: return "MacOS";
  }
  return "Unknown";
}

const char* ToString(BatteryStatus status) noexcept {
  switch (status) {
    case BatteryStatus::Unknown: return "Unknown";
    case BatteryStatus::Charging: return "Charging";
    case BatteryStatus::Discharging: return "Discharging";
    case BatteryStatus::NotCharging: return "NotCharging";
    case BatteryStatus::Full: return "Full";
  }
  return "Unknown";
}

bool IsLandscape(ScreenOrientation orientation) noexcept {
  return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

bool IsValidArea(const ScreenRect& area) noexcept {
  // The finite tests are needed beside the size tests, since infinity >= 0 is true. x and y may be
  // negative.
  return std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) && std::isfinite(area.height) &&
         area.width >= 0.0f && area.height >= 0.0f;
}

EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> variables) {
  // The lambda owns the map, and the returned function is non-empty even for an empty map, so
  // LookupEnvironment does not fall through to the process environment.
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

std::optional<std::string> LookupEnvironment(const DeviceConfig& config, const std::string& name) {
  if (config.environment) return config.environment(name);
  const char* value = std::getenv(name.c_str());
  // An unset variable gives nullopt, while one set to nothing gives an empty string.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

namespace {

// Company and product name a folder each under the user's data directory.
bool IsFolderName(const std::string& name) {
  // A slash would add folder levels and .. would climb out of the data directory; a name such as
  // a..b passes, since the dots are compared with the whole name.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

void Validate(const DeviceConfig& config) {
  if (config.screen_width <= 0 || config.screen_height <= 0)
    throw ArgumentException("The screen width and height must be positive.", "screen_width");
  // NaN < 0 is false, so the range test alone would let NaN through; 0 is accepted.
  if (!std::isfinite(config.screen_dpi) || config.screen_dpi < 0.0f)
    throw ArgumentException("The screen dpi must be a finite number, 0 or more.", "screen_dpi");
  if (config.safe_area && !IsValidArea(*config.safe_area))
    throw ArgumentException("The safe area must have finite numbers and a size of 0 or more.", "safe_area");
  if (!IsFolderName(config.company_name))
    throw ArgumentException("The company name must be usable as a folder name.", "company_name");
  if (!IsFolderName(config.product_name))
    throw ArgumentException("The product name must be usable as a folder name.", "product_name");
  // An unset path passes and one that is set but empty fails; all four report the same parameter
  // name, path.
  for (const auto* path : {&config.persistent_data_path, &config.temporary_cache_path, &config.data_path,
                           &config.streaming_assets_path})
    if (*path && (*path)->empty()) throw ArgumentException("A folder path, when set, must not be empty.", "path");
  if (!std::isfinite(config.battery_level))
    throw ArgumentException("The battery level must be a finite number.", "battery_level");
}

}  // namespace tv::platform
