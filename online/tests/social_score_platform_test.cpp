// A score platform over a scripted engine social platform: every operation
// reaches the engine platform unchanged, and its local user and profiles read
// the engine's users.
#include <memory>
#include <string>
#include <vector>

#include "online/social/social_network_platform.hpp"
#include "online/social/social_score_platform.hpp"
#include "online/tests/social_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::online::testing {
namespace {

using platform::ScriptedSocialPlatform;

// A distinct type lets a test prove with dynamic_cast that a loaded user was wrapped by
// CastLoadedUsers and is not the engine's own profile.
class ScoreProfile final : public TarvolinScorePlatformUserProfile {
 public:
  ScoreProfile(SocialPlatform& platform, std::shared_ptr<platform::IUserProfile> engineProfile)
      : TarvolinScorePlatformUserProfile(platform, std::move(engineProfile)) {}
  void Invite() override {}
  void FetchImage(std::function<void(bool)> complete) override { complete(HasImage()); }
};

class ScoreLocalUser final : public TarvolinScorePlatformLocalUser {
 public:
  ScoreLocalUser(SocialPlatform& platform, std::shared_ptr<platform::ILocalUser> engineLocalUser)
      : TarvolinScorePlatformLocalUser(platform, std::move(engineLocalUser)) {}
  void Invite() override {}
  void FetchImage(std::function<void(bool)> complete) override { complete(false); }
  // Counts runs of CastAndGetFriends, so a test can show that a failed load, or a plain read of
  // the friends, does not wrap them again.
  int casts = 0;

 protected:
  std::vector<std::shared_ptr<ITarvolinUserProfile>> CastAndGetFriends(
      const std::vector<std::shared_ptr<platform::IUserProfile>>& commonUserProfiles) override {
    ++casts;
    std::vector<std::shared_ptr<ITarvolinUserProfile>> cast;
    // The user's own platform is passed on to each wrapper, so a friend belongs to the same
    // platform as the user it was loaded for.
    auto owner = socialPlatform();
    for (const auto& profile : commonUserProfiles) cast.push_back(std::make_shared<ScoreProfile>(*owner, profile));
    return cast;
  }
};

class ScorePlatform final : public SocialScorePlatform {
 public:
  // Shared by the engine's users so the local user can wrap the engine's own.
  std::shared_ptr<ScriptedSocialPlatform> engine = std::make_shared<ScriptedSocialPlatform>();
  // Raised each time the base class asks for the engine platform; a value above 1 would mean the
  // base does not keep what it was given.
  int supplied = 0;

  bool HasScoreImplementation() const override { return true; }
  bool CanPubliclyPost() const override { return false; }
  void UpdateCcpa(bool) override {}

 protected:
  // The aliasing form of shared_ptr shares ownership of the engine while pointing at its user, so
  // the wrapper keeps the whole scripted platform alive and never deletes the user by itself. It
  // uses the engine member directly, not GetInstanceOfEngineDerivedSocialPlatform, which leaves
  // supplied at 0 until a test makes a real request.
  void InitialiseSocialPlatform() override {
    localUser = std::make_shared<ScoreLocalUser>(
        *this, std::shared_ptr<platform::ILocalUser>(engine, &engine->scriptedLocalUser()));
  }
  platform::ISocialPlatform& GetInstanceOfEngineDerivedSocialPlatform() override {
    ++supplied;
    return *engine;
  }
  // Wraps the users in the order received and answers before returning, so tests can check the
  // result straight after LoadUsers.
  void CastLoadedUsers(const std::vector<std::shared_ptr<platform::IUserProfile>>& loadedUsers,
                       std::function<void(UserList)> callback) override {
    UserList cast;
    for (const auto& profile : loadedUsers) cast.push_back(std::make_shared<ScoreProfile>(*this, profile));
    callback(std::move(cast));
  }
};

class SocialScorePlatformTest : public SocialTest {
 protected:
  // platform_ must stay declared before engine_: members are initialised in declaration order, and
  // engine_ is bound through platform_.
  SocialScorePlatformTest() : platform_(SocialPlatform::Create<ScorePlatform>()), engine_(*platform_->engine) {}

  // The cast is to a reference, so a local user of another type throws std::bad_cast and fails the
  // test instead of giving a null to check for.
  ScoreLocalUser& User() { return dynamic_cast<ScoreLocalUser&>(*platform_->LocalUser()); }
  std::vector<std::string> EngineCalls() { return engine_.Calls().Names(); }

  std::shared_ptr<ScorePlatform> platform_;
  ScriptedSocialPlatform& engine_;
};

// Creating the platform leaves supplied at 0, the first access raises it to 1, and the later
// leaderboard call must reuse the same engine platform.
TEST_F(SocialScorePlatformTest, TheEnginePlatformIsAskedForOnceOnFirstUse) {
  EXPECT_EQ(platform_->supplied, 0);
  EXPECT_EQ(&platform_->EngineDerivedSocialPlatform(), &engine_);
  platform_->ShowLeaderboardUI();
  EXPECT_EQ(platform_->supplied, 1);
}

TEST_F(SocialScorePlatformTest, EveryOperationIsPassedThroughWithItsResults) {
  auto description = std::make_shared<platform::AchievementDescription>("a1", "First steps", 10);
  auto achievement = std::make_shared<platform::Achievement>();
  auto score = std::make_shared<platform::Score>("board", 42, "local-1", 1);
  engine_.script.descriptions = {description};
  engine_.script.achievements = {achievement};
  engine_.script.scores["board"] = {score};
  // With reports scripted to fail, a platform that answered true by itself instead of passing on
  // the engine's result would be caught.
  engine_.script.reportsSucceed = false;

  SocialPlatform::DescriptionList descriptions;
  platform_->LoadAchievementDescriptions([&](SocialPlatform::DescriptionList loaded) { descriptions = loaded; });
  EXPECT_THAT(descriptions, ElementsAre(description));
  SocialPlatform::AchievementList achievements;
  platform_->LoadAchievements([&](SocialPlatform::AchievementList loaded) { achievements = loaded; });
  EXPECT_THAT(achievements, ElementsAre(achievement));
  SocialPlatform::ScoreList scores;
  platform_->LoadScores("board", [&](SocialPlatform::ScoreList loaded) { scores = loaded; });
  EXPECT_THAT(scores, ElementsAre(score));

  std::vector<bool> reports;
  platform_->ReportProgress("a1", 62.5, [&](bool ok) { reports.push_back(ok); });
  // The score is larger than a 32-bit integer can hold (2147483647), so narrowing on the way would
  // show in the recorded argument checked at the end.
  platform_->ReportScore(9000000000LL, "board", [&](bool ok) { reports.push_back(ok); });
  EXPECT_THAT(reports, ElementsAre(false, false)) << "the engine's answers come back unchanged";

  auto created = platform_->CreateAchievement();
  EXPECT_NE(dynamic_cast<platform::Achievement*>(created.get()), nullptr);
  auto board = platform_->CreateLeaderboard();
  // The scripted scores are keyed by board name, so the board needs its id before it is loaded.
  board->set_id("board");
  EXPECT_FALSE(platform_->GetLoading(*board));
  bool loaded = false;
  platform_->LoadScores(*board, [&](bool ok) { loaded = ok; });
  EXPECT_TRUE(loaded);
  EXPECT_THAT(board->scores(), ElementsAre(score));
  platform_->ShowAchievementsUI();
  platform_->ShowLeaderboardUI();

  // ElementsAre checks order and length as well as names, so an extra, missing or repeated engine
  // call fails here. The two LoadScores overloads are told apart by their recorded names.
  EXPECT_THAT(EngineCalls(), ElementsAre("Social.LoadAchievementDescriptions", "Social.LoadAchievements",
                                         "Social.LoadScores", "Social.ReportProgress", "Social.ReportScore",
                                         "Social.CreateAchievement", "Social.CreateLeaderboard", "Social.GetLoading",
                                         "Social.LoadScoresOfBoard", "Social.ShowAchievementsUI",
                                         "Social.ShowLeaderboardUI"));
  EXPECT_EQ(engine_.Calls().Find("Social.ReportProgress").at(0).args, (std::vector<std::string>{"a1", "62.5"}));
  EXPECT_EQ(engine_.Calls().Find("Social.ReportScore").at(0).args, (std::vector<std::string>{"9000000000", "board"}));
}

// Only the wrapper made by this platform family is accepted. A bare engine user and a user from
// the network platform must both fail the cast.
TEST_F(SocialScorePlatformTest, SignInNeedsTheScorePlatformsOwnKindOfLocalUser) {
  std::vector<bool> results;
  platform_->Authenticate(User(), [&](bool ok) { results.push_back(ok); });
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_TRUE(User().authenticated());
  EXPECT_EQ(engine_.Calls().Find("Social.Authenticate").at(0).args, (std::vector<std::string>{"local-1"}));

  platform::ScriptedSocialPlatform other;
  EXPECT_THROW_KIND_MSG(platform_->Authenticate(other.localUser(), [](bool) {}), InvalidCastException,
                        "Specified cast is not valid.");
  Sdk().Configure(StartedSdk());
  auto network = SocialPlatform::Create<SocialNetworkPlatform>();
  EXPECT_THROW_KIND_MSG(platform_->Authenticate(*network->LocalUser(), [](bool) {}), InvalidCastException,
                        "Specified cast is not valid.");
  // The count is still 1 from the first sign-in, which shows that both refused users were rejected
  // before the engine was called.
  EXPECT_EQ(engine_.Calls().Count("Social.Authenticate"), 1u);
}

// The user passed in does not choose whose friends are loaded. A user of another platform is
// given, yet the request names the engine's own user and the friend lands on that user.
TEST_F(SocialScorePlatformTest, FriendsAreTheEnginePlatformsOwnUsersWhoeverIsAsked) {
  engine_.script.friends = {std::make_shared<platform::UserProfile>("Bo", "20", true)};
  platform::ScriptedSocialPlatform other;
  bool result = false;
  platform_->LoadFriends(other.localUser(), [&](bool ok) { result = ok; });
  EXPECT_TRUE(result);
  EXPECT_EQ(engine_.Calls().Find("Social.LoadFriends").at(0).args, (std::vector<std::string>{"local-1"}));
  EXPECT_EQ(engine_.scriptedLocalUser().friends().size(), 1u);
}

// Only id 20 is scripted, so asking for 20 and 99 yields one profile, while the recorded request
// must still carry both ids. The wrapper has to hold the very same engine profile, not a copy, and
// report this platform as its owner.
TEST_F(SocialScorePlatformTest, LoadedUsersGoThroughTheSubclassesCast) {
  auto bo = std::make_shared<platform::UserProfile>("Bo", "20", true, platform::UserState::Playing);
  engine_.script.users["20"] = bo;
  SocialPlatform::UserList users;
  platform_->LoadUsers({"20", "99"}, [&](SocialPlatform::UserList loaded) { users = loaded; });
  ASSERT_EQ(users.size(), 1u);
  auto* profile = dynamic_cast<ScoreProfile*>(users[0].get());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->EngineDerivedUserProfile(), bo);
  EXPECT_EQ(profile->userName(), "Bo");
  EXPECT_EQ(profile->id(), "20");
  EXPECT_TRUE(profile->isFriend());
  EXPECT_EQ(profile->state(), platform::UserState::Playing);
  EXPECT_FALSE(profile->HasImage());
  EXPECT_EQ(profile->socialPlatform(), platform_);
  EXPECT_EQ(engine_.Calls().Find("Social.LoadUsers").at(0).args, (std::vector<std::string>{"20", "99"}));
}

// The score is fetched by loading a leaderboard, as the recorded call shows. The first query
// succeeds and adds one score; after scoresSucceed is cleared, the second runs the failure
// callback.
TEST_F(SocialScorePlatformTest, QueryPlayerHighScoreGivesTheLocalUsersScoreOrRunsTheFailure) {
  auto mine = std::make_shared<platform::Score>("weekly", 77, "local-1", 3);
  engine_.script.localUserScores["weekly"] = mine;
  std::vector<std::shared_ptr<platform::IScore>> got;
  int failures = 0;
  platform_->QueryPlayerHighScore("weekly", [&](std::shared_ptr<platform::IScore> s) { got.push_back(s); },
                                  [&] { ++failures; });
  EXPECT_THAT(got, ElementsAre(mine));
  EXPECT_EQ(engine_.Calls().Find("Social.LoadScoresOfBoard").at(0).args, (std::vector<std::string>{"weekly"}));

  engine_.script.scoresSucceed = false;
  platform_->QueryPlayerHighScore("weekly", [&](std::shared_ptr<platform::IScore> s) { got.push_back(s); },
                                  [&] { ++failures; });
  // The failure callback may be left out: this query fails quietly, so failures stays at 1 and got
  // keeps its single score.
  platform_->QueryPlayerHighScore("weekly", [&](std::shared_ptr<platform::IScore> s) { got.push_back(s); });
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(got.size(), 1u);
  // The score callback is required, and an empty one throws instead of being ignored.
  EXPECT_THROW_KIND_MSG(platform_->QueryPlayerHighScore("weekly", {}), ArgumentNullException,
                        "Value cannot be null. (Parameter 'onGetScore')");
}

TEST_F(SocialScorePlatformTest, TheLocalUserReadsTheEngineUserAndKeepsFriendsOnlyOnSuccess) {
  ScoreLocalUser& user = User();
  EXPECT_EQ(user.userName(), "Local");
  EXPECT_EQ(user.id(), "local-1");
  EXPECT_FALSE(user.authenticated());
  EXPECT_FALSE(user.underage());
  // The script changes after the user was created and first read, so the second read shows that
  // the wrapper asks the engine user each time and keeps no copy of the flag.
  engine_.script.underage = true;
  EXPECT_TRUE(user.underage());

  std::vector<std::pair<bool, std::string>> signIns;
  user.Authenticate([&](bool ok, const std::string& message) { signIns.emplace_back(ok, message); });
  // The second sign-in fails and is reported as false, but the user stays authenticated from the
  // first one.
  engine_.script.authenticateSucceeds = false;
  user.Authenticate([&](bool ok, const std::string& message) { signIns.emplace_back(ok, message); });
  EXPECT_THAT(signIns, ElementsAre(std::pair<bool, std::string>{true, ""}, std::pair<bool, std::string>{false, ""}));
  EXPECT_TRUE(user.authenticated());

  engine_.script.friends = {std::make_shared<platform::UserProfile>("Bo", "20", true),
                            std::make_shared<platform::UserProfile>("Cy", "30", true)};
  std::vector<bool> loads;
  user.LoadFriends([&](bool ok) {
    loads.push_back(ok);
    EXPECT_EQ(user.GetFriends().size(), 2u) << "the friends are kept before the callback runs";
  });
  EXPECT_EQ(user.casts, 1);
  EXPECT_EQ(user.friends().size(), 2u);
  // A copy of the list of shared pointers. The later comparison is by pointer, so it passes only
  // if the same wrapper objects are still held.
  const auto kept = user.GetFriends();

  // A failed load must reach the callback with false without casting again or replacing the
  // friends kept earlier.
  engine_.script.friendsSucceed = false;
  user.LoadFriends([&](bool ok) { loads.push_back(ok); });
  EXPECT_THAT(loads, ElementsAre(true, false));
  EXPECT_EQ(user.casts, 1);
  EXPECT_EQ(user.GetFriends(), kept);
}

}  // namespace
}  // namespace tv::online::testing
