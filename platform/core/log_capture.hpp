// A log handler that records every call, for tests; and a guard that installs
// one on the process logger and puts the previous handler back.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"

namespace tv::platform {

struct LogEntry {
  LogType type = LogType::Log;  // Exception for LogException calls
  bool isException = false;
  std::string format;             // as handed over (empty for exceptions)
  std::vector<std::string> args;  // as handed over (empty for exceptions)
  std::string text;               // formatted message, or ExceptionText for exceptions
  std::string exceptionKind;      // for exceptions: the kind name
  std::string exceptionMessage;   // for exceptions: what()
  const LogContext* context = nullptr;  // compare only; it may be gone by now
  std::string contextText;              // the context's text at the time of the call
};

class LogCapture : public ILogHandler {
 public:
  void LogFormat(LogType type, const LogContext* context, std::string_view format,
                 std::span<const std::string> args) override {
    LogEntry entry;
    entry.type = type;
    entry.format = std::string(format);
    entry.args.assign(args.begin(), args.end());
    entry.text = FormatLogMessage(format, args);
    Record(std::move(entry), context);
  }

  void LogException(const std::exception& exception, const LogContext* context) override {
    LogEntry entry;
    entry.type = LogType::Exception;
    entry.isException = true;
    entry.text = ExceptionText(exception);
    entry.exceptionKind = ExceptionKindName(exception);
    entry.exceptionMessage = exception.what();
    Record(std::move(entry), context);
  }

  // The entries since the last Clear().
  std::vector<LogEntry> Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin() + static_cast<std::ptrdiff_t>(cleared_), entries_.end()};
  }
  // Every entry since the capture began, those Clear() dropped included: what a
  // test cleared away is still there for a check at its end.
  std::vector<LogEntry> AllEntries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size() - cleared_;
  }
  std::size_t Count(LogType type) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (std::size_t i = cleared_; i < entries_.size(); ++i) n += entries_[i].type == type ? 1 : 0;
    return n;
  }
  // The formatted texts in order, handy for EXPECT_THAT / EXPECT_EQ.
  std::vector<std::string> Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(entries_.size() - cleared_);
    for (std::size_t i = cleared_; i < entries_.size(); ++i) texts.push_back(entries_[i].text);
    return texts;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    cleared_ = entries_.size();
  }

 private:
  void Record(LogEntry entry, const LogContext* context) {
    entry.context = context;
    if (context) entry.contextText = context->ToString();
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }

  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  std::size_t cleared_ = 0;  // entries before this index were cleared
};

class ScopedLogCapture {
 public:
  explicit ScopedLogCapture(Logger& logger = Logger::Get())
      : logger_(logger), previous_(logger.GetHandler()), capture_(std::make_shared<LogCapture>()) {
    logger_.SetHandler(capture_);
  }
  ~ScopedLogCapture() { logger_.SetHandler(previous_); }
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  LogCapture& operator*() const { return *capture_; }
  LogCapture* operator->() const { return capture_.get(); }
  const std::shared_ptr<LogCapture>& Handler() const { return capture_; }

 private:
  Logger& logger_;
  std::shared_ptr<ILogHandler> previous_;
  std::shared_ptr<LogCapture> capture_;
};

}  // namespace tv::platform
