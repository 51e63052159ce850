// A social service the game can sign in to: a local user, sign-in, friends,
// users, and the achievement and leaderboard operations of the engine's social
// interface. Platforms are made through Create, which constructs the platform
// and then runs its InitialiseSocialPlatform: a base constructor cannot reach
// the derived class's preparation, so the two steps are kept apart.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/notifications/notification.hpp"
#include "online/social/tarvolin_user_profile_interfaces.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::online {

class SocialPlatform : public std::enable_shared_from_this<SocialPlatform> {
  TV_REFLECTABLE(SocialPlatform);

 public:
  using ScoreList = std::vector<std::shared_ptr<platform::IScore>>;
  using UserList = std::vector<std::shared_ptr<ITarvolinUserProfile>>;
  using AchievementList = std::vector<std::shared_ptr<platform::IAchievement>>;
  using DescriptionList = std::vector<std::shared_ptr<platform::IAchievementDescription>>;

  virtual ~SocialPlatform() = default;
  SocialPlatform(const SocialPlatform&) = delete;
  SocialPlatform& operator=(const SocialPlatform&) = delete;

  // Constructs a T with its parameterless constructor, then initialises it.
  template <class T>
  static std::shared_ptr<T> Create() {
    static_assert(std::is_base_of_v<SocialPlatform, T>);
    auto made = std::make_shared<T>();
    static_cast<SocialPlatform&>(*made).InitialiseSocialPlatform();
    return made;
  }

  // Set by the concrete platform while it initialises; none before.
  const std::shared_ptr<ITarvolinLocalUser>& LocalUser() const { return localUser; }

  virtual bool HasScoreImplementation() const = 0;
  virtual bool CanPubliclyPost() const = 0;
  virtual void Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) = 0;
  virtual std::shared_ptr<platform::IAchievement> CreateAchievement() = 0;
  virtual std::shared_ptr<platform::ILeaderboard> CreateLeaderboard() = 0;
  virtual bool GetLoading(const platform::ILeaderboard& board) = 0;
  virtual void LoadAchievementDescriptions(std::function<void(DescriptionList)> callback) = 0;
  virtual void LoadAchievements(std::function<void(AchievementList)> callback) = 0;
  virtual void LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) = 0;
  virtual void LoadScores(platform::ILeaderboard& board, std::function<void(bool)> callback) = 0;
  virtual void LoadScores(const std::string& leaderboardID, std::function<void(ScoreList)> callback) = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIDs, std::function<void(UserList)> callback) = 0;
  virtual void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void UpdateCcpa(bool doNotSell) = 0;

 protected:
  SocialPlatform() = default;

  // Prepares the platform and its local user; run once, by Create.
  virtual void InitialiseSocialPlatform() = 0;

  std::shared_ptr<ITarvolinLocalUser> localUser;
};

// A platform finished signing in.
class NotificationAuthenticatedSocialPlatform : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationAuthenticatedSocialPlatform);

 public:
  NotificationAuthenticatedSocialPlatform() = default;
  NotificationAuthenticatedSocialPlatform(std::shared_ptr<online::SocialPlatform> platform, bool success)
      : SocialPlatform(std::move(platform)), AuthenticationSuccess(success) {}

  std::shared_ptr<online::SocialPlatform> SocialPlatform;
  bool AuthenticationSuccess = false;
};

}  // namespace tv::online
