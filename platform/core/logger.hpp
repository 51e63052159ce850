// The engine-level logger. Every message goes to one installed handler, which
// can be read and replaced (a filter installs itself in front of the previous
// handler and forwards to it). Reachable from any thread; replacing the
// handler while other threads log is safe, and a call already under way
// finishes on the handler it started with.
//
// Hand-off shapes the handler sees:
//   Log(type, message)        -> LogFormat(type, ctx, "{0}", [message])
//   Log(type, tag, message)   -> LogFormat(type, ctx, "{0}: {1}", [tag, message])
//   LogException(e)           -> LogException(e, ctx)
// so a handler can read a tag as the first of two or more arguments.
#pragma once

#include <exception>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/atomic_shared_ptr.hpp"

namespace tv::platform {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception"; any other value as its number.
std::string LogTypeName(LogType type);

// What a log call is about (an engine object names itself through this).
class LogContext {
 public:
  virtual ~LogContext() = default;
  virtual std::string ToString() const = 0;
};

class ILogHandler {
 public:
  virtual ~ILogHandler() = default;
  virtual void LogFormat(LogType type, const LogContext* context, std::string_view format,
                         std::span<const std::string> args) = 0;
  virtual void LogException(const std::exception& exception, const LogContext* context) = 0;
};

// Replaces each placeholder {N} (also {N,width} and {N:format}; the format part
// is ignored since the arguments are already text) with args[N]; "{{" and "}}"
// are literal braces. A placeholder that does not parse, or whose index has no
// argument, stays as written: logging never fails on its format.
std::string FormatLogMessage(std::string_view format, std::span<const std::string> args);

// "<KindName>: <message>", followed by " ---> " and the inner exception's text
// for each wrapped inner exception.
std::string ExceptionText(const std::exception& exception);

// Writes each call as one line: "<TypeName>: <message>" for messages,
// ExceptionText for exceptions; " (<context>)" is appended when there is a
// context. Lines from several threads never interleave.
class StreamLogHandler : public ILogHandler {
 public:
  explicit StreamLogHandler(std::ostream& out) : out_(out) {}
  void LogFormat(LogType type, const LogContext* context, std::string_view format,
                 std::span<const std::string> args) override;
  void LogException(const std::exception& exception, const LogContext* context) override;

 private:
  void WriteLine(std::string line, const LogContext* context);
  std::mutex mutex_;
  std::ostream& out_;
};

class Logger {
 public:
  // The process-wide logger (never destroyed, so threads may log during exit).
  static Logger& Get();
  // The process-wide handler writing to standard error; what Get() starts with.
  static std::shared_ptr<ILogHandler> DefaultHandler();

  Logger();
  explicit Logger(std::shared_ptr<ILogHandler> handler);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  std::shared_ptr<ILogHandler> GetHandler() const;
  // A null handler is refused with ArgumentNullException("handler").
  void SetHandler(std::shared_ptr<ILogHandler> handler);

  void Log(LogType type, std::string_view message, const LogContext* context = nullptr);
  void Log(LogType type, std::string_view tag, std::string_view message, const LogContext* context = nullptr);
  void LogFormat(LogType type, const LogContext* context, std::string_view format, std::span<const std::string> args);
  void LogException(const std::exception& exception, const LogContext* context = nullptr);
  // Reports whatever was thrown; a value that is not a std::exception is
  // reported as an Exception naming that. A null pointer reports nothing.
  void LogException(std::exception_ptr exception, const LogContext* context = nullptr);

 private:
  AtomicSharedPtr<ILogHandler> handler_;
};

}  // namespace tv::platform
