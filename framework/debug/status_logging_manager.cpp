/*
 * Passes status-logging calls on to one handler, which the first activation creates. Handler() is
 * the single point where a missing handler is caught, so the forwarding methods need no check of
 * their own.
 */
#include "framework/debug/status_logging_manager.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(StatusLoggingManager, Manager, "Tarvolin", TV_INTERFACES(IStatusLogging))
TV_TYPE_END

void StatusLoggingManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  // A new handler on each activation would drop the facts and user identity gathered so far.
  if (firstActivation) handler_ = std::make_shared<DummyStatusLogging>();
}

IStatusLogging& StatusLoggingManager::Handler() const {
  // Checked here because dereferencing an empty shared_ptr is undefined behaviour, whereas callers
  // can catch this exception.
  if (!handler_) throw NullReferenceException("Object reference not set to an instance of an object.");
  return *handler_;
}

void StatusLoggingManager::SetKeyValue(const std::string& key, const platform::Boxed& value) {
  Handler().SetKeyValue(key, value);
}

void StatusLoggingManager::Log(const std::string& message) { Handler().Log(message); }

void StatusLoggingManager::SetUserIdentifier(const std::optional<std::string>& userId) {
  Handler().SetUserIdentifier(userId);
}

void StatusLoggingManager::SetUsername(const std::optional<std::string>& username) { Handler().SetUsername(username); }

void StatusLoggingManager::SetUserEmailAddress(const std::optional<std::string>& emailAddress) {
  Handler().SetUserEmailAddress(emailAddress);
}

}  // namespace tv::framework
