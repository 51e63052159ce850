/*
 * Installs a process-wide terminate handler on construction and puts the previous one back on
 * disposal.
 */
#include "framework/root/unhandled_exception_handler.hpp"

#include <cstdlib>
#include <exception>
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace {
std::terminate_handler gPrevious = nullptr;

[[noreturn]] void OnUnhandledException() {
  // The earlier handler runs first; abort covers having none, or one that returns.
  if (gPrevious) gPrevious();
  std::abort();
}
}  // namespace

UnhandledExceptionHandler::UnhandledExceptionHandler() {
  gPrevious = std::set_terminate(&OnUnhandledException);
  subscribed_ = true;
}

UnhandledExceptionHandler::~UnhandledExceptionHandler() { Dispose(); }

void UnhandledExceptionHandler::Dispose() {
  // Makes repeated calls harmless: the destructor calls Dispose again after an explicit one.
  if (!subscribed_) return;
  subscribed_ = false;
  // Another handler installed after this one stays in place (it chains to us).
  if (std::get_terminate() == &OnUnhandledException) {
    std::set_terminate(gPrevious);
    gPrevious = nullptr;
  }
}

TV_TYPE(UnhandledExceptionHandler, void, "Tarvolin", TV_INTERFACES(IDisposable))
TV_TYPE_END

}  // namespace tv::framework
