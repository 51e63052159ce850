// A platform whose achievements, leaderboards, scores, users and sign-in are
// the engine's social platform's: every operation is handed to it unchanged,
// results and callbacks included. A subclass supplies the engine platform and
// turns engine users into the program's profiles.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/social/social_platform.hpp"

namespace tv::online {

class SocialScorePlatform : public SocialPlatform {
  TV_REFLECTABLE(SocialScorePlatform);

 public:
  // Asked of the subclass on first use and kept.
  platform::ISocialPlatform& EngineDerivedSocialPlatform();

  // InvalidCastException "Specified cast is not valid." unless `user` is a
  // TarvolinScorePlatformLocalUser; signs in its engine local user.
  void Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  std::shared_ptr<platform::IAchievement> CreateAchievement() override;
  std::shared_ptr<platform::ILeaderboard> CreateLeaderboard() override;
  bool GetLoading(const platform::ILeaderboard& board) override;
  void LoadAchievementDescriptions(std::function<void(DescriptionList)> callback) override;
  void LoadAchievements(std::function<void(AchievementList)> callback) override;
  // Loads the friends of the engine platform's own local user; `user` is not used.
  void LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) override;
  void LoadScores(platform::ILeaderboard& board, std::function<void(bool)> callback) override;
  void LoadScores(const std::string& leaderboardID, std::function<void(ScoreList)> callback) override;
  // The engine profiles go through CastLoadedUsers.
  void LoadUsers(const std::vector<std::string>& userIDs, std::function<void(UserList)> callback) override;
  void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) override;
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // Loads the scores of the board with that id; on success `onGetScore` gets
  // the local user's score on it (none when the user has none), on failure
  // `onFailed` runs when given. ArgumentNullException("onGetScore") without
  // `onGetScore`.
  void QueryPlayerHighScore(const std::string& board, std::function<void(std::shared_ptr<platform::IScore>)> onGetScore,
                            std::function<void()> onFailed = {});

 protected:
  SocialScorePlatform() = default;

  virtual platform::ISocialPlatform& GetInstanceOfEngineDerivedSocialPlatform() = 0;
  virtual void CastLoadedUsers(const std::vector<std::shared_ptr<platform::IUserProfile>>& loadedUsers,
                               std::function<void(UserList)> callback) = 0;

  platform::ISocialPlatform* engineDerivedSocialPlatform = nullptr;
};

}  // namespace tv::online
