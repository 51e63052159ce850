/*
 * Turns log calls into text and hands them to a replaceable handler. The logger loads its handler
 * anew for each call, so a swap takes effect from the next call, and the handler it starts with
 * writes to standard error. Messages reach the handler as a format plus string arguments, and the
 * stream handler expands the placeholders, while exceptions become a chain of kind names and
 * messages. A finished line is written and flushed under a mutex.
 */
#include "platform/core/logger.hpp"

#include <array>
#include <iostream>
#include <ostream>

#include "platform/core/errors.hpp"

namespace tv::platform {

std::string LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // A value outside the enumerators, such as one cast from 42, is shown as its number.
  return std::to_string(static_cast<int>(type));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses "{index[,width][:format]}" at format[at] == '{'. On success sets
// `index`, `width` (negative: pad on the right) and `end` (one past '}').
bool ParsePlaceholder(std::string_view format, std::size_t at, std::size_t& index, long& width, std::size_t& end) {
  // A seventh digit stops the scan short of '}', so the placeholder is rejected and stays in the
  // output as plain text.
  constexpr std::size_t kMaxDigits = 6;  // keeps the numbers far from overflow
  std::size_t i = at + 1;
  std::size_t digits = 0;
  index = 0;
  while (i < format.size() && IsDigit(format[i]) && digits < kMaxDigits) {
    index = index * 10 + static_cast<std::size_t>(format[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0) return false;
  width = 0;
  if (i < format.size() && format[i] == ',') {
    ++i;
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    digits = 0;
    while (i < format.size() && IsDigit(format[i]) && digits < kMaxDigits) {
      width = width * 10 + (format[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0) return false;
    if (left) width = -width;
  }
  // The format part is skipped, not applied, since arguments are already text: "{0:N2}" inserts
  // argument 0 unchanged.
  if (i < format.size() && format[i] == ':') {
    while (i < format.size() && format[i] != '}' && format[i] != '{') ++i;
  }
  if (i >= format.size() || format[i] != '}') return false;
  end = i + 1;
  return true;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as one and padding follows
// characters rather than bytes.
std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string FormatLogMessage(std::string_view format, std::span<const std::string> args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Doubled braces must be tested before placeholders: "{{0}}" gives "{0}" and never reads
    // argument 0.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    std::size_t index = 0, end = 0;
    long width = 0;
    // A malformed placeholder or an index past the arguments is no error: the brace is copied and
    // scanning goes on, so "{5}" with one argument stays "{5}".
    if (c == '{' && ParsePlaceholder(format, i, index, width, end) && index < args.size()) {
      const std::string& arg = args[index];
      const std::size_t length = CodePoints(arg);
      // For "ab", "{0,5}" puts three spaces before it and "{0,-5}" three after; a longer argument
      // is never cut.
      const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
      if (width > 0 && pad > length) out.append(pad - length, ' ');
      out += arg;
      if (width < 0 && pad > length) out.append(pad - length, ' ');
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string ExceptionText(const std::exception& exception) {
  std::string text = std::string(ExceptionKindName(exception)) + ": " + exception.what();
  const auto* ours = dynamic_cast<const Exception*>(&exception);
  // Rethrowing is how the object inside an exception_ptr is reached. The recursion then yields,
  // for example, "IOException: disk ---> FormatException: bad".
  if (ours && ours->InnerException()) {
    try {
      std::rethrow_exception(ours->InnerException());
    } catch (const std::exception& inner) {
      text += " ---> " + ExceptionText(inner);
    } catch (...) {
      text += " ---> Exception: (not a std::exception)";
    }
  }
  return text;
}

void StreamLogHandler::LogFormat(LogType type, const LogContext* context, std::string_view format,
                                 std::span<const std::string> args) {
  WriteLine(LogTypeName(type) + ": " + FormatLogMessage(format, args), context);
}

void StreamLogHandler::LogException(const std::exception& exception, const LogContext* context) {
  WriteLine(ExceptionText(exception), context);
}

void StreamLogHandler::WriteLine(std::string line, const LogContext* context) {
  if (context) {
    try {
      line += " (" + context->ToString() + ")";
    } catch (...) {
      // A context that cannot name itself (a destroyed object) is left out.
    }
  }
  line += '\n';
  // Locked only once the line is complete, so the context's ToString() runs outside the mutex and
  // may itself log without deadlock.
  std::lock_guard lock(mutex_);
  out_ << line << std::flush;
}

Logger& Logger::Get() {
  // Never deleted, so code running in static destructors at exit can still log.
  static Logger* const instance = new Logger();
  return *instance;
}

std::shared_ptr<ILogHandler> Logger::DefaultHandler() {
  static const std::shared_ptr<ILogHandler>* const handler =
      new std::shared_ptr<ILogHandler>(std::make_shared<StreamLogHandler>(std::cerr));
  return *handler;
}

Logger::Logger() : Logger(DefaultHandler()) {}

Logger::Logger(std::shared_ptr<ILogHandler> handler) { SetHandler(std::move(handler)); }

std::shared_ptr<ILogHandler> Logger::GetHandler() const { return handler_.load(); }

void Logger::SetHandler(std::shared_ptr<ILogHandler> handler) {
  // Refusing null here, which the constructor also passes through, lets the logging calls use the
  // handler unchecked.
  if (!handler) throw ArgumentNullException("handler");
  handler_.store(std::move(handler));
}

void Logger::Log(LogType type, std::string_view message, const LogContext* context) {
  // The message travels as an argument, not as the format, so braces in it are printed as they
  // stand.
  const std::array<std::string, 1> args{std::string(message)};
  LogFormat(type, context, "{0}", args);
}

void Logger::Log(LogType type, std::string_view tag, std::string_view message, const LogContext* context) {
  const std::array<std::string, 2> args{std::string(tag), std::string(message)};
  LogFormat(type, context, "{0}: {1}", args);
}

void Logger::LogFormat(LogType type, const LogContext* context, std::string_view format,
                       std::span<const std::string> args) {
  // The returned shared_ptr keeps the handler alive until the call ends, even if another thread
  // replaces it meanwhile.
  GetHandler()->LogFormat(type, context, format, args);
}

void Logger::LogException(const std::exception& exception, const LogContext* context) {
  GetHandler()->LogException(exception, context);
}

void Logger::LogException(std::exception_ptr exception, const LogContext* context) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null is dropped without logging.
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e, context);
  } catch (...) {
    LogException(Exception("A value that is not an exception was thrown."), context);
  }
}

}  // namespace tv::platform
