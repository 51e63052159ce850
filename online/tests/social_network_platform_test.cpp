// The social network platform on the social-login stand-in: start-up, sign-in,
// the player's details, friends, pictures, limited data use and the
// operations it does not offer. Answers arrive at the pumps of later frames.
#include <memory>
#include <string>
#include <vector>

#include "framework/logging/debug_logging.hpp"
#include "online/social/social_network_platform.hpp"
#include "online/tests/social_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::online::testing {
namespace {

using platform::SocialGraphAnswer;
using platform::SocialLoginOutcome;
using nlohmann::json;

// The expected texts of the two refusals. NotSupportedException goes with the score, achievement
// and user-lookup calls of SocialNetworkPlatform; NotImplementedException goes with underage,
// Invite and the whole of SocialNetworkDerivedPlatform. Tests check both the kind and the text, so
// swapping one for the other fails.
constexpr const char* kNotSupported = "Specified method is not supported.";
constexpr const char* kNotImplemented = "The method or operation is not implemented.";

class SocialNetworkPlatformTest : public SocialTest {
 protected:
  // Creating the platform already calls the SDK: Init if it has not started, or the details
  // request if a user is logged in. The SDK must therefore be configured before this is called.
  std::shared_ptr<SocialNetworkPlatform> MakePlatform() { return SocialPlatform::Create<SocialNetworkPlatform>(); }

  // A started SDK whose "/me" is Ann (id "10") and whose friends are Bo and Cy.
  void ConfigureFriendlySdk() {
    // The returned config is complete but reaches the SDK only through Configure below. Later
    // changes go through Sdk().Config(), and tests rely on them applying to requests made
    // afterwards, even with a platform already running.
    auto config = StartedSdk();
    config.graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "10"}, {"name", "Ann"}});
    // Both entries carry a text id and a text name, the form the platform accepts in full. Tests
    // for bad answers replace this one path and leave the rest working.
    config.graph["/me/friends"] = SocialGraphAnswer::Dictionary(
        {{"data", json::array({{{"id", "20"}, {"name", "Bo"}}, {{"id", "30"}, {"name", "Cy"}}})}});
    Sdk().Configure(std::move(config));
  }

  // Signs in and lets every answer arrive.
  std::shared_ptr<SocialNetworkPlatform> SignedIn() {
    auto platform = MakePlatform();
    bool result = false;
    // The callback writes to a local variable, so it has to run before this helper returns. The
    // Step below sees to that.
    platform->LocalUser()->Authenticate([&](bool success) { result = success; });
    // The first pump delivers the login, which sends the "/me" request; the second delivers the
    // details. Two pumps are enough only while no extra answer latency is set.
    Step(2);
    EXPECT_TRUE(result);
    return platform;
  }

  // Joins id and name as "20:Bo" so that one ElementsAre checks both values and their order. A
  // profile with an empty name ends in the colon, as in "23:".
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<ITarvolinUserProfile>>& profiles) {
    std::vector<std::string> names;
    for (const auto& profile : profiles) names.push_back(profile->id() + ":" + profile->userName());
    return names;
  }
};

// Covers the longest start: the SDK is not initialised but remembers a logged-in user. Details and
// app link may be asked for only once Init has completed, so the call list is checked both before
// and after that pump.
TEST_F(SocialNetworkPlatformTest, StartsTheSdkThenAsksForTheDetailsAndTheDeferredAppLink) {
  auto config = StartedSdk();
  config.startsInitialised = false;
  config.startsLoggedIn = true;
  config.startLatencyFrames = 3;
  config.graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "10"}, {"name", "Ann"}});
  Sdk().Configure(std::move(config));

  auto platform = MakePlatform();
  ASSERT_NE(platform->LocalUser(), nullptr);
  // Both accessors must give the same object, because tests and callers use one for the general
  // interface and the other for the network's own methods, and expect shared state.
  EXPECT_EQ(&platform->LocalUserAsSocialNetwork(), platform->LocalUser().get());
  EXPECT_EQ(platform->LocalUser()->socialPlatform(), platform);
  EXPECT_THAT(SdkCalls(), ElementsAre("Init"));
  // A start latency of 3 means that pumps one to three pass with nothing finished, and the fourth
  // completes the start.
  Step(3);
  EXPECT_FALSE(Sdk().IsInitialised());
  Step();  // the start completes at this pump
  EXPECT_TRUE(Sdk().IsInitialised());
  EXPECT_THAT(SdkCalls(), ElementsAre("Init", "Graph", "FetchDeferredAppLink"));
  EXPECT_EQ(Sdk().Calls().Find("SocialLogin.Graph").at(0).args, (std::vector<std::string>{"/me", "GET"}));
  // The details request went out during this same pump, so its answer is still pending and the id
  // stays empty until the next one.
  EXPECT_EQ(platform->LocalUser()->id(), "");
  Step();
  EXPECT_EQ(platform->LocalUser()->id(), "10");
  EXPECT_EQ(platform->LocalUser()->userName(), "Ann");
  EXPECT_EQ(Sdk().PendingAnswers(), 0u);
}

// With the SDK already initialised, creation skips Init and also the deferred app link, which
// follows only a start made by the platform. The single "Graph" call is the details request for
// the user who is already logged in.
TEST_F(SocialNetworkPlatformTest, AReadySdkWithAUserGivesTheDetailsAtCreationWithoutStartingAgain) {
  auto config = StartedSdk();
  config.startsLoggedIn = true;
  config.graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "10"}, {"name", "Ann"}});
  Sdk().Configure(std::move(config));
  auto platform = MakePlatform();
  EXPECT_THAT(SdkCalls(), ElementsAre("Graph"));
  Step();
  EXPECT_EQ(platform->LocalUser()->userName(), "Ann");
  EXPECT_TRUE(platform->LocalUser()->authenticated());
}

// An early sign-in is refused at once, inside the Authenticate call, and is not queued for later.
// A caller has to ask again once the SDK is ready.
TEST_F(SocialNetworkPlatformTest, SignInBeforeTheSdkHasStartedCallsBackFalseOnceAndDoesNotLogIn) {
  auto config = StartedSdk();
  config.startsInitialised = false;
  config.startLatencyFrames = 5;
  Sdk().Configure(std::move(config));
  auto platform = MakePlatform();

  std::vector<bool> answers;
  platform->LocalUser()->Authenticate([&](bool success) { answers.push_back(success); });
  EXPECT_THAT(answers, ElementsAre(false));
  // Ten pumps go well past the start, which completes at the sixth. This shows that finishing the
  // start neither revives the refused request nor calls the callback a second time.
  Step(10);
  EXPECT_THAT(answers, ElementsAre(false));
  EXPECT_THAT(Sdk().LoginRequests(), IsEmpty());
  EXPECT_EQ(Sdk().Calls().Count("SocialLogin.LogInWithReadPermissions"), 0u);
}

// Success means that the login was accepted, not that the profile is filled in. Code that reads id
// or userName inside the callback gets empty strings on a first sign-in.
TEST_F(SocialNetworkPlatformTest, SignInAsksThePermissionsInOrderAndCallsBackTrueBeforeTheDetailsArrive) {
  ConfigureFriendlySdk();
  Sdk().Config().answerLatencyFrames = 2;
  auto platform = MakePlatform();

  int calls = 0;
  // The "unset" start value separates a callback that never ran from one that ran and read an
  // empty string.
  std::string idAtCallback = "unset";
  std::string nameAtCallback = "unset";
  platform->LocalUser()->Authenticate([&](bool success) {
    ++calls;
    EXPECT_TRUE(success);
    idAtCallback = platform->LocalUser()->id();
    nameAtCallback = platform->LocalUser()->userName();
  });
  EXPECT_EQ(calls, 0) << "the login answers at a later pump";
  ASSERT_EQ(Sdk().LoginRequests().size(), 1u);
  EXPECT_THAT(Sdk().LoginRequests()[0], ElementsAre("public_profile", "email", "user_friends"));
  // With a latency of 2 the login answers at the third pump. The details request leaves only then
  // and needs three more, so id and name are known at the sixth pump.
  Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(idAtCallback, "");
  EXPECT_EQ(nameAtCallback, "");
  EXPECT_TRUE(platform->LocalUser()->authenticated());
  Step(3);
  EXPECT_EQ(platform->LocalUser()->id(), "10");
  EXPECT_EQ(platform->LocalUser()->userName(), "Ann");
  EXPECT_EQ(calls, 1);
}

// The number of lambda parameters selects the Authenticate overload. One pump is enough here,
// since the callback waits for the login alone and not for the details.
TEST_F(SocialNetworkPlatformTest, TheTwoArgumentSignInPassesTheFlagAndAnEmptyMessage) {
  ConfigureFriendlySdk();
  auto platform = MakePlatform();
  std::vector<std::pair<bool, std::string>> answers;
  platform->LocalUser()->Authenticate([&](bool success, const std::string& message) {
    answers.emplace_back(success, message);
  });
  Step();
  EXPECT_THAT(answers, ElementsAre(std::pair<bool, std::string>{true, ""}));
}

// The two outcomes differ for the SDK but look the same to the caller: one false, no user and no
// request for details.
TEST_F(SocialNetworkPlatformTest, AFailedOrCancelledLoginCallsBackFalseAndAsksNoDetails) {
  for (const SocialLoginOutcome& outcome : {SocialLoginOutcome::Failure("Network down"), SocialLoginOutcome::Cancelled()}) {
    SCOPED_TRACE(outcome.error.empty() ? "cancelled" : outcome.error);
    // Restart gives each outcome a fresh SDK, so the login script, call counts and user of one
    // round cannot affect the next.
    Restart();
    ConfigureFriendlySdk();
    // The scripted outcome is used up by the next login; once the script is empty, logins succeed
    // again.
    Sdk().Config().loginScript.push_back(outcome);
    auto platform = MakePlatform();
    std::vector<bool> answers;
    platform->LocalUser()->Authenticate([&](bool success) { answers.push_back(success); });
    Step(3);
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_FALSE(platform->LocalUser()->authenticated());
    EXPECT_EQ(Sdk().Calls().Count("SocialLogin.Graph"), 0u);
    EXPECT_EQ(platform->LocalUser()->id(), "");
  }
}

// A later sign-in asks for the details again, and a bad answer must not wipe the good ones from
// before. Ann is therefore loaded first and "/me" is replaced only afterwards.
TEST_F(SocialNetworkPlatformTest, DetailsWithoutATextIdChangeNothing) {
  // The id must be a JSON string: 66 as a number is not converted to "66". In the first two cases
  // the name Eve is valid but is still not taken over, since id and name are updated together or
  // not at all.
  const std::vector<std::pair<std::string, SocialGraphAnswer>> answers{
      {"no id", SocialGraphAnswer::Dictionary({{"name", "Eve"}})},
      {"numeric id", SocialGraphAnswer::Dictionary({{"id", 66}, {"name", "Eve"}})},
      {"not an object", SocialGraphAnswer::Dictionary(json::array({"66", "Eve"}))},
      {"error", SocialGraphAnswer::Error("Graph down")},
      {"cancelled", SocialGraphAnswer::Cancelled()},
  };
  for (const auto& [label, answer] : answers) {
    SCOPED_TRACE(label);
    Restart();
    ConfigureFriendlySdk();
    auto platform = SignedIn();
    ASSERT_EQ(platform->LocalUser()->id(), "10");
    Sdk().Config().graph["/me"] = answer;
    platform->LocalUser()->Authenticate([](bool) {});
    Step(2);
    EXPECT_EQ(platform->LocalUser()->id(), "10");
    EXPECT_EQ(platform->LocalUser()->userName(), "Ann");
  }
}

// The name is treated more gently than the id. A missing or non-text name becomes an empty string
// and the answer still counts, so here the new id "11" is taken with no name.
TEST_F(SocialNetworkPlatformTest, DetailsWithATextIdAndNoTextNameReadTheNameAsEmpty) {
  ConfigureFriendlySdk();
  Sdk().Config().graph["/me"] = SocialGraphAnswer::Dictionary({{"id", "11"}, {"name", json::array()}});
  auto platform = SignedIn();
  EXPECT_EQ(platform->LocalUser()->id(), "11");
  EXPECT_EQ(platform->LocalUser()->userName(), "");
}

TEST_F(SocialNetworkPlatformTest, FriendsComeFromMeFriendsInOrderAsFriendsOfThePlatform) {
  ConfigureFriendlySdk();
  auto platform = SignedIn();
  auto& user = platform->LocalUserAsSocialNetwork();
  // An empty list does not tell whether friends were ever asked for; FriendsLoaded does. It is
  // false here and becomes true even when the answer holds no friends.
  EXPECT_FALSE(user.FriendsLoaded());
  EXPECT_THAT(user.GetFriends(), IsEmpty());

  std::vector<bool> answers;
  platform->LoadFriends(user, [&](bool success) { answers.push_back(success); });
  EXPECT_THAT(answers, IsEmpty());
  Step();
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_EQ(Sdk().Calls().Last("SocialLogin.Graph")->args.at(0), "/me/friends");
  EXPECT_THAT(Names(user.GetFriends()), ElementsAre("20:Bo", "30:Cy"));
  ASSERT_EQ(user.friends().size(), 2u);
  for (const auto& profile : user.GetFriends()) {
    EXPECT_TRUE(profile->isFriend());
    EXPECT_EQ(profile->state(), platform::UserState::Offline);
    EXPECT_EQ(profile->socialPlatform(), platform);
    // Loading friends brings only ids and names. A picture stays null until FetchImage is called
    // on that profile.
    EXPECT_EQ(profile->image(), nullptr);
  }
  EXPECT_FALSE(user.isFriend()) << "the player is not their own friend";
}

// A player without friends is a success, unlike an answer with no "data" list at all, which
// reports false.
TEST_F(SocialNetworkPlatformTest, AnEmptyDataListGivesAnEmptyFriendsArrayAndSuccess) {
  ConfigureFriendlySdk();
  Sdk().Config().graph["/me/friends"] = SocialGraphAnswer::Dictionary({{"data", json::array()}});
  auto platform = SignedIn();
  auto& user = platform->LocalUserAsSocialNetwork();
  std::vector<bool> answers;
  user.LoadFriends([&](bool success) { answers.push_back(success); });
  Step();
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_TRUE(user.FriendsLoaded());
  EXPECT_THAT(user.GetFriends(), IsEmpty());
}

TEST_F(SocialNetworkPlatformTest, EntriesThatAreNotObjectsOrHaveNoTextIdAreSkipped) {
  ConfigureFriendlySdk();
  // Of seven entries three survive. The bare string, the null, the entry without an id and the one
  // with the number 22 are dropped; "23" has no name and "24" has a number for one, so both get an
  // empty name. One bad entry does not fail the whole load.
  Sdk().Config().graph["/me/friends"] = SocialGraphAnswer::Dictionary(
      {{"data", json::array({"21", nullptr, {{"name", "NoId"}}, {{"id", 22}, {"name", "NumberId"}},
                             {{"id", "23"}}, {{"id", "24"}, {"name", 7}}, {{"id", "25"}, {"name", "Di"}}})}});
  auto platform = SignedIn();
  auto& user = platform->LocalUserAsSocialNetwork();
  bool result = false;
  user.LoadFriends([&](bool success) { result = success; });
  Step();
  EXPECT_TRUE(result);
  EXPECT_THAT(Names(user.GetFriends()), ElementsAre("23:", "24:", "25:Di"));
}

// The new list replaces the old one only when the answer holds a "data" array. Every other form,
// including an object or the text "[]" under "data", leaves the loaded friends in place.
TEST_F(SocialNetworkPlatformTest, AFailedFriendsAnswerReportsFalseAndKeepsTheFriendsThereWere) {
  const std::vector<std::pair<std::string, SocialGraphAnswer>> answers{
      {"error", SocialGraphAnswer::Error("Graph down")},
      {"cancelled", SocialGraphAnswer::Cancelled()},
      {"no data", SocialGraphAnswer::Dictionary({{"paging", json::object()}})},
      {"data not a list", SocialGraphAnswer::Dictionary({{"data", {{"id", "40"}}}})},
      {"data a text", SocialGraphAnswer::Dictionary({{"data", "[]"}})},
      {"a picture", SocialGraphAnswer::Picture(std::make_shared<platform::Texture2D>(1, 1))},
  };
  for (const auto& [label, answer] : answers) {
    SCOPED_TRACE(label);
    Restart();
    ConfigureFriendlySdk();
    auto platform = SignedIn();
    auto& user = platform->LocalUserAsSocialNetwork();
    user.LoadFriends([](bool) {});
    Step();
    // Taken as a copy, so that it still holds the old list after the second load.
    const auto before = user.GetFriends();
    ASSERT_EQ(before.size(), 2u);

    Sdk().Config().graph["/me/friends"] = answer;
    std::vector<bool> results;
    user.LoadFriends([&](bool success) { results.push_back(success); });
    Step();
    EXPECT_THAT(results, ElementsAre(false));
    // The elements are shared pointers, so this compares identity: the very same profile objects
    // must remain, not new ones with equal values. Pictures already fetched stay with them.
    EXPECT_EQ(user.GetFriends(), before);
  }
}

TEST_F(SocialNetworkPlatformTest, APictureIsFetchedForTheProfileAndAMissKeepsTheOldOne) {
  ConfigureFriendlySdk();
  auto picture = std::make_shared<platform::Texture2D>(4, 2);
  Sdk().Config().graph["/20/picture"] = SocialGraphAnswer::Picture(picture);
  auto platform = SignedIn();
  auto& user = platform->LocalUserAsSocialNetwork();
  user.LoadFriends([](bool) {});
  Step();
  // GetFriends hands out the general profile interface, while FetchImage and HasImage are called
  // on the network's own profile type, hence the cast.
  auto bo = std::dynamic_pointer_cast<SocialNetworkUserProfile>(user.GetFriends().at(0));
  ASSERT_NE(bo, nullptr);
  EXPECT_FALSE(bo->HasImage());

  std::vector<bool> results;
  bo->FetchImage([&](bool arrived) { results.push_back(arrived); });
  EXPECT_EQ(Sdk().Calls().Last("SocialLogin.Graph")->args.at(0), "/20/picture");
  Step();
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_EQ(bo->image(), picture);
  EXPECT_TRUE(bo->HasImage());

  // An answer without a picture, an error and a cancellation each report false, but none clears
  // the picture fetched earlier. The result therefore describes this fetch and not whether the
  // profile has an image.
  for (const auto& miss : {SocialGraphAnswer::Dictionary({{"url", "x"}}), SocialGraphAnswer::Error("No picture"),
                           SocialGraphAnswer::Cancelled()}) {
    Sdk().Config().graph["/20/picture"] = miss;
    bo->FetchImage([&](bool arrived) { results.push_back(arrived); });
    Step();
  }
  EXPECT_THAT(results, ElementsAre(true, false, false, false));
  EXPECT_EQ(bo->image(), picture);
}

// The id becomes part of the request path, as in "/20/picture". A slash, dots, a question mark or
// a percent sign could turn it into a different request, so such ids are refused before anything
// is sent.
TEST_F(SocialNetworkPlatformTest, APictureIsAskedOnlyForAnIdOfLettersDigitsUnderscoresAndDashes) {
  ConfigureFriendlySdk();
  auto platform = MakePlatform();
  // Clears the calls made during creation, so that the zero count below speaks only of the bad
  // ids.
  Sdk().Calls().Clear();
  for (const std::string& badId : {std::string(), std::string("../me"), std::string("20/friends"),
                                   std::string("20?fields=email"), std::string("a b"), std::string("20\n"),
                                   std::string("%2e%2e"), std::string("\xc3\xa9")}) {
    SCOPED_TRACE(badId);
    SocialNetworkUserProfile profile(*platform);
    profile.SetId(badId);
    std::vector<bool> results;
    profile.FetchImage([&](bool arrived) { results.push_back(arrived); });
    // Checked without a pump in between: the refusal comes back inside FetchImage itself, unlike a
    // real answer.
    EXPECT_THAT(results, ElementsAre(false));
  }
  Step();
  EXPECT_EQ(Sdk().Calls().Count("SocialLogin.Graph"), 0u);

  SocialNetworkUserProfile good(*platform);
  // One id with upper and lower case, a digit, an underscore and a dash, so each permitted kind of
  // character is covered at once.
  good.SetId("Ab_9-z");
  good.FetchImage([](bool) {});
  EXPECT_EQ(Sdk().Calls().Last("SocialLogin.Graph")->args.at(0), "/Ab_9-z/picture");
  Step();
}

// Creation leaves the options unset. Switching off afterwards does not return to that state: it
// sends a second call with an empty list and no numbers, which replaces the "LDU" option.
TEST_F(SocialNetworkPlatformTest, DoNotSellSwitchesLimitedDataUseOnAndOffAgain) {
  ConfigureFriendlySdk();
  auto platform = MakePlatform();
  EXPECT_FALSE(Sdk().DataProcessingOptions().has_value());
  platform->UpdateCcpa(true);
  EXPECT_EQ(Sdk().DataProcessingOptions(), (platform::SocialDataProcessingOptions{{"LDU"}, 0, 0}));
  platform->UpdateCcpa(false);
  EXPECT_EQ(Sdk().DataProcessingOptions(), (platform::SocialDataProcessingOptions{{}, std::nullopt, std::nullopt}));
  EXPECT_THAT(Sdk().Calls().Find("SocialLogin.SetDataProcessingOptions").at(1).args, IsEmpty());
}

// Walks through the failures that write to the log, with an access token and ids in play, and then
// searches every entry for them. A new log line that prints a request path, a raw answer or an id
// makes this fail.
TEST_F(SocialNetworkPlatformTest, TheTokenGoesToItsCallerOnlyAndNeitherTokenNorIdsReachTheLog) {
  ConfigureFriendlySdk();
  Sdk().Config().accessToken = "tok-SECRET-123";
  // The error text itself contains the friend's id, so passing it on to the log unchanged would
  // reveal the id.
  Sdk().Config().graph["/20/picture"] = SocialGraphAnswer::Error("gone 20");
  // Only the first login is scripted to fail; the second sign-in below finds the script empty and
  // succeeds.
  Sdk().Config().loginScript.push_back(SocialLoginOutcome::Failure("declined"));
  auto platform = MakePlatform();
  EXPECT_EQ(platform->AccessToken(), "");
  platform->LocalUser()->Authenticate([](bool) {});  // declined: warns
  Step();
  platform->LocalUser()->Authenticate([](bool) {});
  Step(2);
  EXPECT_EQ(platform->AccessToken(), "tok-SECRET-123");
  auto& user = platform->LocalUserAsSocialNetwork();
  user.LoadFriends([](bool) {});
  Step();
  std::dynamic_pointer_cast<SocialNetworkUserProfile>(user.GetFriends().at(0))->FetchImage([](bool) {});
  // From here on the answers are malformed: a friend and then the player with numeric ids. They
  // exercise the paths that reject data, where it is tempting to log the offending value.
  Sdk().Config().graph["/me/friends"] = SocialGraphAnswer::Dictionary({{"data", json::array({{{"id", 9}}})}});
  user.LoadFriends([](bool) {});
  Sdk().Config().graph["/me"] = SocialGraphAnswer::Dictionary({{"id", 10}});
  user.Authenticate([](bool) {});
  Step(3);

  ASSERT_GT(Log().Entries().size(), 0u) << "the failures above are logged";
  for (const auto& entry : Log().Entries()) {
    EXPECT_EQ(entry.text.find("SECRET"), std::string::npos) << entry.text;
    // This is a plain substring search, so an unrelated number such as 120 in a log text would
    // also match "20".
    for (const char* userId : {"10", "20", "30"}) EXPECT_EQ(entry.text.find(userId), std::string::npos) << entry.text;
  }
}

TEST_F(SocialNetworkPlatformTest, ScoresAndAchievementsAreNotSupportedAndUnderageAndInviteNotImplemented) {
  ConfigureFriendlySdk();
  auto platform = MakePlatform();
  EXPECT_FALSE(platform->HasScoreImplementation());
  EXPECT_TRUE(platform->CanPubliclyPost());
  platform::Leaderboard board;
  EXPECT_THROW_KIND_MSG(platform->CreateAchievement(), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->CreateLeaderboard(), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->GetLoading(board), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->LoadAchievementDescriptions({}), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->LoadAchievements({}), NotSupportedException, kNotSupported);
  // LoadScores is overloaded, so the empty callbacks need explicit types to select each version.
  // They are never called, because the method throws first.
  EXPECT_THROW_KIND_MSG(platform->LoadScores(board, std::function<void(bool)>()), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->LoadScores("board", std::function<void(SocialPlatform::ScoreList)>()),
                        NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->LoadUsers({"1"}, {}), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->ReportProgress("a", 50.0, {}), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->ReportScore(5, "board", {}), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->ShowAchievementsUI(), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->ShowLeaderboardUI(), NotSupportedException, kNotSupported);
  EXPECT_THROW_KIND_MSG(platform->LocalUser()->underage(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(platform->LocalUser()->Invite(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(SocialNetworkUserProfile(*platform).Invite(), NotImplementedException, kNotImplemented);
}

// No SDK is configured and no other platform object is involved: a default-constructed instance
// refuses every call here, even reading localUser. The scripted platform only supplies a user to
// pass as an argument.
TEST_F(SocialNetworkPlatformTest, TheEngineInterfaceOverTheNetworkImplementsNothing) {
  SocialNetworkDerivedPlatform derived;
  platform::ScriptedSocialPlatform other;
  platform::Leaderboard board;
  EXPECT_THROW_KIND_MSG(derived.localUser(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.Authenticate(other.localUser(), std::function<void(bool)>()), NotImplementedException,
                        kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.Authenticate(other.localUser(), std::function<void(bool, const std::string&)>()),
                        NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadFriends(other.localUser(), {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadUsers({}, {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.ReportProgress("a", 1.0, {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.ReportScore(1, "b", {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadAchievementDescriptions({}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadAchievements({}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.CreateAchievement(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.CreateLeaderboard(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadScores("b", {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.LoadScores(board, {}), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.GetLoading(board), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.ShowAchievementsUI(), NotImplementedException, kNotImplemented);
  EXPECT_THROW_KIND_MSG(derived.ShowLeaderboardUI(), NotImplementedException, kNotImplemented);
}

// Callbacks must not run once their platform is destroyed, even while someone still holds its
// user. The user kept here must also not keep the platform alive, or both callbacks would run.
TEST_F(SocialNetworkPlatformTest, AnswersForAPlatformThatIsGoneAreDropped) {
  ConfigureFriendlySdk();
  auto platform = MakePlatform();
  auto user = platform->LocalUser();
  int calls = 0;
  platform->Authenticate(*user, [&](bool) { ++calls; });
  user->LoadFriends([&](bool) { ++calls; });
  platform.reset();
  Step(3);
  EXPECT_EQ(calls, 0);
  // Nothing is left waiting: the answers were delivered and ignored, not held back.
  EXPECT_EQ(Sdk().PendingAnswers(), 0u);
}

// The platform's category is looked up by its literal text, so renaming it breaks this test, while
// the profile's category follows its constant.
TEST_F(SocialNetworkPlatformTest, TheCategoriesOfThePlatformAndItsProfilesAreKnown) {
  const auto categories = framework::DebugLogging::Categories();
  EXPECT_TRUE(categories.count("Tarvolin.SocialNetworkPlatform"));
  EXPECT_TRUE(categories.count(SocialNetworkUserProfile::logCategory));
}

}  // namespace
}  // namespace tv::online::testing
