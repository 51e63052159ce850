// The activation hand-shake and the safe actions, over a hand-written back end
// that answers from an engine worker thread (these tests also run under
// ThreadSanitizer).
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/tests/advert_test_support.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every callback the manager hands over; a test answers them from a worker.
class FakeAdvertPlatform final : public IAdvertPlatform {
 public:
  // Returned by both Initialise and Initialised. A test sets it to false before Start to play a
  // platform that refuses to come up.
  bool initialiseAnswer = true;
  // Answer the start inside Initialise, on the calling thread.
  bool answerAtOnce = false;
  // Read by Initialise alone, and just when answerAtOnce is set.
  bool answerAtOnceWith = true;
  // Filled by Initialise when answerAtOnce is off and empty until then, which is why
  // AnswerActivation asserts that it is set.
  FlagAction onInitialised;
  // RequestAd appends to this list and to requestFailed together, so the same index in both
  // belongs to the same request: at(1) is the second one made.
  std::vector<Action> requestComplete;
  std::vector<MessageAction> requestFailed;
  // This and the next three fields hold the callbacks of the latest DisplayAd alone, since each
  // display overwrites them.
  Action watched;
  Action cancelled;
  MessageAction displayError;
  RewardAction reward;
  // Actions passed to IsAdOfTypeCapped while capped was true, in the order they came.
  std::vector<Action> uncapped;
  bool loaded = false;
  bool requested = false;
  bool displaying = false;
  bool capped = true;
  bool ageConfirmed = false;
  bool consentGiven = false;
  bool doNotSell = false;

  // The returned value and the outcome given to done are separate answers. With answerAtOnce the
  // callback runs before this returns; otherwise it is kept for a test to call later. Either way
  // initialiseAnswer is what the caller gets back.
  bool Initialise(AdvertManager*, const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&, FlagAction done) override {
    if (answerAtOnce) {
      done(answerAtOnceWith);
    } else {
      onInitialised = std::move(done);
    }
    return initialiseAnswer;
  }
  bool Initialised() const override { return initialiseAnswer; }
  std::optional<bool> GdprApplicable() const override { return std::nullopt; }
  bool GdprAgeConfirmed() const override { return ageConfirmed; }
  void SetGdprAgeConfirmed(bool value) override { ageConfirmed = value; }
  bool GdprConsentGiven() const override { return consentGiven; }
  void SetGdprConsentGiven(bool value) override { consentGiven = value; }
  bool CcpaDoNotSell() const override { return doNotSell; }
  void SetCcpaDoNotSell(bool value) override { doNotSell = value; }
  void OnFrame() override {}
  void OnPauseChanged(bool) override {}
  void SetUserId(const std::string&) override {}
  ClickedEventType& ClickedEvent() override { return clicked_; }
  AvailabilityEventType& AvailabilityEvent() override { return availability_; }
  void SetSegment(bool, double, const std::string&) override {}
  void RequestGdprConsent(Action onComplete) override { onComplete(); }
  void AddTestDevice(AdTestDeviceType, const std::string&) override {}
  bool IsAdOfTypeSupported(AdType adType) const override { return adType != AdType::OfferWall; }
  bool IsAdOfTypeRequested(AdType) const override { return requested; }
  bool HasAdOfType(AdType) const override { return loaded; }
  // An action is stored just when capped is true and the action is not empty, so an index into
  // uncapped counts stored actions, not queries.
  bool IsAdOfTypeCapped(AdType, const std::string&, Action action) override {
    if (capped && action) uncapped.push_back(std::move(action));
    return capped;
  }
  bool DisplayingAdOfType(AdType) const override { return displaying; }
  bool HidingAdOfType(AdType) const override { return false; }
  // Gives no answer of its own and leaves the requested flag alone; a test plays the outcome by
  // calling one of the stored callbacks.
  void RequestAd(AdType, Action complete, MessageAction failed) override {
    requestComplete.push_back(std::move(complete));
    requestFailed.push_back(std::move(failed));
  }
  void DisplayAd(AdType, Action fullyWatched, Action userCancelled, MessageAction error, RewardAction rewardGiven,
                 const std::string&) override {
    watched = std::move(fullyWatched);
    cancelled = std::move(userCancelled);
    displayError = std::move(error);
    reward = std::move(rewardGiven);
  }
  void HideAd(AdType, bool) override {}
  void CloseAd(AdType) override {}
  online::BannerPosition BannerPosition() const override { return online::BannerPosition::Bottom; }
  void SetBannerPosition(online::BannerPosition) override {}
  void SetBannerPlacement(const std::string&) override {}

  // Raises availability from a worker, as a real back end does.
  void RaiseAvailability(AdType type, bool available) { availability_(type, available); }

 private:
  ClickedEventType clicked_;
  AvailabilityEventType availability_;
};

// Replaces the platform with one fake and plays the worker side of the exchange. A test calls
// Start, then Activate or ActivateReady, posts back-end answers through OnWorker, and uses Step to
// let the queued results reach the callers.
class SafeActionTest : public AdvertTest {
 protected:
  // The factory returns the same shared fake on each call, so a test can set its fields before
  // Start and still use its callbacks after the manager is gone. The lambda reads fake_ through
  // this, so it must not be called once the fixture has ended.
  SafeActionTest() {
    TestAdvertManager::PlatformFactory() = [this] { return fake_; };
  }

  // Runs the work on an engine worker during the next frame's platform pump.
  void OnWorker(std::function<void()> work) {
    engine().Workers().Post([work = std::move(work)] { work(); });
  }
  // The activation outcome from a worker, then the frame that delivers it.
  void AnswerActivation(bool success) {
    // Copied rather than moved, so the worker has a callback of its own and the stored one stays
    // in place.
    auto done = fake_->onInitialised;
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on
    // with the failure recorded.
    ASSERT_TRUE(done);
    OnWorker([done, success] { done(success); });
    Step();
  }
  // Needs Start first. The successful outcome by itself leaves ready actions waiting, so the
  // consent update must follow before Ready can hold.
  void ActivateReady() {
    adverts().Activate([] {});
    AnswerActivation(true);
    adverts().UpdateConsent(true, true);
    ASSERT_TRUE(adverts().Ready());
  }

  // Shared ownership lets a test hand a copy to a worker, which then keeps the fake alive for as
  // long as the work needs it.
  std::shared_ptr<FakeAdvertPlatform> fake_ = std::make_shared<FakeAdvertPlatform>();
};

TEST_F(SafeActionTest, TheActivationOutcomeArrivesOnTheMainThreadOnALaterFrame) {
  Start();
  std::vector<std::string> journal;
  EXPECT_TRUE(adverts().Activate([&] { journal.push_back("complete"); }, [&] { journal.push_back("failed"); }));
  adverts().RegisterActivatedAction([&] { journal.push_back("activated"); });
  adverts().RegisterReadyAction([&] { journal.push_back("ready"); });
  EXPECT_TRUE(adverts().Available());
  std::thread::id answeredOn;
  auto done = fake_->onInitialised;
  // The callback is captured by value but answeredOn by reference, so the local must outlive the
  // work; the Step below runs the work before answeredOn is read.
  OnWorker([&, done] {
    answeredOn = std::this_thread::get_id();
    done(true);
  });
  // Posting the work delivers nothing yet; a frame has to pass first.
  EXPECT_THAT(journal, IsEmpty());
  Step();
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(adverts().Activated());
  // Success runs the activated actions straight away, while the ready action and the complete
  // callback still wait for consent.
  EXPECT_THAT(journal, ElementsAre("activated"));
  // Two refusals are enough: the manager waits for consent to be answered, not for it to be
  // granted.
  adverts().UpdateConsent(false, false);
  // The ready action runs before the complete callback, although the callback was handed over
  // first.
  EXPECT_THAT(journal, ElementsAre("activated", "ready", "complete"));
}

TEST_F(SafeActionTest, ASecondActivateWhileWaitingGetsItsCallbacksAfterTheFirstOutcome) {
  Start();
  std::vector<std::string> journal;
  adverts().Activate([&] { journal.push_back("first complete"); });
  // True here means that the start is already under way and the callbacks were accepted, not that
  // activation has succeeded.
  EXPECT_TRUE(adverts().Activate([&] { journal.push_back("second complete"); }, [&] { journal.push_back("x"); }));
  AnswerActivation(true);
  EXPECT_THAT(journal, IsEmpty()) << "both wait for consent";
  adverts().UpdateConsent(true, true);
  // The first caller's callback comes last. The second caller's ran ahead of it, as the registered
  // ready action did in the test above.
  EXPECT_THAT(journal, ElementsAre("second complete", "first complete"));
  // After success a later caller runs at once, without waiting for anything.
  adverts().Activate([&] { journal.push_back("third complete"); });
  EXPECT_EQ(journal.back(), "third complete");
}

TEST_F(SafeActionTest, AfterAFailedActivationTheManagerIsNeverReady) {
  Start();
  std::vector<std::string> journal;
  adverts().Activate([&] { journal.push_back("complete"); }, [&] { journal.push_back("failed"); });
  adverts().Activate([&] { journal.push_back("second complete"); }, [&] { journal.push_back("second failed"); });
  adverts().RegisterFailedAction([&] { journal.push_back("failed action"); });
  adverts().RegisterReadyAction([&] { journal.push_back("ready"); });
  // Consent is given before the outcome here, so the failure alone is what keeps the manager from
  // becoming ready.
  adverts().UpdateConsent(true, true);
  AnswerActivation(false);
  EXPECT_TRUE(adverts().Failed());
  // Same order as for success: the second caller, then the registered action, then the first
  // caller. No complete or ready callback is among them.
  EXPECT_THAT(journal, ElementsAre("second failed", "failed action", "failed"));
  adverts().UpdateConsent(true, true);
  adverts().RegisterReadyAction([&] { journal.push_back("late ready"); });
  // Once activation has failed, a new failure callback runs inside the call, with no Step, while
  // ready and complete callbacks are dropped.
  adverts().Activate([&] { journal.push_back("late complete"); }, [&] { journal.push_back("late failed"); });
  adverts().RegisterFailedAction([&] { journal.push_back("late failed action"); });
  EXPECT_FALSE(adverts().Ready());
  // Requests are refused through the return value after a failure.
  EXPECT_FALSE(adverts().RequestAdvert(AdType::Interstitial));
  EXPECT_THAT(journal, ElementsAre("second failed", "failed action", "failed", "late failed", "late failed action"));
}

TEST_F(SafeActionTest, AnOutcomeAnsweredInsideTheStartStillWaitsForTheQueue) {
  fake_->answerAtOnce = true;
  Start();
  bool complete = false;
  adverts().Activate([&] { complete = true; });
  // The fake has already called done on this same thread, yet the state is unchanged until the
  // next frame. Callers therefore see one order of events whether the platform answers early or
  // late.
  EXPECT_FALSE(adverts().Activated());
  Step();
  EXPECT_TRUE(adverts().Activated());
  adverts().UpdateConsent(true, true);
  EXPECT_TRUE(complete);
}

TEST_F(SafeActionTest, AnUnavailablePlatformDropsEveryWaitingList) {
  fake_->initialiseAnswer = false;
  Start();
  std::vector<std::string> journal;
  adverts().RegisterReadyAction([&] { journal.push_back("ready"); });
  // The refusal is reported by the false return alone; the failed callback does not run as well,
  // so a caller has to check the result.
  EXPECT_FALSE(adverts().Activate([&] { journal.push_back("complete"); }, [&] { journal.push_back("failed"); }));
  EXPECT_FALSE(adverts().Activate([&] { journal.push_back("again"); }));
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SafeActionTest, RequestOutcomesFromAWorkerReachTheCallerOnTheMainThread) {
  Start();
  ActivateReady();
  std::vector<std::string> journal;
  std::thread::id ranOn;
  // First request, so its callbacks sit at index 0 of the fake's lists; the banner request below
  // gets index 1.
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial, [&] {
    ranOn = std::this_thread::get_id();
    journal.push_back("complete");
  }));
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Banner, {}, [&](const std::string& message) {
    journal.push_back("failed " + message);
  }));
  EXPECT_EQ(adverts().RequestCount(), 2);
  auto complete = fake_->requestComplete.at(0);
  auto failed = fake_->requestFailed.at(1);
  // Both outcomes come from one piece of work, so their order is fixed and the journal can be
  // compared exactly.
  OnWorker([complete, failed] {
    complete();
    failed("No fill");
  });
  Step();
  EXPECT_THAT(journal, ElementsAre("complete", "failed No fill"));
  // The callback was invoked on a worker but ran on the test's own thread, which is the one that
  // calls Step.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(adverts().RequestCount(), 0);
  EXPECT_EQ(adverts().DeactivatableActionCount(), 0u) << "a delivered outcome takes its sibling with it";
}

TEST_F(SafeActionTest, DeactivatedActionsDeliverNothingEvenWhenAlreadyQueued) {
  Start();
  ActivateReady();
  std::vector<std::string> journal;
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial, [&] { journal.push_back("queued"); }));
  ASSERT_TRUE(adverts().RequestAdvert(AdType::VideoReward, [&] { journal.push_back("late"); }));
  // Makes HasAdOfType answer true, so that there is an advert for DisplayAdvert to show.
  fake_->loaded = true;
  ASSERT_TRUE(adverts().DisplayAdvert(AdType::VideoReward, [&] { journal.push_back("watched"); }, {}, {},
                                      [&](const std::string&, double) { journal.push_back("reward"); }));
  // The fake is capped by default, so this returns true and stores the action as the first entry
  // of uncapped.
  ASSERT_TRUE(adverts().AdvertCapped(AdType::VideoReward, "Boost", [&] { journal.push_back("uncapped"); }));
  // Two requests are counted; the display and the cap query add nothing to the number.
  EXPECT_EQ(adverts().RequestCount(), 2);

  // Queued on the main thread before the deactivation...
  fake_->requestComplete.at(0)();
  adverts().RunOnDeactivate();
  // ...and invoked from a worker after it.
  auto late = fake_->requestComplete.at(1);
  auto reward = fake_->reward;
  auto watched = fake_->watched;
  auto uncapped = fake_->uncapped.at(0);
  OnWorker([late, reward, watched, uncapped] {
    late();
    reward("Coins", 1);
    watched();
    uncapped();
  });
  // Several frames, so that anything wrongly left in a queue would have had time to appear in the
  // journal.
  Step(3);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(adverts().RequestCount(), 0) << "inert requests can never answer, so none is outstanding";
  // The dropped reward and watched callbacks must leave no trace in the saved preferences either.
  EXPECT_FALSE(engine().Prefs().HasKey(std::string(AdvertManager::TrackingWindowListKey)));
}

TEST_F(SafeActionTest, CallbacksAfterTheManagersEndRunNothing) {
  Start();
  ActivateReady();
  // Atomic because a callback that wrongly ran on the worker would write it from there.
  std::atomic<int> ran{0};
  ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial, [&] { ++ran; }));
  auto complete = fake_->requestComplete.at(0);
  // A second owner of the fake, so that the worker can still raise its event after the manager has
  // been destroyed.
  auto availability = fake_;
  // The manager goes with its object; the back end still holds the action.
  platform::Destroy(&adverts().sceneObject());
  Step();
  OnWorker([complete, availability] {
    complete();
    availability->RaiseAvailability(AdType::Interstitial, true);
  });
  Step(2);
  EXPECT_EQ(ran.load(), 0);
}

TEST_F(SafeActionTest, AvailabilityFromAWorkerIsRaisedOncePerChange) {
  Start();
  ActivateReady();
  std::vector<std::string> journal;
  adverts().AdvertHasBecomeAvailable += [&](AdType type, bool available) {
    journal.push_back(ToString(type) + (available ? " yes" : " no"));
  };
  auto fake = fake_;
  OnWorker([fake] {
    fake->RaiseAvailability(AdType::VideoReward, true);
    fake->RaiseAvailability(AdType::VideoReward, true);
    fake->RaiseAvailability(AdType::Interstitial, false);
    fake->RaiseAvailability(AdType::VideoReward, false);
  });
  Step();
  // Four raises give two entries: the repeated yes changes nothing, and Interstitial was not
  // available to begin with, so its no is not a change.
  EXPECT_THAT(journal, ElementsAre("VideoReward yes", "VideoReward no"));
}

TEST_F(SafeActionTest, ManyWorkersInvokingAndTheMainThreadDeactivatingStaySafe) {
  // The worker count is set before Restart so that the new engine starts with it.
  Config().workerThreads = 4;
  Restart();
  Start();
  ActivateReady();
  std::atomic<int> delivered{0};
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(adverts().RequestAdvert(AdType::Interstitial, [&] { ++delivered; }));
    fake_->requested = false;
  }
  // A copy of all forty callbacks, kept so that each can be invoked a second time further down.
  auto actions = fake_->requestComplete;
  for (std::size_t i = 0; i < actions.size(); ++i) OnWorker([action = actions[i]] { action(); });
  Step();
  // Forty calls spread over the workers arrive within one frame, none lost and none doubled.
  EXPECT_EQ(delivered.load(), 40);
  EXPECT_EQ(adverts().RequestCount(), 0);
  // Invoked twice: the second delivery finds nothing left to run.
  for (std::size_t i = 0; i < actions.size(); ++i) OnWorker([action = actions[i]] { action(); });
  Step();
  EXPECT_EQ(delivered.load(), 40);
}

TEST_F(SafeActionTest, SafeInvokeQueuesValuesAndIgnoresAnEmptyCallback) {
  Start();
  std::vector<std::string> journal;
  adverts().SafeInvoke([&] { journal.push_back("none"); });
  adverts().SafeInvoke(std::string("one"), std::function<void(const std::string&)>(
                                                [&](const std::string& value) { journal.push_back(value); }));
  adverts().SafeInvoke(std::string("two"), 2.5, std::function<void(const std::string&, const double&)>(
                                                    [&](const std::string& value, const double& number) {
                                                      journal.push_back(value + " " + std::to_string(number));
                                                    }));
  adverts().SafeInvoke(AdvertManager::Action{});
  // Even a call made on the main thread is queued, so nothing has run before the frame.
  EXPECT_THAT(journal, IsEmpty());
  Step();
  // Delivery keeps the order of the calls, and the empty action leaves no entry. std::to_string
  // prints six decimals, hence 2.500000.
  EXPECT_THAT(journal, ElementsAre("none", "one", "two 2.500000"));
}

TEST_F(SafeActionTest, TheAdvertisingIdentifierIsAskedAtStartAndOnEveryResume) {
  // A delay of two frames makes the waiting state visible; without it the not-ready check below
  // might have nothing to observe.
  Config().device.advertising_id_delay_frames = 2;
  Restart();
  Start();
  EXPECT_TRUE(adverts().IdentifierSupported());
  EXPECT_FALSE(adverts().IdentifierReady());
  int heard = 0;
  int other = 0;
  auto token = adverts().RegisterIdentifierReadyAction([&] { ++heard; });
  adverts().RegisterIdentifierReadyAction([&] { ++other; });
  StepUntil([&] { return adverts().IdentifierReady(); });
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(adverts().Identifier(), Config().device.advertising_id);
  EXPECT_TRUE(adverts().TrackingEnabled());
  adverts().RunOnPause(true);
  adverts().RunOnPause(false);
  // A resume clears the ready state until the device has answered again, even though an identifier
  // was already known.
  EXPECT_FALSE(adverts().IdentifierReady());
  StepUntil([&] { return adverts().IdentifierReady(); });
  EXPECT_EQ(heard, 2);
  adverts().UnregisterIdentifierReadyAction(token);
  // A resume with no pause before it asks again as well.
  adverts().RunOnPause(false);
  StepUntil([&] { return adverts().IdentifierReady(); });
  EXPECT_EQ(heard, 2);
  // One call at the start and one for each of the two resumes. The removed action stopped at two,
  // so removal by token leaves the other registration in place.
  EXPECT_EQ(other, 3);
  int atOnce = 0;
  adverts().RegisterIdentifierReadyAction([&] { ++atOnce; });
  // Registering while the identifier is ready runs the action inside the call.
  EXPECT_EQ(atOnce, 1);
  // The identifier is personal to the device, so no log entry may contain it.
  for (const auto& entry : Log().Entries())
    EXPECT_EQ(entry.text.find(Config().device.advertising_id), std::string::npos) << entry.text;
}

TEST_F(SafeActionTest, ADeviceWithoutAnAdvertisingIdentifierIsReadyAtOnce) {
  Config().device.advertising_id_supported = false;
  Restart();
  Start();
  EXPECT_FALSE(adverts().IdentifierSupported());
  // Ready with an empty identifier, so code that waits for readiness is not held up on a device
  // that will not supply one.
  EXPECT_TRUE(adverts().IdentifierReady());
  EXPECT_FALSE(adverts().TrackingEnabled());
  EXPECT_EQ(adverts().Identifier(), "");
}

}  // namespace
}  // namespace tv::online::testing
