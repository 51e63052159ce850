// Command sessions and network operations: acquisition forms, the order of
// local processing and sending, action notifications, operation callbacks.
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "online/rest/network_operation.hpp"
#include "online/tests/rest_test_support.hpp"

namespace tv::online::testing {
namespace {

using CommandSession = CommandSessionManager::CommandSession;

// The unnamed namespace keeps this journal separate from the analytics tests' function of the same
// name. It is static, so it outlives a test and the fixture has to clear it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Stands in for the transport: it writes down which overload was called and under which label, and
// never reports back to the operation. The receiving form also runs the reply factory at once and
// keeps the result, so a test can check which type was built.
class RecordingSender final : public ISessionSender {
 public:
  explicit RecordingSender(std::string label) : label_(std::move(label)) {}
  void SendMessage(const std::shared_ptr<ISessionMessage>&) override { Journal().push_back(label_ + ".send"); }
  void SendMessage(const std::shared_ptr<ISessionMessage>&, const std::shared_ptr<SessionOperation>&) override {
    Journal().push_back(label_ + ".send(operation)");
  }
  void SendMessageReceiveResponse(const std::shared_ptr<ISessionMessage>&, const std::shared_ptr<SessionOperation>&,
                                  const ReplyFactory& makeReply) override {
    Journal().push_back(label_ + ".sendReceive");
    lastReply = makeReply();
  }
  std::shared_ptr<ISessionMessageResponse> lastReply;

 private:
  std::string label_;
};

// Offers neither the application view nor the accessor view, so looking it up through those
// interfaces gives two nulls.
class PlainSession final : public CommandSession {};
class BothViewsSession final : public CommandSessionManager::ApplicationCommandSession {};

// Its creation files a session of its own type first.
class GreedySession final : public CommandSession {
 public:
  // The outer creation acquires an inner session of the same type before it is filed itself. The
  // inner one sees the flag, returns early and takes the entry, so the outer acquisition then
  // fails because the type already exists. Without the flag the creations would nest without end.
  void OnInitialise(CommandSessionManager& owner) override {
    CommandSession::OnInitialise(owner);
    static bool nested = false;  // only the outer creation files one more
    if (nested) return;
    nested = true;
    owner.AcquireSession<GreedySession>(std::make_shared<RecordingSender>("inner"));
    nested = false;
  }
};

// Its journal line marks the moment of local processing, which can then be compared with the
// sender's lines.
class NoteCommand final : public CommandSession::Command {
 public:
  void Process() override { Journal().push_back("process"); }
};

class Reply final : public ISessionMessageResponse {};

class MoveNotification final : public CommandSession::ActionNotification {
  TV_REFLECTABLE(MoveNotification);
};

using ActionNotification = CommandSession::ActionNotification;
TV_TYPE(MoveNotification, ActionNotification, "Tarvolin.Tests")
TV_TYPE_END

class Sink final : public framework::INotificationListener {};

class CommandSessionTest : public RestTest {
 protected:
  CommandSessionTest() {
    platform::TypeRegistry::Instance().Add<MoveNotification>();
    Journal().clear();
  }
};

TEST_F(CommandSessionTest, AcquisitionFormsShareOneEntryPerType) {
  auto first = std::make_shared<RecordingSender>("first");
  auto second = std::make_shared<RecordingSender>("second");
  auto session = sessions->AcquireSession<PlainSession>(first);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(sessions->AcquireSession<PlainSession>(second), session);
  EXPECT_EQ(session->Sender(), first) << "the first sender stays";
  std::shared_ptr<CommandSessionManager::IApplicationCommandSession> view;
  std::shared_ptr<CommandSessionManager::ISessionAccessor> game;
  // The result says only that an entry exists for the type. Which views it supports has to be read
  // from the two pointers, both null here.
  EXPECT_TRUE(sessions->GetSession<PlainSession>(view, game));
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(game, nullptr);

  sessions->AcquireSession<BothViewsSession>(first, view, game);
  ASSERT_NE(view, nullptr);
  // The two interface pointers may hold different addresses within one object, so both are cast
  // back to the concrete type before they are compared.
  EXPECT_EQ(dynamic_cast<BothViewsSession*>(view.get()), dynamic_cast<BothViewsSession*>(game.get()));
  EXPECT_EQ(sessions->AcquireSession<BothViewsSession>(second), nullptr) << "made by the interface form";
  // An entry made through the interface form has no commandSession. That is why the typed
  // acquisition above returns null although the type is registered.
  std::shared_ptr<CommandSessionManager::StoredSession> record;
  EXPECT_TRUE(sessions->TryGetSession<BothViewsSession>(record));
  EXPECT_EQ(record->commandSession, nullptr);

  sessions->UnregisterSession(*view);
  // A failed lookup also resets the output pointer, so the old view does not linger in the
  // variable.
  EXPECT_FALSE(sessions->GetSession<BothViewsSession>(view, game));
  EXPECT_EQ(view, nullptr);
  EXPECT_FALSE(sessions->TryGetSession<BothViewsSession>(record));
  EXPECT_NE(session->manager(), nullptr) << "unregistering releases nothing";
}

TEST_F(CommandSessionTest, RefusalsCarryTheirMessages) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  std::shared_ptr<CommandSessionManager::IApplicationCommandSession> view;
  std::shared_ptr<CommandSessionManager::ISessionAccessor> game;
  const Case cases[] = {
      {[&] { sessions->AcquireSession<PlainSession>(nullptr); },
       "Session sender cannot be null, otherwise the session will not be able to talk to the outside world."},
      {[&] { sessions->AcquireSession<BothViewsSession>(nullptr, view, game); },
       "Session sender cannot be null, otherwise the session will not be able to talk to the outside world."},
      {[&] { sessions->UnregisterSession(typeid(PlainSession)); }, "Cannot unregister session - not registered"},
      {[&] { sessions->AcquireSession<GreedySession>(std::make_shared<RecordingSender>("outer")); },
       "Session of type GreedySession already exists"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when the call returns normally, so a refusal that stops throwing fails the
      // test instead of passing unnoticed.
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST_F(CommandSessionTest, CommandsRunLocallyBeforeTheSenderSeesThem) {
  auto sender = std::make_shared<RecordingSender>("sender");
  auto session = sessions->AcquireSession<PlainSession>(sender);
  auto command = session->CreateCommand<NoteCommand>();
  EXPECT_EQ(command->session, session.get());
  session->SendMessage(command);
  // The same command is sent again on purpose: processing happens once per send, not once per
  // command.
  session->SendMessage(command, std::make_shared<SessionOperation>());
  session->SendMessageReceiveResponse<Reply>(command, std::make_shared<SessionOperation>());
  session->SendMessage(std::shared_ptr<ISessionMessage>());  // not a command: nothing local
  // Three command sends give three pairs, each with "process" first. The null message adds a lone
  // "sender.send", which makes seven entries: it skips local processing but still reaches the
  // sender.
  EXPECT_THAT(Journal(), ElementsAre("process", "sender.send", "process", "sender.send(operation)", "process",
                                     "sender.sendReceive", "sender.send"));
  EXPECT_NE(dynamic_cast<Reply*>(sender->lastReply.get()), nullptr);
}

TEST_F(CommandSessionTest, InvokeActionWrapsTheActionInBeforeAndAfter) {
  auto session = sessions->AcquireSession<PlainSession>(std::make_shared<RecordingSender>("s"));
  Sink sink;
  std::vector<std::string> modes;
  sessions->Listen<MoveNotification>(&sink, [&](const MoveNotification& seen) {
    modes.push_back(std::to_string(static_cast<int>(seen.mode)));
  });
  MoveNotification notification;
  session->InvokeAction(notification, [&] { modes.push_back("action"); });
  // A null action is allowed and still raises both notifications, which adds the second "1", "2"
  // to the list.
  session->InvokeAction(notification, nullptr);
  EXPECT_THAT(modes, ElementsAre("1", "action", "2", "1", "2"));
  // The caller's own notification object carries the mode: Before (1), then After (2), then back
  // to Invalid once the call completes. A throwing action skips the last two steps, so the object
  // stays at Before.
  EXPECT_EQ(notification.mode, CommandSession::ActionNotification::Mode::Invalid);
  EXPECT_THROW(session->InvokeAction(notification, [] { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_EQ(notification.mode, CommandSession::ActionNotification::Mode::Before) << "no After after a throw";
  // The listener captures the local list by reference and is keyed by the local sink, so it must
  // be removed before both go out of scope.
  sessions->StopListener(&sink);
}

TEST_F(CommandSessionTest, SessionOperationsRunTheirCallbacksInOrder) {
  SessionOperation operation;
  std::vector<std::string> order;
  EXPECT_FALSE(operation.OnError(nullptr, nullptr)) << "no handler answers false";
  operation.completeAction += [&](const auto&, const auto&) { order.push_back("complete"); };
  operation.responseAction += [&](const auto&, const auto&, const auto&) { order.push_back("response"); };
  operation.Begin(std::make_shared<NoteCommand>());
  // One response also completes the operation: the response callbacks run first, then the
  // completion callbacks, with no separate OnComplete call.
  operation.OnResponse(nullptr, nullptr, nullptr);
  EXPECT_THAT(order, ElementsAre("response", "complete"));
  operation.errorHandler += [](const auto&, const auto&) { return true; };
  EXPECT_TRUE(operation.OnError(nullptr, nullptr));
  // This adds a second callback beside the recording one. Its exception is not swallowed but
  // reaches whoever called OnComplete.
  operation.completeAction += [](const auto&, const auto&) { throw std::logic_error("callback"); };
  EXPECT_THROW(operation.OnComplete(nullptr, nullptr), std::logic_error);
}

TEST_F(CommandSessionTest, NetworkOperationsIgnoreMissingCallbacksAndPassExceptionsOn) {
  DefaultNetworkOperation<int> empty;
  // With nobody subscribed each event does nothing. That includes OnException, which drops the
  // exception it is given rather than rethrowing it.
  EXPECT_NO_THROW({
    empty.OnComplete(1);
    empty.OnIncomplete(2);
    empty.OnTimeout();
    empty.OnFailed(std::make_shared<RestManager::Error>("x"));
    empty.OnException(std::make_exception_ptr(std::runtime_error("dropped")));
    empty.OnCancel();
  });
  DefaultNetworkOperation<int, std::string> typed;
  std::vector<std::string> seen;
  // Completion passes the status and the data, so 200 and "ok" are joined to "200ok"; an
  // incomplete result carries the status alone.
  typed.completeAction += [&](const int& status, const std::string& data) { seen.push_back(std::to_string(status) + data); };
  typed.incompleteAction += [&](const int& status) { seen.push_back("incomplete" + std::to_string(status)); };
  typed.failedAction += [&](const std::shared_ptr<framework::IError>& error) {
    // Casting to a reference throws std::bad_cast if the error has another type, so a mismatch
    // cannot go unnoticed as a null pointer would.
    seen.push_back(dynamic_cast<RestManager::Error&>(*error).Message());
  };
  typed.OnComplete(200, "ok");
  typed.OnIncomplete(3);
  typed.OnFailed(std::make_shared<RestManager::Error>("failed"));
  EXPECT_THAT(seen, ElementsAre("200ok", "incomplete3", "failed"));
  typed.timeoutAction += [] { throw std::runtime_error("late"); };
  EXPECT_THROW(typed.OnTimeout(), std::runtime_error);
}

TEST_F(CommandSessionTest, CallbacksAddedFromManyThreadsAreAllKept) {
  DefaultNetworkOperation<int> operation;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) operation.cancelAction += [&] { calls.fetch_add(1); };
    });
  }
  // Joining first makes sure that all additions are finished before OnCancel runs the list. Four
  // threads adding 50 callbacks each must give 200 calls; a lower count means that an addition was
  // lost.
  for (auto& thread : threads) thread.join();
  operation.OnCancel();
  EXPECT_EQ(calls.load(), 200);
}

}  // namespace
}  // namespace tv::online::testing
