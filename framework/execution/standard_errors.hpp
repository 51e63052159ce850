// The two failure descriptions: an exception, or a log category and a message.
// Log() is how a failure that no callback handled is reported: one error line.
#pragma once

#include <exception>
#include <string>

#include "framework/execution/error_interface.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class ExceptionError final : public IError {
  TV_REFLECTABLE(ExceptionError);

 public:
  // The category of the line Log() writes.
  static inline const std::string logCategory = "Tarvolin.AsynchronousOperation";

  explicit ExceptionError(std::exception_ptr thrown) : exception(std::move(thrown)) {}

  // One error line under logCategory with the exception's text.
  void Log() override;

  std::exception_ptr exception;
};

class LogError final : public IError {
  TV_REFLECTABLE(LogError);

 public:
  LogError(std::string category, std::string text) : logCategory(std::move(category)), message(std::move(text)) {}
  // The category is the log category of the object's run-time type.
  LogError(const IDebugLogType& logObject, std::string text);

  // One error line: the message under logCategory.
  void Log() override;

  std::string logCategory;
  std::string message;
};

}  // namespace tv::framework
