/*
 * Implements the untemplated half of command sessions: filing and removing records in the
 * manager's map, type names for texts, and the send path. In each send form the operation, if
 * there is one, starts its timing, then a command's local work runs, then the sender takes over.
 * Records are keyed by concrete session type, so removal by object reads the object's dynamic
 * type.
 */
#include "online/rest/command_session_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(CommandSessionManager, framework::Manager, "Tarvolin")
TV_TYPE_END

using ActionNotification = CommandSessionManager::CommandSession::ActionNotification;
TV_TYPE(ActionNotification, framework::BaseNotification, "Tarvolin")
TV_TYPE_END

namespace session_detail {

std::string FullTypeName(const std::type_info& type) { return platform::DemangledName(type); }

std::string ShortTypeName(const std::type_info& type) {
  std::string name = platform::DemangledName(type);
  // Drop namespaces and enclosing classes, but not those inside template arguments.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // For "tv::online::Foo<tv::Bar>" start moves to 4, then to 12; the "::" inside the brackets is
    // at depth 1 and is passed over, which leaves "Foo<tv::Bar>".
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace session_detail

void CommandSessionManager::Store(std::type_index type, std::shared_ptr<StoredSession> record,
                                  const std::type_info& named) {
  // A session whose creation filed itself first would be shadowed.
  if (sessionMap_.count(type) != 0)
    throw InvalidOperationException("Session of type " + session_detail::ShortTypeName(named) + " already exists");
  sessionMap_.emplace(type, std::move(record));
}

void CommandSessionManager::UnregisterSession(std::type_index type) {
  auto found = sessionMap_.find(type);
  if (found == sessionMap_.end()) throw InvalidOperationException(kNotRegistered);
  sessionMap_.erase(found);
}

void CommandSessionManager::UnregisterSession(const IApplicationCommandSession& session) {
  UnregisterSession(std::type_index(typeid(session)));
}

void CommandSessionManager::UnregisterSession(const ISessionAccessor& session) {
  UnregisterSession(std::type_index(typeid(session)));
}

void CommandSessionManager::CommandSession::ProcessCommand(const std::shared_ptr<ISessionMessage>& message) {
  if (auto* command = dynamic_cast<Command*>(message.get())) command->Process();
}

void CommandSessionManager::CommandSession::SendMessage(const std::shared_ptr<ISessionMessage>& message) {
  // If Process throws, the sender never sees the message.
  ProcessCommand(message);
  sender_->SendMessage(message);
}

void CommandSessionManager::CommandSession::SendMessage(const std::shared_ptr<ISessionMessage>& message,
                                                        const std::shared_ptr<SessionOperation>& operation) {
  // Begun before the local work, so the timing covers Process too. The operation is dereferenced
  // unchecked and must not be null.
  operation->Begin(message);
  ProcessCommand(message);
  sender_->SendMessage(message, operation);
}

void CommandSessionManager::CommandSession::SendMessageReceiveResponse(
    const std::shared_ptr<ISessionMessage>& message, const std::shared_ptr<SessionOperation>& operation,
    const ReplyFactory& makeReply) {
  operation->Begin(message);
  ProcessCommand(message);
  sender_->SendMessageReceiveResponse(message, operation, makeReply);
}

}  // namespace tv::online
