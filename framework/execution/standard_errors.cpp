/*
 * Writes a failure as one error line through the platform logger. An exception is turned into text
 * only when it is logged, whereas a log object's category is looked up once, at construction.
 */
#include "framework/execution/standard_errors.hpp"

#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(ExceptionError, void, "Tarvolin")
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

TV_TYPE(LogError, void, "Tarvolin")
TV_TYPE_END

namespace {

std::string TextOf(const std::exception_ptr& exception) {
  if (!exception) return "No exception was given.";
  try {
    // An exception_ptr gives no direct access to its object, so it is rethrown and caught by type;
    // rethrowing a null one is undefined, hence the check first.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return platform::ExceptionText(e);
  } catch (...) {
    return "An exception that is not a std::exception was raised.";
  }
}

}  // namespace

void ExceptionError::Log() { platform::Logger::Get().Log(platform::LogType::Error, logCategory, TextOf(exception)); }

LogError::LogError(const IDebugLogType& logObject, std::string text)
    : logCategory(DebugLogging::GetLogCategory(logObject)), message(std::move(text)) {}

void LogError::Log() { platform::Logger::Get().Log(platform::LogType::Error, logCategory, message); }

}  // namespace tv::framework
