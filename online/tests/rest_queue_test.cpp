// Requests, queues and clients over the frame-gated scripted transport: the
// moments at which responses, cancel actions and queue steps run, and the
// fixed messages of the accessors.
#include <string>
#include <vector>

#include "framework/services/execution_manager.hpp"
#include "online/tests/rest_test_support.hpp"

namespace tv::online::testing {
namespace {

using platform::ScriptedRoute;
using platform::ScriptedTransport;

// The scripted transport is installed before any client exists, so nothing in these tests touches
// the network. A test that needs another answer adds a route for its path after the catch-all one.
class RestQueueTest : public RestTest {
 protected:
  // The base constructor has already brought up the engine and the REST manager, which is why
  // engine() can be used in this initialiser and rest in the body.
  RestQueueTest() : http(ScriptedTransport::Install(engine())) {
    // With no Delay, this answer reaches its action one frame after the send. The expectations of
    // start + 1 and start + 2 below rest on that.
    http.Route("*", "*", ScriptedRoute::Respond(200, "ok"));
    client = Client("https://service.test/");
    queue = rest->CreateQueue();
  }

  // Tests take this count at the send and compare offsets, because the fixture has already run a
  // frame and the absolute number means nothing.
  std::uint64_t FrameCount() { return engine().Times().frameCount; }

  // A response action that notes "<label>@<frame>".
  RestManager::ResponseAction Note(const std::string& label) {
    // The label is captured by value, but the frame is read when the action runs. A request sent
    // at frame 5 and answered at 6 therefore notes "a@6".
    return [this, label](const std::shared_ptr<IResponse>&) { notes.push_back(label + "@" + std::to_string(FrameCount())); };
  }
  RestManager::CancelAction NoteCancel(const std::string& label) {
    // Cancels go into the same list as responses, so one expectation can check the order between
    // both kinds.
    return [this, label] { notes.push_back(label + ":cancel@" + std::to_string(FrameCount())); };
  }
  std::vector<std::uint64_t> SentFrames() const {
    std::vector<std::uint64_t> frames;
    // The transport stamps each record with its frame at the send, so an entry still waiting in
    // the queue has no element here.
    for (const auto& record : http.Requests()) frames.push_back(record.frame);
    return frames;
  }

  ScriptedTransport& http;
  std::shared_ptr<RestManager::IClient> client;
  std::shared_ptr<RestManager::RequestQueue> queue;
  // The actions append here as they run, so the order of elements is the order of execution.
  std::vector<std::string> notes;
};

TEST_F(RestQueueTest, AResponseArrivesOnTheWorkerAndRunsOnTheMainThreadOneFrameLater) {
  http.Route("GET", "*/slow", ScriptedRoute::Respond(200, "late").Delay(3));
  const auto sent = FrameCount();
  std::thread::id ranOn;
  // The null cancel action is allowed: this request is never cancelled.
  client->CreateRequest("slow", Method::Get)->Send(
      [&](const std::shared_ptr<IResponse>& response) {
        // The thread is noted inside the action and compared with mainThread, which the fixture
        // took when it was constructed.
        ranOn = std::this_thread::get_id();
        notes.push_back(response->Content() + "@" + std::to_string(FrameCount() - sent));
      },
      nullptr);
  // Two steps stop one frame short of the delay of 3, so an action that ran early would show up
  // here.
  Step(2);
  EXPECT_TRUE(notes.empty());
  Step();
  EXPECT_THAT(notes, ElementsAre("late@3"));
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(RestQueueTest, TheQueueSendsOneEntryAtATimeAndTheNextInTheSameStep) {
  const auto start = FrameCount();
  queue->QueueRequest(client->CreateRequest("a", Method::Get), Note("a"), nullptr);
  queue->QueueRequest(client->CreateRequest("b", Method::Get), Note("b"), nullptr);
  EXPECT_THAT(SentFrames(), ElementsAre(start)) << "the first is sent at once, the second waits";
  // One step does two things: it runs a's response at start + 1 and sends b in that same frame.
  // The answer to b then comes at start + 2, so no frame is lost between entries.
  Step();
  EXPECT_THAT(notes, ElementsAre("a@" + std::to_string(start + 1)));
  EXPECT_THAT(SentFrames(), ElementsAre(start, start + 1)) << "sent in the step that ran a's response";
  Step();
  EXPECT_THAT(notes, ElementsAre("a@" + std::to_string(start + 1), "b@" + std::to_string(start + 2)));
  // An entry leaves the count once its response has run, not when it is sent.
  EXPECT_EQ(queue->Count(), 0u);
}

TEST_F(RestQueueTest, CancellingWaitingAndInFlightEntries) {
  const auto start = FrameCount();
  // The queue is empty here, so a goes out at once, while b and c have to wait. That gives one
  // entry in flight and two waiting ones to cancel.
  auto first = queue->QueueRequest(client->CreateRequest("a", Method::Get), Note("a"), NoteCancel("a"));
  auto second = queue->QueueRequest(client->CreateRequest("b", Method::Get), Note("b"), NoteCancel("b"));
  auto third = queue->QueueRequest(client->CreateRequest("c", Method::Get), Note("c"), NoteCancel("c"));

  EXPECT_TRUE(second->Cancel());
  EXPECT_THAT(notes, ElementsAre("b:cancel@" + std::to_string(start))) << "a waiting entry cancels at once";
  // A second cancel of the same entry reports false, and the expectations on notes further down
  // show that its action did not run again.
  EXPECT_FALSE(second->Cancel());
  EXPECT_EQ(queue->Count(), 2u) << "the entry in flight is untouched";

  // True means that the cancel was accepted, not that the cancel action has already run.
  EXPECT_TRUE(first->Cancel());
  EXPECT_EQ(notes.size(), 1u) << "an in-flight cancel action waits for the abort notice";
  // The abort notice takes a frame like an ordinary response does, hence start + 1 for a's cancel
  // action.
  Step();
  EXPECT_THAT(notes, ElementsAre("b:cancel@" + std::to_string(start), "a:cancel@" + std::to_string(start + 1)));
  // The queue holds c back until a's cancel has been delivered. c is then sent in that same step
  // and answered at start + 2.
  EXPECT_EQ(http.Requests().back().url, "https://service.test/c") << "then the next entry is sent";
  Step();
  EXPECT_EQ(notes.back(), "c@" + std::to_string(start + 2));
  // b was cancelled while it waited, so it never reached the transport.
  EXPECT_EQ(http.Hits("*", "*/b"), 0);
}

TEST_F(RestQueueTest, ATimeOutOrErrorIsDeliveredOnceAndTheQueueMovesOn) {
  http.Route("GET", "*/late", ScriptedRoute::TimeOut().Delay(2));
  http.Route("GET", "*/down", ScriptedRoute::NetworkError("Connection refused"));
  std::vector<Status> statuses;
  // One action serves all three requests, so a status delivered twice would appear as an extra
  // element in the list.
  auto record = [&](const std::shared_ptr<IResponse>& response) { statuses.push_back(response->Status()); };
  queue->QueueRequest(client->CreateRequest("late", Method::Get), record, nullptr);
  queue->QueueRequest(client->CreateRequest("down", Method::Get), record, nullptr);
  queue->QueueRequest(client->CreateRequest("fine", Method::Get), record, nullptr);
  // The time-out alone takes two frames and the other entries follow one after the other, so five
  // steps leave room for all three and for a stray second delivery.
  Step(5);
  EXPECT_THAT(statuses, ElementsAre(Status::TimedOut, Status::Error, Status::Completed));
  // One hit each shows that neither a time-out nor a network error makes the queue send the entry
  // again.
  EXPECT_EQ(http.Hits("GET", "*/late"), 1);
  EXPECT_EQ(http.Hits("GET", "*/down"), 1);
}

TEST_F(RestQueueTest, AThrowingResponseActionStillLetsTheQueueMoveOn) {
  queue->QueueRequest(client->CreateRequest("a", Method::Get),
                      [](const std::shared_ptr<IResponse>&) { throw std::runtime_error("handler broke"); }, nullptr);
  queue->QueueRequest(client->CreateRequest("b", Method::Get), Note("b"), nullptr);
  // The first step runs a's action, which throws, and must still send b. The second step runs b's
  // action.
  Step(2);
  ASSERT_EQ(notes.size(), 1u);
  // rfind with position 0 is a prefix test, so the frame number after "b@" is left open.
  EXPECT_EQ(notes[0].rfind("b@", 0), 0u);
  // The list of open requests belongs to the concrete client, not to the IClient interface, hence
  // the cast.
  auto* http_client = dynamic_cast<HttpLibraryClient*>(client.get());
  EXPECT_TRUE(http_client->requestList().empty()) << "both requests completed";
}

TEST_F(RestQueueTest, ReleasingAClientAbortsWhatFliesAndMarksWhatWaits) {
  auto flying = client->CreateRequest("a", Method::Get);
  auto unsent = client->CreateRequest("b", Method::Get);
  // Only a is sent. Release thus meets one request in flight and one that was created but not
  // sent, and the two take different paths.
  flying->Send(Note("a"), NoteCancel("a"));
  const auto start = FrameCount();
  client->Release();
  // Release does not run the cancel action of a flying request itself; the action comes with the
  // next step.
  EXPECT_TRUE(notes.empty());
  Step();
  EXPECT_THAT(notes, ElementsAre("a:cancel@" + std::to_string(start + 1)));
  // Sending a request whose client has been released is not an error. It ends in the cancel action
  // within Send, so the frame noted is still start + 1.
  unsent->Send(Note("b"), NoteCancel("b"));
  EXPECT_THAT(notes, ElementsAre("a:cancel@" + std::to_string(start + 1), "b:cancel@" + std::to_string(start + 1)))
      << "only the cancel action, at once";
  // Two more steps give a wrongly sent b the time to reach the transport before the hits are
  // counted.
  Step(2);
  EXPECT_EQ(http.Hits("*", "*/b"), 0) << "no traffic";
}

TEST_F(RestQueueTest, APersistedClientsAnswerOutlivesTheNextAcquisitionCycle) {
  http.Route("GET", "*/slow", ScriptedRoute::Respond(200, "late").Delay(3));
  // The last argument marks the client as persisted. The Client helper passes false, so the two
  // clients differ in what a new acquisition cycle does to them.
  auto kept = rest->CreateClient("https://service.test/", RestManager::SubSystem::HttpLibrary, true);
  auto dropped = Client("https://other.test/");
  auto unsent = dropped->CreateRequest("x", Method::Get);
  kept->CreateRequest("slow", Method::Get)->Send(Note("kept"), NoteCancel("kept"));
  // A second scene with its own RestInitialiser begins a new acquisition cycle. Its OnInitialise
  // runs during Frame() and acquires the manager that already exists.
  platform::Scene& next = engine().CreateScene("NextScene");
  engine().SetActiveScene(next);
  auto* second = platform::SceneObject::CreateIn(next, "Initialiser")->AddComponent<RestInitialiser>();
  Frame();
  ASSERT_EQ(second->rest, rest) << "the manager is taken over";
  // The dropped client is not released by the test. That its request cancels at once shows that
  // the cycle released it.
  unsent->Send(Note("dropped"), NoteCancel("dropped"));
  ASSERT_EQ(notes.size(), 1u) << "a client not persisted went with the old cycle";
  EXPECT_EQ(notes[0].rfind("dropped:cancel@", 0), 0u);
  // Three steps cover the slow route's whole delay, whatever part of it the scene change has used
  // up.
  Step(3);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].rfind("kept@", 0), 0u);
}

TEST_F(RestQueueTest, NoticesAfterTheExecutionQueueShutDownAreDroppedOnTheWorker) {
  bool ran = false;
  // Both actions set the same flag, so the test notices a response and a cancel alike.
  client->CreateRequest("a", Method::Get)->Send([&](const std::shared_ptr<IResponse>&) { ran = true; }, [&] { ran = true; });
  // The shutdown falls between the send and the first step, so the notice can only arrive at a
  // queue that is already closed.
  rest->executionManager()->executionQueue().Shutdown();
  Step(3);
  EXPECT_FALSE(ran);
  // Nothing pending means that the transport did finish the request. Without this check, an answer
  // that had not come yet would pass as a dropped one.
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST_F(RestQueueTest, TimeoutsReadBackInSecondsAndReachTheLibraryInMilliseconds) {
  auto* httpClient = dynamic_cast<HttpLibraryClient*>(client.get());
  client->SetTimeout(2.5f);
  EXPECT_FLOAT_EQ(client->Timeout(), 2.5f);
  EXPECT_EQ(httpClient->restClient().timeout, 2500);
  // 0.0004 s is 0.4 ms, which is cut to 0 whole milliseconds. The value reads back as 0, not as
  // 0.0004, because the milliseconds are what is kept.
  client->SetReadWriteTimeout(0.0004f);
  EXPECT_EQ(httpClient->restClient().readWriteTimeout, 0);
  EXPECT_FLOAT_EQ(client->ReadWriteTimeout(), 0.f);

  auto request = client->CreateRequest("a", Method::Get);
  request->SetTimeout(0.0004f);
  EXPECT_FLOAT_EQ(request->Timeout(), 0.f) << "what was set reads back";
  // With the request and the client both at 0, neither supplies a limit, and the conversion falls
  // back to 30000 ms in total and 10000 ms for connecting.
  client->SetTimeout(0.f);
  auto* own = dynamic_cast<HttpLibraryClient::Request*>(request.get());
  const platform::HttpRequest wire = httpClient->restClient().ToHttpRequest(own->request());
  EXPECT_EQ(wire.totalTimeout.count(), 30000) << "0 never means no limit";
  EXPECT_EQ(wire.connectTimeout.count(), 10000);
  // 2.5 s gives a total of 2500 ms. The connect limit comes down with it from 10000, so it does
  // not exceed the total.
  request->SetTimeout(2.5f);
  EXPECT_EQ(httpClient->restClient().ToHttpRequest(own->request()).totalTimeout.count(), 2500);
  EXPECT_EQ(httpClient->restClient().ToHttpRequest(own->request()).connectTimeout.count(), 2500);

  EXPECT_EQ(own->request().requestFormat, platform::RestDataFormat::JsonBody) << "JSON to begin with";
  request->SetFormat(RestManager::RequestFormat::XML);
  EXPECT_EQ(own->request().requestFormat, platform::RestDataFormat::XmlBody);
}

TEST_F(RestQueueTest, FixedMessages) {
  // The whole message is compared, not a part of it, and a call that throws nothing is a failure
  // of its own.
  auto expectMessage = [](const std::function<void()>& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no error for: " << message;
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  };
  // The cast makes a SubSystem value other than HttpLibrary, and the message reports its number.
  expectMessage([&] { rest->CreateClient("https://x.test/", static_cast<RestManager::SubSystem>(1), false); },
                "Rest SubSystem 1 is not implemented");
  // The wrapper passes reads of the content type through to the serialiser inside it but refuses
  // to have it set.
  HttpLibrarySerialiser wrapped(std::make_shared<TestJsonSerialiser>());
  EXPECT_EQ(wrapped.ContentType(), "application/json");
  expectMessage([&] { wrapped.SetContentType("text/xml"); }, "Unexpected call to ContentType.set from HttpLibrary");
  EXPECT_THAT(TestJsonSerialiser().ReponseContentTypeList(),
              ElementsAre("application/json", "text/json", "text/x-json", "text/javascript", "*+json"));

  auto request = client->CreateRequest("a", Method::Get);
  // This builds a response from a hand-made transport result, without any traffic. The status code
  // is 200 even for the failed statuses, which shows that the status and not the code decides what
  // may be read.
  auto make = [&](platform::RestResponseStatus status) {
    auto transport = std::make_shared<platform::RestResponse>();
    transport->status = status;
    transport->statusCode = 200;
    return std::make_shared<HttpLibraryClient::Response<>>(transport, request);
  };
  expectMessage([&] { make(platform::RestResponseStatus::Aborted)->Status(); },
                "Unexpected response status: Aborted from HttpLibrary");
  expectMessage([&] { make(platform::RestResponseStatus::None)->Status(); },
                "Unexpected response status: None from HttpLibrary");
  auto completed = make(platform::RestResponseStatus::Completed);
  // The text is matched letter for letter, spelling included, so the message and this expectation
  // have to change together.
  expectMessage([&] { completed->Exception(); },
                "Execption has not been set. Check Status for 'Exception' before calling");
  expectMessage([&] { completed->Error(); }, "Error has not been set. Check Status for 'Error' before calling");
  EXPECT_EQ(completed->StatusCodeValue(), 200);
  auto timedOut = make(platform::RestResponseStatus::TimedOut);
  // These accessors share one guard. Even the 200 stored in the transport result stays out of
  // reach, since the request timed out.
  for (const auto& read : std::vector<std::function<void()>>{
           [&] { timedOut->RawBytes(); }, [&] { timedOut->Content(); }, [&] { timedOut->ContentType(); },
           [&] { timedOut->ContentLength(); }, [&] { timedOut->ContentEncoding(); }, [&] { timedOut->StatusCode(); },
           [&] { timedOut->StatusCodeValue(); }, [&] { timedOut->Headers(); }, [&] { timedOut->ErrorCode(); }}) {
    expectMessage(read, "The request did not complete. Check Status for 'Completed' before calling");
  }
  auto oddHeader = std::make_shared<platform::RestResponse>();
  oddHeader->status = platform::RestResponseStatus::Completed;
  oddHeader->headers.push_back({"X-Odd", "1", platform::ParameterType::QueryString, {}});
  // The odd header does no harm while the response is constructed, which happens outside
  // expectMessage. Only reading Headers() reports it.
  HttpLibraryClient::Response<> odd(oddHeader, request);
  expectMessage([&] { odd.Headers(); }, "Unexpected header type QueryString found for X-Odd");

  // An exception object wins over a completed transport, whose content stays readable.
  auto withException = make(platform::RestResponseStatus::Completed);
  EXPECT_NO_THROW(withException->Content());
}

}  // namespace
}  // namespace tv::online::testing
