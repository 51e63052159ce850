// The social network, through the social-login SDK: sign-in with read
// permissions, the player's id and name and friends through the graph,
// profile pictures, deferred app links once the SDK has started, and limited
// data use for the do-not-sell flag. It has no achievements or leaderboards.
//
// The SDK's answers run the callbacks directly, where the SDK delivers them
// (the main thread's platform pump); an answer that arrives after its
// platform or profile is gone is dropped. The access token and user ids are
// never written to the log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/logging/debug_log_type.hpp"
#include "online/social/social_platform.hpp"
#include "online/social/tarvolin_user_profile.hpp"
#include "platform/sdk/social_login_sdk.hpp"

namespace tv::online {

class SocialNetworkPlatform;

class SocialNetworkUserProfile : public TarvolinUserProfile {
  TV_REFLECTABLE(SocialNetworkUserProfile);

 public:
  // The profiles' own log category.
  static std::string logCategory;

  explicit SocialNetworkUserProfile(SocialPlatform& platform) : TarvolinUserProfile(platform) {}

  // Not implemented by this platform.
  void Invite() override;
  std::string id() const override { return cachedId; }
  std::shared_ptr<platform::Texture2D> image() const override { return cachedImage; }
  bool HasImage() const override { return cachedImage != nullptr; }
  // A graph request of "/" + id + "/picture"; `complete` takes whether a
  // picture came (a miss keeps the picture there was). An id of anything but
  // letters, digits, "_" and "-" asks nothing and completes false at once, so
  // an id can never reach another graph path.
  void FetchImage(std::function<void(bool)> complete) override;
  bool isFriend() const override { return cachedIsFriend; }
  platform::UserState state() const override { return platform::UserState::Offline; }
  std::string userName() const override { return cachedUserName; }

  void SetId(std::string userId) { cachedId = std::move(userId); }
  void SetUserName(std::string name) { cachedUserName = std::move(name); }
  void SetAsFriend() { cachedIsFriend = true; }

 protected:
  std::string cachedId;
  std::string cachedUserName;
  bool cachedIsFriend = false;
  std::shared_ptr<platform::Texture2D> cachedImage;
};

class SocialNetworkLocalUser final : public SocialNetworkUserProfile, public virtual ITarvolinLocalUser {
  TV_REFLECTABLE(SocialNetworkLocalUser);

 public:
  explicit SocialNetworkLocalUser(SocialNetworkPlatform& platform);

  // Whether the SDK has a logged-in user.
  bool authenticated() const override;
  std::vector<std::shared_ptr<platform::IUserProfile>> friends() const override;
  // Not implemented by this platform.
  bool underage() const override;
  // Its platform's Authenticate(this, callback).
  void Authenticate(std::function<void(bool)> callback) override;
  // The same, with the message "".
  void Authenticate(std::function<void(bool, const std::string&)> callback) override;
  // A graph request of "/me/friends" (see the .cpp for what an answer must hold).
  void LoadFriends(std::function<void(bool)> callback) override;
  std::vector<std::shared_ptr<ITarvolinUserProfile>> GetFriends() const override;
  // Whether a friends load has succeeded yet.
  bool FriendsLoaded() const { return cachedFriends.has_value(); }

  // Resolve the profile members inherited twice to the social network's.
  void Invite() override { SocialNetworkUserProfile::Invite(); }
  std::string id() const override { return SocialNetworkUserProfile::id(); }
  std::shared_ptr<platform::Texture2D> image() const override { return SocialNetworkUserProfile::image(); }
  bool isFriend() const override { return SocialNetworkUserProfile::isFriend(); }
  platform::UserState state() const override { return SocialNetworkUserProfile::state(); }
  std::string userName() const override { return SocialNetworkUserProfile::userName(); }
  std::shared_ptr<SocialPlatform> socialPlatform() const override { return TarvolinUserProfile::socialPlatform(); }

 private:
  std::optional<std::vector<std::shared_ptr<ITarvolinUserProfile>>> cachedFriends;
};

class SocialNetworkPlatform final : public SocialPlatform, public framework::IDebugLogType {
  TV_REFLECTABLE(SocialNetworkPlatform);

 public:
  SocialNetworkPlatform() = default;

  // The local user as the social network's own; InvalidCastException when the
  // local user is of another kind (or there is none yet).
  SocialNetworkLocalUser& LocalUserAsSocialNetwork() const;

  bool HasScoreImplementation() const override { return false; }
  bool CanPubliclyPost() const override { return true; }
  // The SDK's current access token, for the caller only; it is never logged.
  std::string AccessToken() const;

  // False at once (no login) while the SDK is still starting. Otherwise logs
  // in with "public_profile", "email" and "user_friends"; a valid login calls
  // back true at once and asks for the user's details, which arrive later.
  void Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  // Asks `user` to load its friends.
  void LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  // True: limited data use ("LDU") with country 0 and state 0; false: no options.
  void UpdateCcpa(bool doNotSell) override;

  // Not supported by this platform.
  std::shared_ptr<platform::IAchievement> CreateAchievement() override;
  std::shared_ptr<platform::ILeaderboard> CreateLeaderboard() override;
  bool GetLoading(const platform::ILeaderboard& board) override;
  void LoadAchievementDescriptions(std::function<void(DescriptionList)> callback) override;
  void LoadAchievements(std::function<void(AchievementList)> callback) override;
  void LoadScores(platform::ILeaderboard& board, std::function<void(bool)> callback) override;
  void LoadScores(const std::string& leaderboardID, std::function<void(ScoreList)> callback) override;
  void LoadUsers(const std::vector<std::string>& userIDs, std::function<void(UserList)> callback) override;
  void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) override;
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // The running engine's SDK.
  static platform::SocialLoginSdk& Sdk();

 protected:
  // Makes the local user, asks for its details when the SDK is ready with a
  // logged-in user, and starts the SDK when it has not started.
  void InitialiseSocialPlatform() override;

 private:
  friend class SocialNetworkLocalUser;
  friend class SocialNetworkUserProfile;

  // A graph request of "/me"; a valid answer with a text "id" sets the
  // local user's id and name.
  void RequestLocalUserDetails();
  void Warn(const std::string& message) const;
};

// The engine social-platform interface over the social network: nothing of it
// is implemented, and nothing uses it.
class SocialNetworkDerivedPlatform final : public platform::ISocialPlatform {
 public:
  platform::ILocalUser& localUser() override;
  void LoadUsers(const std::vector<std::string>& userIDs,
                 std::function<void(std::vector<std::shared_ptr<platform::IUserProfile>>)> callback) override;
  void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) override;
  void LoadAchievementDescriptions(
      std::function<void(std::vector<std::shared_ptr<platform::IAchievementDescription>>)> callback) override;
  void LoadAchievements(std::function<void(std::vector<std::shared_ptr<platform::IAchievement>>)> callback) override;
  std::shared_ptr<platform::IAchievement> CreateAchievement() override;
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) override;
  void LoadScores(const std::string& leaderboardID,
                  std::function<void(std::vector<std::shared_ptr<platform::IScore>>)> callback) override;
  std::shared_ptr<platform::ILeaderboard> CreateLeaderboard() override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  void Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  void Authenticate(platform::ILocalUser& user, std::function<void(bool, const std::string&)> callback) override;
  void LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  void LoadScores(platform::ILeaderboard& board, std::function<void(bool)> callback) override;
  bool GetLoading(const platform::ILeaderboard& board) override;
};

}  // namespace tv::online
