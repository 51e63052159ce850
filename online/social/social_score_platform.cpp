/*
 * Implements a social platform by forwarding to an engine social platform that the concrete class
 * supplies. The engine platform is fetched on first use and then reused by every operation. Most
 * calls pass through unchanged, but sign-in and friends substitute the engine's own local user,
 * and loaded users are converted to the game's profile type. The high-score query is built from
 * the leaderboard operations.
 */
#include "online/social/social_score_platform.hpp"

#include <utility>

#include "online/social/tarvolin_user_profile.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(SocialScorePlatform, SocialPlatform, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

platform::ISocialPlatform& SocialScorePlatform::EngineDerivedSocialPlatform() {
  // Fetched once per platform and kept as a plain pointer, so the engine platform must outlive
  // this object.
  if (engineDerivedSocialPlatform == nullptr) engineDerivedSocialPlatform = &GetInstanceOfEngineDerivedSocialPlatform();
  return *engineDerivedSocialPlatform;
}

void SocialScorePlatform::Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) {
  // The engine needs its own user object, which only a TarvolinScorePlatformLocalUser can give.
  // Any other kind of user throws before the engine is called.
  auto* local = dynamic_cast<TarvolinScorePlatformLocalUser*>(&user);
  if (local == nullptr) throw InvalidCastException("Specified cast is not valid.");
  EngineDerivedSocialPlatform().Authenticate(local->EngineDerivedLocalUser(), std::move(callback));
}

std::shared_ptr<platform::IAchievement> SocialScorePlatform::CreateAchievement() {
  return EngineDerivedSocialPlatform().CreateAchievement();
}

std::shared_ptr<platform::ILeaderboard> SocialScorePlatform::CreateLeaderboard() {
  return EngineDerivedSocialPlatform().CreateLeaderboard();
}

bool SocialScorePlatform::GetLoading(const platform::ILeaderboard& board) {
  return EngineDerivedSocialPlatform().GetLoading(board);
}

void SocialScorePlatform::LoadAchievementDescriptions(std::function<void(DescriptionList)> callback) {
  EngineDerivedSocialPlatform().LoadAchievementDescriptions(std::move(callback));
}

void SocialScorePlatform::LoadAchievements(std::function<void(AchievementList)> callback) {
  EngineDerivedSocialPlatform().LoadAchievements(std::move(callback));
}

void SocialScorePlatform::LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) {
  (void)user;
  // The friends loaded are those of the engine's local user, whichever user was passed in.
  platform::ISocialPlatform& engine = EngineDerivedSocialPlatform();
  engine.LoadFriends(engine.localUser(), std::move(callback));
}

void SocialScorePlatform::LoadScores(platform::ILeaderboard& board, std::function<void(bool)> callback) {
  EngineDerivedSocialPlatform().LoadScores(board, std::move(callback));
}

void SocialScorePlatform::LoadScores(const std::string& leaderboardID, std::function<void(ScoreList)> callback) {
  // ScoreList is the very type the engine delivers, so the callback passes straight through;
  // LoadUsers below has to convert.
  EngineDerivedSocialPlatform().LoadScores(leaderboardID, std::move(callback));
}

void SocialScorePlatform::LoadUsers(const std::vector<std::string>& userIDs, std::function<void(UserList)> callback) {
  // The conversion is a member call, so the platform is held weakly while the engine loads. If it
  // is gone by then, the callback is not run.
  std::weak_ptr<SocialPlatform> self = weak_from_this();
  EngineDerivedSocialPlatform().LoadUsers(
      userIDs, [self, callback = std::move(callback)](std::vector<std::shared_ptr<platform::IUserProfile>> loaded) {
        auto alive = std::static_pointer_cast<SocialScorePlatform>(self.lock());
        if (alive) alive->CastLoadedUsers(loaded, callback);
      });
}

void SocialScorePlatform::ReportProgress(const std::string& achievementID, double progress,
                                         std::function<void(bool)> callback) {
  EngineDerivedSocialPlatform().ReportProgress(achievementID, progress, std::move(callback));
}

void SocialScorePlatform::ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) {
  EngineDerivedSocialPlatform().ReportScore(score, board, std::move(callback));
}

void SocialScorePlatform::ShowAchievementsUI() { EngineDerivedSocialPlatform().ShowAchievementsUI(); }

void SocialScorePlatform::ShowLeaderboardUI() { EngineDerivedSocialPlatform().ShowLeaderboardUI(); }

void SocialScorePlatform::QueryPlayerHighScore(const std::string& board,
                                               std::function<void(std::shared_ptr<platform::IScore>)> onGetScore,
                                               std::function<void()> onFailed) {
  // Checked up front, since calling an empty function later would throw inside the completion.
  // onFailed may be empty, and a failure then goes unreported.
  if (!onGetScore) throw ArgumentNullException("onGetScore");
  std::shared_ptr<platform::ILeaderboard> leaderboard = CreateLeaderboard();
  // The id must be set before the load, as it tells which board to fetch.
  leaderboard->set_id(board);
  // The board is kept by its own completion until the scores arrive.
  LoadScores(*leaderboard, [leaderboard, onGetScore = std::move(onGetScore), onFailed = std::move(onFailed)](bool success) {
    if (success) {
      // The load fills the same leaderboard object, so the player's score is read from it only
      // after success.
      onGetScore(leaderboard->localUserScore());
    } else if (onFailed) {
      onFailed();
    }
  });
}

}  // namespace tv::online
