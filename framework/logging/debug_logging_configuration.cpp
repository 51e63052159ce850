/*
 * Applies an authored set of category switches to the log filter and, if asked, copies the lines
 * that pass into a file. Activate opens the file first, which places this object between the
 * filter and its former inner handler, and then sets the switches. From then on, LogFormat and
 * LogException append a line and forward the call to that handler. A null defaultLogHandler_ means
 * the file was never opened.
 */
#include "framework/logging/debug_logging_configuration.hpp"

#include <fstream>
#include <system_error>

#include "framework/logging/debug_logging.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(DebugLoggingConfiguration, void, "Tarvolin")
  TV_FIELD(logEnabledCategoryList)
  TV_FIELD(warningDisabledCategoryList)
  TV_FIELD(errorDisabledCategoryList)
  tv_b_.template Field<&TvSelf::logToFile_>("logToFile", TV_PRIVATE);
TV_TYPE_END

namespace fs = std::filesystem;
using platform::LogType;

namespace {

constexpr std::string_view kLineEnd = "\n";

// Passes the original error along, so the caller can still reach its code and paths.
[[noreturn]] void ThrowIO(const fs::filesystem_error& error) {
  throw IOException(error.what(), std::make_exception_ptr(error));
}

}  // namespace

void DebugLoggingConfiguration::Activate(const fs::path& persistentDataFolder) {
  // A handler that is already set means the file is open, so a repeated call does not rotate it
  // again.
  if (logToFile_ && defaultLogHandler_.is_null()) OpenFile(persistentDataFolder);
  // Comes before the list, so an authored entry for "<Uncategorised>" can switch its plain
  // messages back on.
  DebugLogging::EnableCategory(DebugLogging::kUncategorised, LogType::Log, false);
  for (const std::string& category : logEnabledCategoryList) DebugLogging::EnableCategory(category, LogType::Log, true);
  for (const std::string& category : warningDisabledCategoryList)
    DebugLogging::EnableCategory(category, LogType::Warning, false);
  for (const std::string& category : errorDisabledCategoryList)
    DebugLogging::EnableCategory(category, LogType::Error, false);
}

void DebugLoggingConfiguration::OpenFile(const fs::path& persistentDataFolder) {
  // The filter will share ownership of this object. Checked before the folder is touched, so a
  // refusal leaves the files as they were.
  std::shared_ptr<DebugLoggingConfiguration> self = weak_from_this().lock();
  if (!self) throw InvalidOperationException("A DebugLoggingConfiguration that logs to a file must be owned by a shared_ptr");

  const fs::path folder = persistentDataFolder / kFolderName;
  const fs::path file = folder / kFileName;
  const fs::path previous = folder / kPreviousFileName;
  // Stored before embedding, because logging threads read it in Append as soon as the filter can
  // reach this object.
  logFilePath_ = file.string();
  try {
    fs::create_directories(folder);
    fs::remove(previous);
    // On a first run there is no file to rename. The error code lets that case pass, while other
    // failures are thrown into the catch below.
    std::error_code missing;
    fs::rename(file, previous, missing);
    if (missing && missing != std::errc::no_such_file_or_directory) throw fs::filesystem_error("rename", file, previous, missing);
  } catch (const fs::filesystem_error& error) {
    ThrowIO(error);
  }

  // The inner handler is known before this configuration becomes reachable, so
  // a line logged by another thread meanwhile is never left without one.
  defaultLogHandler_.store(DebugLogging::RegisterHandler()->defaultHandler());
  // Normally returns the handler stored just above. If another thread embedded one in between,
  // this picks up that newer handler and keeps it in the chain.
  defaultLogHandler_.store(DebugLogging::EmbedHandler(std::move(self)));
}

void DebugLoggingConfiguration::LogFormat(LogType type, const platform::LogContext* context, std::string_view format,
                                          std::span<const std::string> args) {
  // The local pointer keeps the inner handler alive for the whole call.
  const std::shared_ptr<platform::ILogHandler> inner = defaultLogHandler_.load();
  if (!inner) return;  // never activated with a file: not part of the chain
  if (!format.empty() && !args.empty()) {
    std::string line = platform::LogTypeName(type);
    line += ": ";
    line += platform::FormatLogMessage(format, args);
    line += kLineEnd;
    Append(line);
  }
  inner->LogFormat(type, context, format, args);
}

void DebugLoggingConfiguration::LogException(const std::exception& exception, const platform::LogContext* context) {
  const std::shared_ptr<platform::ILogHandler> inner = defaultLogHandler_.load();
  if (!inner) return;
  std::string line = "Exception: ";
  line += exception.what();
  line += kLineEnd;
  Append(line);
  inner->LogException(exception, context);
}

void DebugLoggingConfiguration::Append(const std::string& line) {
  std::lock_guard lock(fileMutex_);
  // Binary mode keeps the line end as a single "\n" on every platform, and append mode adds after
  // what is there.
  std::ofstream out(logFilePath_, std::ios::binary | std::ios::app);
  if (out) out << line;
  out.close();
  // Closing flushes the buffer, so this one check after it covers a failed open, write or flush.
  if (out.fail()) throw IOException("Could not append to the debug log file '" + logFilePath_ + "'.");
}

}  // namespace tv::framework
