// Talking to a remote service in messages: a command session sends messages
// through its sender, runs commands locally before they leave, and wraps game
// actions in before/after notifications. The manager keeps one session per
// session type. A message that expects a reply carries a
// SessionResponseOperation, begun by the session and ended by the sender.
//
// Everything runs on the calling thread (the main thread here); the session
// map takes no lock. Adding or removing an operation's callback is a
// compare-and-swap of its list and safe from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/debug/performance_counter.hpp"
#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/notifications/notification.hpp"
#include "online/rest/rest_manager.hpp"
#include "online/rest/transport_interfaces.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::online {

// The virtual destructor makes messages polymorphic; the session's dynamic_cast to Command and the
// typeid naming in Begin both depend on that.
class ISessionMessage {
 public:
  virtual ~ISessionMessage() = default;
};

class ISessionMessageResponse {
 public:
  virtual ~ISessionMessageResponse() = default;
};

namespace session_detail {
// The readable full name of a type, for texts.
std::string FullTypeName(const std::type_info& type);
// The name without its namespaces.
std::string ShortTypeName(const std::type_info& type);
}  // namespace session_detail

// The callbacks of one message that expects a reply, and its timing section.
template <class TMessage = ISessionMessage, class TMessageResponse = ISessionMessageResponse,
          class TTransportResponse = ITransportResponse>
class SessionResponseOperation {
 public:
  using Message = std::shared_ptr<TMessage>;
  using TransportResponse = std::shared_ptr<TTransportResponse>;
  using Reply = std::shared_ptr<TMessageResponse>;

  // Runs on success with or without a reply, after responseAction when there is one. A failure
  // reported through OnError does not run it.
  platform::MulticastDelegate<void(const Message&, const TransportResponse&)> completeAction;
  platform::MulticastDelegate<void(const Message&, const TransportResponse&, const Reply&)> responseAction;
  platform::MulticastDelegate<bool(const Message&, const TransportResponse&)> errorHandler;

  virtual ~SessionResponseOperation() = default;

  // Starts the timing section "SessionCommand(<message's full type name>)".
  void Begin(const Message& message) {
    // Dereferencing lets typeid see the concrete message class rather than the declared one. A
    // null message has no type to read, so it is timed as "SessionCommand(null)".
    const std::string name = "SessionCommand(" +
                             (message ? session_detail::FullTypeName(typeid(*message)) : std::string("null")) + ")";
    // Just one handle is kept: a second Begin before the first section has ended overwrites it, so
    // an operation serves one message at a time.
    performanceCounterHandle = framework::PerformanceCounterHelper::BeginTiming(name);
  }
  // completeAction, then the end of the timing section.
  void OnComplete(const Message& message, const TransportResponse& transportResponse) {
    // The callbacks run inside the timing section, so their own time counts. EndTiming is reached
    // only if none of them throws.
    completeAction.Invoke(message, transportResponse);
    framework::PerformanceCounterHelper::EndTiming(performanceCounterHandle);
  }
  // responseAction, then OnComplete.
  void OnResponse(const Message& message, const TransportResponse& transportResponse, const Reply& response) {
    responseAction.Invoke(message, transportResponse, response);
    // A sender reports a reply through OnResponse alone. Calling OnComplete as well would run
    // completeAction twice and end the section twice.
    OnComplete(message, transportResponse);
  }
  // Ends the timing section; the error handler's answer, false without one.
  bool OnError(const Message& message, const TransportResponse& transportResponse) {
    // Ended first, unlike in OnComplete, so the handler's own time stays out of the section. A
    // sender reports either failure or success for a message, since both end the same handle.
    framework::PerformanceCounterHelper::EndTiming(performanceCounterHandle);
    if (errorHandler.IsEmpty()) return false;
    return errorHandler.Invoke(message, transportResponse);
  }

  // Null until Begin. Both endings pass it on unchecked, so Begin has to come first.
  std::shared_ptr<framework::IPerformanceCounterHandle> performanceCounterHandle;
};

using SessionOperation = SessionResponseOperation<>;
using ReplyFactory = std::function<std::shared_ptr<ISessionMessageResponse>()>;

// The outward half of a session. An operation arrives here already begun, so an implementation
// must not begin it again, but has to finish it through OnComplete, OnResponse or OnError;
// otherwise its callbacks do not run and its timing section stays open.
class ISessionSender {
 public:
  virtual ~ISessionSender() = default;
  // Without an operation there is no timing and no callback through which to report the outcome.
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message) = 0;
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message,
                           const std::shared_ptr<SessionOperation>& operation) = 0;
  // `makeReply` makes an empty reply of the expected type.
  virtual void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                          const std::shared_ptr<SessionOperation>& operation,
                                          const ReplyFactory& makeReply) = 0;
  template <class TResponse>
  void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                  const std::shared_ptr<SessionOperation>& operation) {
    // Turns the reply type into a factory, because a virtual function cannot be a template.
    // TResponse must be default constructible and convertible to ISessionMessageResponse by
    // pointer, or this does not compile.
    SendMessageReceiveResponse(message, operation, [] { return std::make_shared<TResponse>(); });
  }
};

class ISession {
 public:
  virtual ~ISession() = default;
  // Unregistering a session from the manager does not call this; a caller that needs both does
  // both.
  virtual void Close() = 0;
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message) = 0;
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message,
                           const std::shared_ptr<SessionOperation>& operation) = 0;
  virtual void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                          const std::shared_ptr<SessionOperation>& operation,
                                          const ReplyFactory& makeReply) = 0;
  // A class that overrides the three-argument form hides this template from name lookup. It stays
  // reachable through an ISession reference or a using declaration.
  template <class TResponse>
  void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                  const std::shared_ptr<SessionOperation>& operation) {
    SendMessageReceiveResponse(message, operation, [] { return std::make_shared<TResponse>(); });
  }
};

// Creates sessions as managed objects and files each under the exact class it was acquired as, so
// a base class and its subclass are separate entries. There are two ways in: the class form, for
// types deriving from CommandSession, and the interface form, for types that also implement both
// views. Keep to one form per session type, because a record holds just the pointers of the form
// that made it.
class CommandSessionManager : public framework::Manager {
  TV_REFLECTABLE(CommandSessionManager);

 public:
  class IApplicationCommandSession;
  class ISessionAccessor;
  class StoredSession;
  class CommandSession;
  class ApplicationCommandSession;

  static constexpr const char* kNullSender =
      "Session sender cannot be null, otherwise the session will not be able to talk to the outside world.";
  static constexpr const char* kNotRegistered = "Cannot unregister session - not registered";

  CommandSessionManager() = default;

  template <class TSession>
  std::shared_ptr<TSession> AcquireSession(const std::shared_ptr<ISessionSender>& sender);
  template <class TSession>
  void AcquireSession(const std::shared_ptr<ISessionSender>& sender,
                      std::shared_ptr<IApplicationCommandSession>& session,
                      std::shared_ptr<ISessionAccessor>& gameSession);
  template <class TSession>
  bool GetSession(std::shared_ptr<IApplicationCommandSession>& session,
                  std::shared_ptr<ISessionAccessor>& gameSession) const;
  template <class TSession>
  bool TryGetSession(std::shared_ptr<StoredSession>& record) const;

  // Drops the map's reference and throws InvalidOperationException when the type is not filed.
  // Callers still holding the session keep a live object, while the next acquire of that type
  // makes a new one.
  void UnregisterSession(std::type_index type);
  // Either view is enough to find the entry: typeid on the reference yields the concrete class,
  // which is the key the session was filed under.
  void UnregisterSession(const IApplicationCommandSession& session);
  void UnregisterSession(const ISessionAccessor& session);

  std::size_t SessionCount() const { return sessionMap_.size(); }

 protected:
  // Makes the session, files it as both interface views, persists it.
  template <class TSession>
  std::shared_ptr<TSession> CreateSession();

 private:
  template <class TSession>
  std::shared_ptr<TSession> MakeManagedSession();
  void Store(std::type_index type, std::shared_ptr<StoredSession> record, const std::type_info& named);

  // Entries are added by Store, which refuses a duplicate type, and removed by the
  // UnregisterSession overload that takes a type.
  std::map<std::type_index, std::shared_ptr<StoredSession>> sessionMap_;
};

class CommandSessionManager::ISessionAccessor {
 public:
  virtual ~ISessionAccessor() = default;
};

class CommandSessionManager::IApplicationCommandSession : public ISession {
 public:
  // The object must also be a CommandSession (InvalidCastException otherwise).
  template <class TCommand>
  std::shared_ptr<TCommand> CreateCommand();
};

// Holds one session in one of two shapes. The one-argument constructor fills commandSession and
// leaves both views null; the two-argument one does the reverse. CreateSession makes both views
// from the same shared_ptr, so they share one ownership count.
class CommandSessionManager::StoredSession {
 public:
  explicit StoredSession(std::shared_ptr<CommandSession> made) : commandSession(std::move(made)) {}
  StoredSession(std::shared_ptr<IApplicationCommandSession> applicationSession,
                std::shared_ptr<ISessionAccessor> accessor)
      : session(std::move(applicationSession)), gameSession(std::move(accessor)) {}

  std::shared_ptr<IApplicationCommandSession> session;
  std::shared_ptr<ISessionAccessor> gameSession;
  std::shared_ptr<CommandSession> commandSession;
};

class CommandSessionManager::CommandSession : public framework::ManagedObject<CommandSessionManager>,
                                              public std::enable_shared_from_this<CommandSession> {
 public:
  class Command;
  class RestCommand;
  class ActionNotification;

  const std::shared_ptr<ISessionSender>& Sender() const { return sender_; }
  void SetSender(std::shared_ptr<ISessionSender> sender) { sender_ = std::move(sender); }

  template <class TCommand>
  std::shared_ptr<TCommand> CreateCommand();

  // Runs a command's Process(); any other message (or none) is left alone.
  void ProcessCommand(const std::shared_ptr<ISessionMessage>& message);

  // An override that does not call back into this class skips the command's Process, and in the
  // forms with an operation it has to call Begin itself.
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message);
  virtual void SendMessage(const std::shared_ptr<ISessionMessage>& message,
                           const std::shared_ptr<SessionOperation>& operation);
  virtual void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                          const std::shared_ptr<SessionOperation>& operation,
                                          const ReplyFactory& makeReply);
  template <class TResponse>
  void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                  const std::shared_ptr<SessionOperation>& operation) {
    // The qualified name picks this class's own version without virtual dispatch, so a subclass's
    // override of the three-argument form is not entered from here.
    CommandSession::SendMessageReceiveResponse(message, operation, [] { return std::make_shared<TResponse>(); });
  }

  // Triggers the notification with mode Before, runs the action, triggers it
  // with After, then leaves it Invalid. When the action throws the mode stays
  // Before and no After is triggered.
  template <class TActionNotification>
  void InvokeAction(TActionNotification& notification, const std::function<void()>& action);

 protected:
  CommandSession() = default;

 private:
  // Null until SetSender, which the manager calls after the session has been created, filed and
  // persisted, so nothing that runs during creation can send. The send methods dereference it
  // unchecked.
  std::shared_ptr<ISessionSender> sender_;
};

// A message with a local half. The session recognises it by dynamic_cast and calls Process before
// the sender gets it, so Process can still fill in what is to be sent.
class CommandSessionManager::CommandSession::Command : public ISessionMessage {
 public:
  virtual void Process() = 0;
  CommandSession* session = nullptr;
};

// Describes the command as a REST request. The session reads none of these values; they are there
// for a sender that recognises the type, which sees them after Process has run.
class CommandSessionManager::CommandSession::RestCommand : public Command {
 public:
  virtual std::string Resource() const = 0;
  virtual std::map<std::string, std::string> Headers() const = 0;
  // A list of pairs keeps its order and allows a repeated name, such as a=1 followed by a=2, which
  // the map used for headers cannot hold.
  virtual std::vector<std::pair<std::string, std::string>> QueryParameters() const = 0;
  virtual RestManager::RequestMethod Method() const = 0;
};

// One object is triggered twice per action, so a listener has to read mode to tell the
// announcement from the outcome. Whatever the action writes into the notification is visible to
// the second trigger.
class CommandSessionManager::CommandSession::ActionNotification : public framework::BaseNotification {
  TV_REFLECTABLE(ActionNotification);

 public:
  enum class Mode : std::int32_t { Invalid = 0, Before = 1, After = 2 };
  Mode mode = Mode::Invalid;

  ActionNotification() = default;
};

// A session that is both interface views: the base for sessions acquired by
// the interface form. Close does nothing unless overridden.
class CommandSessionManager::ApplicationCommandSession : public CommandSession,
                                                         public IApplicationCommandSession,
                                                         public ISessionAccessor {
 public:
  void Close() override {}
  // CommandSession and ISession each declare the send functions, and one override here serves
  // both, so a call through either base ends in the same code. The qualified name keeps the
  // override from calling itself.
  void SendMessage(const std::shared_ptr<ISessionMessage>& message) override { CommandSession::SendMessage(message); }
  void SendMessage(const std::shared_ptr<ISessionMessage>& message,
                   const std::shared_ptr<SessionOperation>& operation) override {
    CommandSession::SendMessage(message, operation);
  }
  void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>& message,
                                  const std::shared_ptr<SessionOperation>& operation,
                                  const ReplyFactory& makeReply) override {
    CommandSession::SendMessageReceiveResponse(message, operation, makeReply);
  }
  using CommandSession::CreateCommand;
  using CommandSession::SendMessageReceiveResponse;
};

// ---- templates ----

template <class TCommand>
std::shared_ptr<TCommand> CommandSessionManager::CommandSession::CreateCommand() {
  static_assert(std::is_base_of_v<Command, TCommand>);
  auto command = std::make_shared<TCommand>();
  // A plain pointer without ownership: a command must not use it once its session is gone. It is
  // set after construction, so TCommand's constructor still sees null, as does a command made
  // without CreateCommand.
  command->session = this;
  return command;
}

template <class TCommand>
std::shared_ptr<TCommand> CommandSessionManager::IApplicationCommandSession::CreateCommand() {
  // A cast sideways: this interface does not derive from CommandSession, so it succeeds only when
  // the concrete object has both as bases, as ApplicationCommandSession does.
  auto* owner = dynamic_cast<CommandSession*>(this);
  if (owner == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return owner->template CreateCommand<TCommand>();
}

template <class TActionNotification>
void CommandSessionManager::CommandSession::InvokeAction(TActionNotification& notification,
                                                         const std::function<void()>& action) {
  static_assert(std::is_base_of_v<ActionNotification, TActionNotification>);
  notification.mode = ActionNotification::Mode::Before;
  Trigger(notification);
  // Calling an empty std::function would throw std::bad_function_call. With this test an empty
  // action still produces both triggers.
  if (action) action();
  notification.mode = ActionNotification::Mode::After;
  Trigger(notification);
  notification.mode = ActionNotification::Mode::Invalid;
}

template <class TSession>
std::shared_ptr<TSession> CommandSessionManager::MakeManagedSession() {
  static_assert(std::is_base_of_v<CommandSession, TSession>, "a session derives from CommandSession");
  return CreateManagedObject<CommandSessionManager, TSession>();
}

template <class TSession>
std::shared_ptr<TSession> CommandSessionManager::AcquireSession(const std::shared_ptr<ISessionSender>& sender) {
  // Checked before the lookup, so a null sender throws even when the session already exists.
  if (sender == nullptr) throw NullReferenceException(kNullSender);
  // A session found here keeps the sender it has and the argument goes unused: acquiring with
  // sender A and then with B returns the same object, still sending through A. The key is the
  // exact type, so the cast needs no run-time check.
  if (auto found = sessionMap_.find(typeid(TSession)); found != sessionMap_.end())
    return std::static_pointer_cast<TSession>(found->second->commandSession);
  std::shared_ptr<TSession> session = MakeManagedSession<TSession>();
  // Filed before it is persisted and given its sender: if creating the session already filed one
  // of this type, Store throws and neither later step happens.
  Store(typeid(TSession), std::make_shared<StoredSession>(session), typeid(TSession));
  PersistManagedObject(framework::ManagedHandle(session.get()));
  session->SetSender(sender);
  return session;
}

template <class TSession>
std::shared_ptr<TSession> CommandSessionManager::CreateSession() {
  static_assert(std::is_base_of_v<IApplicationCommandSession, TSession> && std::is_base_of_v<ISessionAccessor, TSession>,
                "the interface form needs both session views");
  std::shared_ptr<TSession> session = MakeManagedSession<TSession>();
  // The session is filed and persisted on return but has no sender yet. A subclass that calls
  // CreateSession directly has to set one before anything is sent.
  Store(typeid(TSession), std::make_shared<StoredSession>(session, session), typeid(TSession));
  PersistManagedObject(framework::ManagedHandle(session.get()));
  return session;
}

template <class TSession>
void CommandSessionManager::AcquireSession(const std::shared_ptr<ISessionSender>& sender,
                                           std::shared_ptr<IApplicationCommandSession>& session,
                                           std::shared_ptr<ISessionAccessor>& gameSession) {
  // When this or the creation below throws, both output pointers keep their old values, unlike a
  // miss in GetSession, which clears them.
  if (sender == nullptr) throw NullReferenceException(kNullSender);
  if (auto found = sessionMap_.find(typeid(TSession)); found != sessionMap_.end()) {
    session = found->second->session;
    gameSession = found->second->gameSession;
    return;
  }
  std::shared_ptr<TSession> made = CreateSession<TSession>();
  made->SetSender(sender);
  session = made;
  gameSession = made;
}

template <class TSession>
bool CommandSessionManager::GetSession(std::shared_ptr<IApplicationCommandSession>& session,
                                       std::shared_ptr<ISessionAccessor>& gameSession) const {
  // Looks up without creating. True means the type is filed; the views are filled for sessions
  // made through the interface form.
  if (auto found = sessionMap_.find(typeid(TSession)); found != sessionMap_.end()) {
    session = found->second->session;
    gameSession = found->second->gameSession;
    return true;
  }
  // Cleared on a miss, so a caller reusing its pointers cannot take an earlier session for this
  // one.
  session.reset();
  gameSession.reset();
  return false;
}

template <class TSession>
bool CommandSessionManager::TryGetSession(std::shared_ptr<StoredSession>& record) const {
  if (auto found = sessionMap_.find(typeid(TSession)); found != sessionMap_.end()) {
    // Shares the whole record with the map, so the caller can read the pointers its form filled,
    // and the record outlives an UnregisterSession for as long as it is held.
    record = found->second;
    return true;
  }
  record.reset();
  return false;
}

}  // namespace tv::online
