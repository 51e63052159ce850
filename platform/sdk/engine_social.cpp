/*
 * Answers achievement, leaderboard, score and user requests from a script held in memory. Objects
 * such as an achievement, a board or the local user pass their calls on to the platform, which
 * records the call, reads the script and runs the callback before it returns. Results come back
 * either as callback arguments or by filling in the object that asked, as with a board's scores
 * and the local user's friends. An empty callback is accepted: the call is still recorded and the
 * state still changes.
 */
#include "platform/sdk/engine_social.hpp"

#include <utility>

namespace tv::platform {

// Without a platform the callback hears false at once, so a caller waiting for an answer still
// gets one.
void Achievement::ReportProgress(std::function<void(bool)> callback) {
  if (platform_ != nullptr) {
    platform_->ReportProgress(id_, percent_, std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void Leaderboard::LoadScores(std::function<void(bool)> callback) {
  if (platform_ != nullptr) {
    // Passing the board itself picks the overload that fills it in, not the one that takes an id
    // and gives the scores to the callback.
    platform_->LoadScores(*this, std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

// Read from the script on each call, not from the name UserProfile stores, so a change to the
// script shows here at once.
std::string ScriptedLocalUser::userName() const { return platform_.script.localUserName; }

std::string ScriptedLocalUser::id() const { return platform_.script.localUserId; }

void ScriptedLocalUser::Authenticate(std::function<void(bool)> callback) {
  platform_.Authenticate(*this, std::move(callback));
}

void ScriptedLocalUser::Authenticate(std::function<void(bool, const std::string&)> callback) {
  platform_.Authenticate(*this, std::move(callback));
}

void ScriptedLocalUser::LoadFriends(std::function<void(bool)> callback) {
  platform_.LoadFriends(*this, std::move(callback));
}

bool ScriptedLocalUser::underage() const { return platform_.script.underage; }

void ScriptedSocialPlatform::LoadUsers(const std::vector<std::string>& userIDs,
                                       std::function<void(std::vector<std::shared_ptr<IUserProfile>>)> callback) {
  calls_.Record("Social.LoadUsers", userIDs);
  std::vector<std::shared_ptr<IUserProfile>> found;
  // Unknown ids are skipped and repeated ones are not merged: with only "a" known, a request for
  // "a", "x", "a" gives two entries, both the same profile.
  for (const auto& userId : userIDs) {
    const auto known = script.users.find(userId);
    if (known != script.users.end()) found.push_back(known->second);
  }
  if (callback) callback(std::move(found));
}

// Only the outcome is scripted. The progress goes into the log but not into script.achievements,
// so a later LoadAchievements is not affected by it.
void ScriptedSocialPlatform::ReportProgress(const std::string& achievementID, double progress,
                                            std::function<void(bool)> callback) {
  calls_.Record("Social.ReportProgress", {achievementID, ToArg(progress)});
  if (callback) callback(script.reportsSucceed);
}

void ScriptedSocialPlatform::LoadAchievementDescriptions(
    std::function<void(std::vector<std::shared_ptr<IAchievementDescription>>)> callback) {
  calls_.Record("Social.LoadAchievementDescriptions");
  if (callback) callback(script.descriptions);
}

void ScriptedSocialPlatform::LoadAchievements(
    std::function<void(std::vector<std::shared_ptr<IAchievement>>)> callback) {
  calls_.Record("Social.LoadAchievements");
  // The list is copied but the achievements in it are shared, so changing one through the callback
  // changes it in the script too.
  if (callback) callback(script.achievements);
}

// The new object has an empty id and 0 percent, and is not added to script.achievements.
std::shared_ptr<IAchievement> ScriptedSocialPlatform::CreateAchievement() {
  calls_.Record("Social.CreateAchievement");
  return std::make_shared<Achievement>(this);
}

void ScriptedSocialPlatform::ReportScore(std::int64_t score, const std::string& board,
                                         std::function<void(bool)> callback) {
  calls_.Record("Social.ReportScore", {ToArg(score), board});
  if (callback) callback(script.reportsSucceed);
}

void ScriptedSocialPlatform::LoadScores(const std::string& leaderboardID,
                                        std::function<void(std::vector<std::shared_ptr<IScore>>)> callback) {
  calls_.Record("Social.LoadScores", {leaderboardID});
  const auto found = script.scores.find(leaderboardID);
  // A board missing from the script gives an empty list; this callback has no success flag.
  if (callback) callback(found != script.scores.end() ? found->second : std::vector<std::shared_ptr<IScore>>{});
}

std::shared_ptr<ILeaderboard> ScriptedSocialPlatform::CreateLeaderboard() {
  calls_.Record("Social.CreateLeaderboard");
  return std::make_shared<Leaderboard>(this);
}

void ScriptedSocialPlatform::ShowAchievementsUI() { calls_.Record("Social.ShowAchievementsUI"); }

void ScriptedSocialPlatform::ShowLeaderboardUI() { calls_.Record("Social.ShowLeaderboardUI"); }

void ScriptedSocialPlatform::Authenticate(ILocalUser& user, std::function<void(bool)> callback) {
  calls_.Record("Social.Authenticate", {user.id()});
  // Only the platform's own user changes state; for another user just the callback runs. The flag
  // is set first, so the callback can already read it, and a failed attempt leaves an earlier
  // sign-in standing.
  if (&user == &localUser_ && script.authenticateSucceeds) localUser_.authenticated_ = true;
  if (callback) callback(script.authenticateSucceeds);
}

void ScriptedSocialPlatform::Authenticate(ILocalUser& user, std::function<void(bool, const std::string&)> callback) {
  // Goes through the other overload, so one call makes one log entry. The wrapper itself is never
  // empty, so an empty callback has to be caught inside it.
  Authenticate(user, [callback = std::move(callback), ok = script.authenticateSucceeds](bool success) {
    if (callback) callback(success, ok ? "" : "Authentication failed.");
  });
}

void ScriptedSocialPlatform::LoadFriends(ILocalUser& user, std::function<void(bool)> callback) {
  calls_.Record("Social.LoadFriends", {user.id()});
  if (&user == &localUser_ && script.friendsSucceed) localUser_.friends_ = script.friends;
  if (callback) callback(script.friendsSucceed);
}

void ScriptedSocialPlatform::LoadScores(ILeaderboard& board, std::function<void(bool)> callback) {
  calls_.Record("Social.LoadScoresOfBoard", {board.id()});
  // Only a Leaderboard can be filled in; another kind of board just gets the callback. On failure,
  // scores loaded earlier stay.
  if (auto* plain = dynamic_cast<Leaderboard*>(&board); plain != nullptr && script.scoresSucceed) {
    const auto scores = script.scores.find(board.id());
    const auto local = script.localUserScores.find(board.id());
    // A board the script doesn't know loads as empty with no local score, and that still counts as
    // success.
    plain->SetLoaded(scores != script.scores.end() ? scores->second : std::vector<std::shared_ptr<IScore>>{},
                     local != script.localUserScores.end() ? local->second : nullptr);
  }
  if (callback) callback(script.scoresSucceed);
}

bool ScriptedSocialPlatform::GetLoading(const ILeaderboard& board) {
  calls_.Record("Social.GetLoading", {board.id()});
  return board.loading();
}

}  // namespace tv::platform
