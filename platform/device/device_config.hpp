// Every answer the device and OS services give. Tests and the main job's options fill it in;
// the defaults describe a plain portrait phone running the released game.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tv::platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

enum class RuntimePlatform { Android, IOS, Linux, Windows, MacOS };

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

const char* ToString(ScreenOrientation orientation) noexcept;
const char* ToString(RuntimePlatform platform) noexcept;
const char* ToString(BatteryStatus status) noexcept;

bool IsLandscape(ScreenOrientation orientation) noexcept;

// A screen area in pixels, origin bottom-left.
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Finite numbers and a size of 0 or more.
bool IsValidArea(const ScreenRect& area) noexcept;

// Answers the value of an environment variable, or none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// A fixed environment holding exactly these variables (none at all when empty).
EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> variables);

struct DeviceConfig {
  // Screen
  int screen_width = 1080;
  int screen_height = 1920;
  float screen_dpi = 420.0f;  // 0 models a device that reports no density
  // None: follows the dimensions (landscape when wider than tall).
  std::optional<ScreenOrientation> orientation;
  // None: the whole screen.
  std::optional<ScreenRect> safe_area;

  // Locale: a set value wins over the environment (and is taken as it stands, empty included).
  std::optional<std::string> locale_country;
  std::optional<std::string> locale_language;
  // True: the locale query fails (as on a device without the platform bridge).
  bool locale_query_fails = false;
  // Empty: the process environment.
  EnvironmentLookup environment;

  // Vibrator
  bool has_vibrator = true;

  // OS bridge
  std::optional<std::string> launch_intent_data;
  std::set<std::string> installed_applications;
  // Fixed secure settings; "android_id" here overrides the generated one.
  std::map<std::string, std::string> secure_settings;
  std::optional<std::string> package_name;  // none: the application identifier
  std::optional<std::string> version_name;  // none: the application version
  std::optional<std::int64_t> long_version_code = 1;  // none: the package query fails

  // Application
  std::string product_name = "Workout";
  std::string company_name = "Tarvolin";
  std::string identifier = "com.tarvolin.workout";
  std::string version = "1.0.0";
  RuntimePlatform platform = RuntimePlatform::Android;
  bool is_editor = false;
  bool is_playing = true;
  // None: $XDG_DATA_HOME/<company>/<product>, else ~/.local/share/<company>/<product>.
  std::optional<std::string> persistent_data_path;
  // None: <system temporary folder>/<company>/<product>.
  std::optional<std::string> temporary_cache_path;
  // None: <current folder>/resources.
  std::optional<std::string> data_path;
  // None: <data folder>/StreamingAssets.
  std::optional<std::string> streaming_assets_path;

  // Device facts
  std::string device_model = "Linux Headless";
  bool is_tablet = false;
  float battery_level = 1.0f;
  BatteryStatus battery_status = BatteryStatus::Full;
  // Empty: the monotonic clock (time since boot on Linux). The engine sets its own.
  std::function<std::chrono::milliseconds()> elapsed_since_boot;

  // Advertising identifier: whether the device answers the request at all, what it answers,
  // and how many engine frames after the request the answer arrives.
  bool advertising_id_supported = true;
  std::string advertising_id = "38400000-8cf0-11bd-b23e-10b96e40000d";
  bool advertising_tracking_enabled = true;
  std::string advertising_id_error;
  std::uint32_t advertising_id_delay_frames = 1;

  // Oldest call-log entries are dropped beyond this many; 0 keeps all.
  std::size_t call_log_capacity = 100000;
};

// Value of an environment variable through the config's lookup (or the process environment).
std::optional<std::string> LookupEnvironment(const DeviceConfig& config, const std::string& name);

// Throws ArgumentException naming the first field that cannot describe a device.
void Validate(const DeviceConfig& config);

}  // namespace tv::platform
