/*
 * Answers questions about the application from values copied out of DeviceConfig at construction,
 * so later changes to the config do not show here. Each getter passes its member through
 * CallLog::Answer, which records the call and hands back that same member. The folder paths are
 * worked out once, in the constructor, from the configured path or a default. The log is held by
 * reference and must outlive the object.
 */
#include "platform/device/application.hpp"

#include <filesystem>

namespace tv::platform {

namespace fs = std::filesystem;

namespace {

// Works on the text alone apart from reading the current folder: from /run, a/../b becomes /run/b.
// Symbolic links are not resolved and the path need not exist.
std::string Absolute(const std::string& path) { return fs::absolute(fs::path(path)).lexically_normal().string(); }

std::string UnderApplication(const fs::path& base, const DeviceConfig& config) {
  // The / operator drops the base when its right side is absolute, so both names must be relative;
  // Validate refuses names that contain a slash.
  return (base / config.company_name / config.product_name).lexically_normal().string();
}

}  // namespace

std::string DefaultPersistentDataPath(const DeviceConfig& config) {
  const auto xdg = LookupEnvironment(config, "XDG_DATA_HOME");
  // A relative or empty value is passed over, so XDG_DATA_HOME=data with HOME=/home/u gives
  // /home/u/.local/share, then the two names.
  if (xdg && fs::path(*xdg).is_absolute()) return UnderApplication(*xdg, config);
  const auto home = LookupEnvironment(config, "HOME");
  if (home && fs::path(*home).is_absolute()) return UnderApplication(fs::path(*home) / ".local" / "share", config);
  // No usable home: keep the data beside the run rather than nowhere.
  return UnderApplication(fs::current_path(), config);
}

// Members are initialised in the order the class declares them: data_path_ must stay ahead of
// streaming_assets_path_, whose default is built from it. A data path of /d gives
// /d/StreamingAssets.
Application::Application(const DeviceConfig& config, CallLog& log)
    : log_(log),
      product_name_(config.product_name),
      company_name_(config.company_name),
      identifier_(config.identifier),
      version_(config.version),
      platform_(config.platform),
      editor_(config.is_editor),
      playing_(config.is_playing),
      persistent_data_path_(Absolute(config.persistent_data_path ? *config.persistent_data_path
                                                                  : DefaultPersistentDataPath(config))),
      temporary_cache_path_(Absolute(config.temporary_cache_path
                                         ? *config.temporary_cache_path
                                         : UnderApplication(fs::temp_directory_path(), config))),
      data_path_(Absolute(config.data_path ? *config.data_path : (fs::current_path() / "resources").string())),
      streaming_assets_path_(Absolute(config.streaming_assets_path
                                          ? *config.streaming_assets_path
                                          : (fs::path(data_path_) / "StreamingAssets").string())) {}

const std::string& Application::ProductName() const { return log_.Answer("Application.ProductName", product_name_); }

const std::string& Application::CompanyName() const { return log_.Answer("Application.CompanyName", company_name_); }

const std::string& Application::Identifier() const { return log_.Answer("Application.Identifier", identifier_); }

const std::string& Application::Version() const { return log_.Answer("Application.Version", version_); }

RuntimePlatform Application::Platform() const { return log_.Answer("Application.Platform", platform_); }

bool Application::IsEditor() const { return log_.Answer("Application.IsEditor", editor_); }

bool Application::IsPlaying() const { return log_.Answer("Application.IsPlaying", playing_); }

bool Application::IsQuitting() const { return log_.Answer("Application.IsQuitting", quitting_); }

const std::string& Application::PersistentDataPath() const { return log_.Answer("Application.PersistentDataPath", persistent_data_path_); }

const std::string& Application::TemporaryCachePath() const { return log_.Answer("Application.TemporaryCachePath", temporary_cache_path_); }

const std::string& Application::DataPath() const { return log_.Answer("Application.DataPath", data_path_); }

const std::string& Application::StreamingAssetsPath() const { return log_.Answer("Application.StreamingAssetsPath", streaming_assets_path_); }

void Application::OpenUrl(const std::string& url) {
  log_.Record("Application.OpenUrl", {url});
  // Kept apart from the log, so neither CallLog::Clear nor the log's capacity removes it.
  opened_urls_.push_back(url);
}

}  // namespace tv::platform

