// An authored logging configuration: which categories pass what, and whether
// every line that passes is also copied into the debug log file
// <persistent data folder>/Tarvolin/DebugLogging.log (the previous run's file
// kept beside it as DebugLogging.log.old).
//
// Nothing takes effect until Activate is called. Once the file is open the
// configuration sits inside the filter as its inner handler, so only lines that
// pass the filter reach the file. Own it through a shared_ptr (make_shared):
// activating with logToFile hands the filter a reference to it.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/atomic_shared_ptr.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class DebugLoggingConfiguration : public platform::ILogHandler,
                                  public std::enable_shared_from_this<DebugLoggingConfiguration> {
  TV_REFLECTABLE(DebugLoggingConfiguration);

 public:
  static constexpr std::string_view kFolderName = "Tarvolin";
  static constexpr std::string_view kFileName = "DebugLogging.log";
  static constexpr std::string_view kPreviousFileName = "DebugLogging.log.old";

  // Categories whose plain log messages pass.
  std::vector<std::string> logEnabledCategoryList;
  // Categories whose warnings are stopped.
  std::vector<std::string> warningDisabledCategoryList;
  // Categories whose errors are stopped.
  std::vector<std::string> errorDisabledCategoryList;

  bool logToFile() const { return logToFile_; }
  void set_logToFile(bool value) { logToFile_ = value; }

  // Main thread. With logToFile, the first activation in the process creates the
  // folder, deletes the old predecessor, renames the last run's file to it and
  // embeds this configuration in the filter; then the lists are applied (again on
  // every call). File-system failures raise IOException.
  void Activate(const std::filesystem::path& persistentDataFolder);

  // Appends "<Type>: <message>" to the file (when open and the call has a format
  // and arguments), then forwards unchanged. IOException when the append fails.
  void LogFormat(platform::LogType type, const platform::LogContext* context, std::string_view format,
                 std::span<const std::string> args) override;
  // Appends "Exception: <message>", then forwards unchanged.
  void LogException(const std::exception& exception, const platform::LogContext* context) override;

  // Empty until the file has been opened.
  const std::string& logFilePath() const { return logFilePath_; }
  std::shared_ptr<platform::ILogHandler> defaultLogHandler() const { return defaultLogHandler_.load(); }

 private:
  void OpenFile(const std::filesystem::path& persistentDataFolder);
  void Append(const std::string& line);

  bool logToFile_ = false;
  // Set before this configuration is embedded and never again, so logging
  // threads read them without a lock.
  platform::AtomicSharedPtr<platform::ILogHandler> defaultLogHandler_;
  std::string logFilePath_;
  std::mutex fileMutex_;  // keeps lines whole and in the order they passed
};

}  // namespace tv::framework
