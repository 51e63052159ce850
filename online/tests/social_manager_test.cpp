// The social manager: its platforms from the registry of kinds, made once in
// order and initialised after construction; the do-not-sell flag to all of
// them; loading and merging friends; and the look-ups.
#include <memory>
#include <string>
#include <vector>

#include "online/social/social_manager.hpp"
#include "online/social/social_network_platform.hpp"
#include "online/tests/social_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::online::testing {
namespace {

// The journal is shared by all platforms of a test because they are made by the manager, where a
// test cannot hand them a list. It outlives each test, so the fixture has to clear it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A platform that notes what reaches it and answers friend loads when told.
class NotingPlatform : public SocialPlatform {
 public:
  // The user reads its label and sign-in state from the platform at each call, so a test can
  // change them after initialisation. It holds a plain reference, and the platform owns the user
  // through localUser, so the user must not be used after its platform is gone.
  class User final : public TarvolinUserProfile, public virtual ITarvolinLocalUser {
   public:
    explicit User(NotingPlatform& platform) : TarvolinUserProfile(platform), owner_(platform) {}
    void Invite() override {}
    std::string id() const override { return owner_.label; }
    std::shared_ptr<platform::Texture2D> image() const override { return {}; }
    bool HasImage() const override { return false; }
    void FetchImage(std::function<void(bool)> complete) override { complete(false); }
    bool isFriend() const override { return false; }
    platform::UserState state() const override { return platform::UserState::Online; }
    std::string userName() const override { return owner_.label; }
    std::shared_ptr<SocialPlatform> socialPlatform() const override { return TarvolinUserProfile::socialPlatform(); }
    void Authenticate(std::function<void(bool)> callback) override { callback(true); }
    void Authenticate(std::function<void(bool, const std::string&)> callback) override { callback(true, ""); }
    void LoadFriends(std::function<void(bool)> callback) override {
      Journal().push_back(owner_.label + " loads friends");
      // The callback is parked here instead of being answered, which lets a test choose when and
      // in which order platforms finish. Only one fits: a second load replaces the first.
      owner_.pendingLoad = std::move(callback);
    }
    // This stays empty on purpose. Friends that turn up in the manager's merged list must have
    // come through GetFriends().
    std::vector<std::shared_ptr<platform::IUserProfile>> friends() const override { return {}; }
    bool authenticated() const override { return owner_.signedIn; }
    bool underage() const override { return false; }
    std::vector<std::shared_ptr<ITarvolinUserProfile>> GetFriends() const override { return loaded; }

    std::vector<std::shared_ptr<ITarvolinUserProfile>> loaded;

   private:
    NotingPlatform& owner_;
  };

  // The note is written before the body of a derived constructor runs, so it carries the name
  // passed to this constructor even if a subclass changes the label afterwards.
  explicit NotingPlatform(std::string name) : label(std::move(name)) { Journal().push_back("construct " + label); }

  // Answers the pending friend load with these friends (on success).
  void AnswerFriends(bool success, std::vector<std::string> names) {
    // Needs an initialised platform with a pending load. Calling an empty std::function would
    // throw std::bad_function_call.
    auto& user = dynamic_cast<User&>(*localUser);
    // A failed answer leaves the list as it was, so names are ignored in that case.
    if (success) {
      user.loaded.clear();
      for (const auto& name : names) {
        auto profile = std::make_shared<SocialNetworkUserProfile>(*this);
        profile->SetId(name);
        user.loaded.push_back(profile);
      }
    }
    // The list is filled before the callback runs, because the manager may read it from inside.
    // Moving the callback out first leaves pendingLoad free, so a load started during the call is
    // not overwritten.
    auto callback = std::move(pendingLoad);
    callback(success);
  }

  bool HasScoreImplementation() const override { return false; }
  bool CanPubliclyPost() const override { return false; }
  void Authenticate(platform::ILocalUser&, std::function<void(bool)> callback) override { callback(true); }
  std::shared_ptr<platform::IAchievement> CreateAchievement() override { return {}; }
  std::shared_ptr<platform::ILeaderboard> CreateLeaderboard() override { return {}; }
  bool GetLoading(const platform::ILeaderboard&) override { return false; }
  void LoadAchievementDescriptions(std::function<void(DescriptionList)>) override {}
  void LoadAchievements(std::function<void(AchievementList)>) override {}
  void LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) override {
    // This leads to the user's own LoadFriends, so a load is noted and parked in the same way
    // whichever of the two is called.
    user.LoadFriends(std::move(callback));
  }
  void LoadScores(platform::ILeaderboard&, std::function<void(bool)>) override {}
  void LoadScores(const std::string&, std::function<void(ScoreList)>) override {}
  void LoadUsers(const std::vector<std::string>&, std::function<void(UserList)>) override {}
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ReportScore(std::int64_t, const std::string&, std::function<void(bool)>) override {}
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  void UpdateCcpa(bool doNotSell) override { Journal().push_back(label + " ccpa " + (doNotSell ? "true" : "false")); }

  std::string label;
  bool signedIn = false;
  std::function<void(bool)> pendingLoad;

 protected:
  // The local user is made here and not in the constructor. It stays null until the manager
  // initialises the platform, and the label noted is the final one.
  void InitialiseSocialPlatform() override {
    Journal().push_back("initialise " + label);
    localUser = std::make_shared<User>(*this);
  }
};

class First : public NotingPlatform {
 public:
  First() : NotingPlatform("First") {}
};
// Derived from another kind: matching by kind must not confuse the two.
class Second final : public First {
 public:
  // The base constructor has already noted "construct First" when this runs, so only later entries
  // carry the name Second.
  Second() { label = "Second"; }
};
class Third final : public NotingPlatform {
 public:
  Third() : NotingPlatform("Third") {}
};

class SocialManagerTest : public SocialTest {
 protected:
  SocialManagerTest() {
    Journal().clear();
    // The social SDK has to be configured before the manager starts, because the program's own
    // platform is made along with it. A test that needs another state configures it again before
    // StartManager.
    Sdk().Configure(StartedSdk());
  }

  SocialManager& StartManager() {
    SocialManager* manager = nullptr;
    // The manager is acquired inside the initialiser's callback, so that callback must have run by
    // the time StartInitialiser returns; the pointer is dereferenced right after it.
    StartInitialiser([&](SocialTestInitialiser& self) { manager = &self.AcquireManager<SocialManager>(); });
    return *manager;
  }

  // Three test kinds in place of the program's.
  SocialManager& StartWithTestKinds() {
    // The kinds are replaced before the manager starts, since it makes its platforms as it starts
    // and a later change would come too late.
    Override(SocialManager::PlatformKinds(), {SocialPlatformKind::Of<First>(), SocialPlatformKind::Of<Second>(),
                                              SocialPlatformKind::Of<Third>()});
    return StartManager();
  }

  static NotingPlatform& Noting(const std::shared_ptr<SocialPlatform>& platform) {
    // The cast is unchecked, so use this only on managers started with the test kinds.
    return static_cast<NotingPlatform&>(*platform);
  }
};

TEST_F(SocialManagerTest, TheProgramsOnePlatformIsTheSocialNetworkMadeWithTheManager) {
  SocialManager& manager = StartManager();
  ASSERT_EQ(manager.socialPlatforms().size(), 1u);
  auto network = manager.GetMatchingSocialPlatform<SocialNetworkPlatform>();
  ASSERT_NE(network, nullptr);
  // The look-up returns the very object in the list, not a second platform of the same kind.
  EXPECT_EQ(network, manager.socialPlatforms()[0]);
  EXPECT_NE(network->LocalUser(), nullptr) << "initialised right after construction";
  // A look-up by type wants the exact kind, so the base class finds nothing although the one
  // platform derives from it.
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(SocialPlatform)), nullptr);
  EXPECT_FALSE(manager.AllFriendsLoaded());
  EXPECT_EQ(Sdk().Calls().Count("SocialLogin.LogInWithReadPermissions"), 0u) << "the manager signs nobody in";
}

TEST_F(SocialManagerTest, OneUnsignedPlatformCompletesLoadAllFriendsAtOnceWithAnEmptyMerge) {
  SocialManager& manager = StartManager();
  // Before the first load the list is refused with an exception, so that "not loaded yet" cannot
  // be mistaken for "no friends".
  EXPECT_THROW_KIND_MSG(manager.GetAllFriends(), InvalidOperationException, "You must LoadAllFriends before calling this");
  std::vector<bool> results;
  manager.LoadAllFriends([&](bool allSucceeded) { results.push_back(allSucceeded); });
  // No step is needed: with nobody signed in there is nothing to wait for, and the callback runs
  // inside LoadAllFriends. A platform that was skipped does not count as failed, so the flag is
  // true.
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_TRUE(manager.AllFriendsLoaded());
  EXPECT_THAT(manager.GetAllFriends(), IsEmpty());
  EXPECT_EQ(Sdk().Calls().Count("SocialLogin.Graph"), 0u);
}

TEST_F(SocialManagerTest, ASignedInNetworkPlatformLoadsItsFriendsThroughTheGraph) {
  auto config = StartedSdk();
  // Starting logged in makes the platform's user authenticated, so the manager asks it for friends
  // instead of skipping it.
  config.startsLoggedIn = true;
  config.graph["/me/friends"] = platform::SocialGraphAnswer::Dictionary(
      {{"data", nlohmann::json::array({{{"id", "7"}, {"name", "Gil"}}})}});
  // This replaces the configuration set by the fixture, and has to happen before the manager makes
  // its platform.
  Sdk().Configure(config);
  SocialManager& manager = StartManager();
  std::vector<bool> results;
  manager.LoadAllFriends([&](bool allSucceeded) { results.push_back(allSucceeded); });
  // The graph answers in a later frame, so the callback has not run yet and the step below
  // delivers it.
  EXPECT_THAT(results, IsEmpty());
  Step();
  EXPECT_THAT(results, ElementsAre(true));
  ASSERT_EQ(manager.GetAllFriends().size(), 1u);
  EXPECT_EQ(manager.GetAllFriends()[0]->userName(), "Gil");
}

TEST_F(SocialManagerTest, EveryKindIsMadeOnceInDeclarationOrderAndInitialisedRightAfterItsConstruction) {
  SocialManager& manager = StartWithTestKinds();
  // The third entry reads "construct First" because Second derives from First and the base
  // constructor writes the note. The strict alternation shows that each platform is initialised
  // before the next is constructed.
  EXPECT_THAT(Journal(), ElementsAre("construct First", "initialise First", "construct First", "initialise Second",
                                     "construct Third", "initialise Third"));
  ASSERT_EQ(manager.socialPlatforms().size(), 3u);
  EXPECT_EQ(Noting(manager.socialPlatforms()[1]).label, "Second");
  EXPECT_EQ(manager.socialPlatforms()[2]->LocalUser()->userName(), "Third");
}

TEST_F(SocialManagerTest, LookUpsMatchExactKindsAndPredicatesInListOrder) {
  SocialManager& manager = StartWithTestKinds();
  const auto& platforms = manager.socialPlatforms();
  // Second is also a First, yet each type finds only its own platform. Matching by inheritance
  // could not tell the two apart.
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(First)), platforms[0]);
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(Second)), platforms[1]);
  EXPECT_EQ(manager.GetMatchingSocialPlatform<Third>(), platforms[2]);
  // All three platforms derive from NotingPlatform, but none is exactly that type, so the result
  // is null.
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(NotingPlatform)), nullptr);
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(SocialPlatform)), nullptr);
  EXPECT_EQ(manager.GetMatchingSocialPlatform(typeid(SocialNetworkPlatform)), nullptr);

  // A predicate may decide by inheritance where the type look-up does not. dynamic_cast accepts
  // First and Second, so two platforms match and the first in list order is the single answer.
  auto isFirstKind = [](const SocialPlatform& p) { return dynamic_cast<const First*>(&p) != nullptr; };
  EXPECT_THAT(manager.GetMatchingSocialPlatforms(isFirstKind), ElementsAre(platforms[0], platforms[1]));
  EXPECT_EQ(manager.GetFirstMatchingSocialPlatform(isFirstKind), platforms[0]);
  auto none = [](const SocialPlatform&) { return false; };
  EXPECT_THAT(manager.GetMatchingSocialPlatforms(none), IsEmpty());
  EXPECT_EQ(manager.GetFirstMatchingSocialPlatform(none), nullptr);
}

TEST_F(SocialManagerTest, UpdateCcpaReachesEveryPlatformInOrderSignedInOrNot) {
  SocialManager& manager = StartWithTestKinds();
  // Only the middle platform is signed in, so a manager that filtered by sign-in would reach one
  // platform instead of three.
  Noting(manager.socialPlatforms()[1]).signedIn = true;
  // This drops the notes of construction and initialisation, so that the list below holds the flag
  // updates alone.
  Journal().clear();
  manager.UpdateCcpa(true);
  manager.UpdateCcpa(false);
  EXPECT_THAT(Journal(), ElementsAre("First ccpa true", "Second ccpa true", "Third ccpa true", "First ccpa false",
                                     "Second ccpa false", "Third ccpa false"));
}

TEST_F(SocialManagerTest, LoadAllFriendsWaitsForEverySignedInPlatformAndMergesPlatformByPlatform) {
  SocialManager& manager = StartWithTestKinds();
  auto& first = Noting(manager.socialPlatforms()[0]);
  auto& third = Noting(manager.socialPlatforms()[2]);
  first.signedIn = true;
  third.signedIn = true;
  Journal().clear();

  std::vector<bool> results;
  manager.LoadAllFriends([&](bool allSucceeded) { results.push_back(allSucceeded); });
  EXPECT_THAT(Journal(), ElementsAre("First loads friends", "Third loads friends")) << "only signed-in users load";
  // The last platform answers first. The load must stay open, as First is still pending.
  third.AnswerFriends(true, {"t1"});
  EXPECT_THAT(results, IsEmpty());
  EXPECT_FALSE(manager.AllFriendsLoaded());
  first.AnswerFriends(true, {"f1", "f2"});
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_TRUE(manager.AllFriendsLoaded());
  std::vector<std::string> ids;
  for (const auto& profile : manager.GetAllFriends()) ids.push_back(profile->id());
  // The merge follows the order of the platforms and not that of the answers: t1 arrived before f1
  // and f2 but comes after them.
  EXPECT_THAT(ids, ElementsAre("f1", "f2", "t1"));
}

TEST_F(SocialManagerTest, AFailedPlatformClearsTheAllSucceededFlagButTheLoadStillCompletes) {
  SocialManager& manager = StartWithTestKinds();
  auto& second = Noting(manager.socialPlatforms()[1]);
  second.signedIn = true;
  std::vector<bool> results;
  manager.LoadAllFriends([&](bool allSucceeded) { results.push_back(allSucceeded); });
  // Second is the only signed-in platform, so its failure is also the last answer and completes
  // the load at once.
  second.AnswerFriends(false, {});
  EXPECT_THAT(results, ElementsAre(false));
  // Loaded means that every answer is in, not that every answer was good. GetAllFriends()
  // therefore returns an empty list here and does not throw.
  EXPECT_TRUE(manager.AllFriendsLoaded());
  EXPECT_THAT(manager.GetAllFriends(), IsEmpty());
}

TEST_F(SocialManagerTest, LoadAllFriendsWithNoPlatformsNeverCallsBack) {
  // An empty registry gives a manager without platforms. This differs from a platform with nobody
  // signed in, where the callback does run, so a caller cannot count on an answer here.
  Override(SocialManager::PlatformKinds(), {});
  SocialManager& manager = StartManager();
  bool called = false;
  manager.LoadAllFriends([&](bool) { called = true; });
  Step();
  EXPECT_FALSE(called);
  EXPECT_FALSE(manager.AllFriendsLoaded());
}

TEST_F(SocialManagerTest, AnAnswerThatFindsTheManagerGoneTellsNobody) {
  SocialManager& manager = StartWithTestKinds();
  // This extra reference keeps the platform, and with it the parked callback, alive after the
  // manager has been destroyed.
  auto kept = manager.socialPlatforms()[0];
  Noting(kept).signedIn = true;
  bool called = false;
  manager.LoadAllFriends([&](bool) { called = true; });
  // Destroying the scene object takes the manager with it, and the step lets the destruction take
  // effect before the answer comes.
  platform::Destroy(&manager.sceneObject());
  Step();
  // The parked callback still runs at this point. It has to notice by itself that its manager is
  // gone and must not pass the result on to the caller.
  Noting(kept).AnswerFriends(true, {"late"});
  EXPECT_FALSE(called);
}

TEST_F(SocialManagerTest, TheAuthenticationNotificationCarriesItsPlatformAndFlag) {
  // Create makes a platform without any manager, which is enough here because the notification
  // only carries the pointer and the flag.
  auto platform = SocialPlatform::Create<Third>();
  NotificationAuthenticatedSocialPlatform notification(platform, true);
  EXPECT_EQ(notification.SocialPlatform, platform);
  EXPECT_TRUE(notification.AuthenticationSuccess);
  EXPECT_EQ(notification.GetType().name, "NotificationAuthenticatedSocialPlatform");
  // A notification made without arguments reports no success, so a flag left unset cannot read as
  // a completed sign-in.
  EXPECT_FALSE(NotificationAuthenticatedSocialPlatform().AuthenticationSuccess);
}

}  // namespace
}  // namespace tv::online::testing
