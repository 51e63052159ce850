// The engine's social interface (achievements, leaderboards, scores, users),
// as plain types, and a scripted platform behind it for tests. The interfaces
// are what a social service offers the game; the plain classes are the
// objects the engine hands out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/call_log.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform {

// The values are written out, so reordering the names does not change the numbers.
enum class UserState { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };
enum class UserScope { Global = 0, FriendsOnly = 1 };
enum class TimeScope { Today = 0, Week = 1, AllTime = 2 };

// A start and a length, not two ends: from 11 with count 10 runs from 11 to 20. The default has
// length 0.
struct Range {
  int from = 0;
  int count = 0;
  friend bool operator==(const Range&, const Range&) = default;
};

class IUserProfile {
 public:
  virtual ~IUserProfile() = default;
  virtual std::string userName() const = 0;
  virtual std::string id() const = 0;
  virtual bool isFriend() const = 0;
  virtual UserState state() const = 0;
  virtual std::shared_ptr<Texture2D> image() const = 0;
};

// Inherits the profile virtually, so that a class can combine it with UserProfile and still be one
// single profile. ScriptedLocalUser relies on this to take isFriend, state and image from
// UserProfile; with two separate bases those would stay unimplemented on this side.
class ILocalUser : public virtual IUserProfile {
 public:
  virtual void Authenticate(std::function<void(bool)> callback) = 0;
  // The text is an error message; the scripted platform passes an empty one on success.
  virtual void Authenticate(std::function<void(bool, const std::string&)> callback) = 0;
  // The callback tells only whether it worked; the friends themselves are read from friends()
  // afterwards.
  virtual void LoadFriends(std::function<void(bool)> callback) = 0;
  virtual std::vector<std::shared_ptr<IUserProfile>> friends() const = 0;
  virtual bool authenticated() const = 0;
  virtual bool underage() const = 0;
};

class IAchievementDescription {
 public:
  virtual ~IAchievementDescription() = default;
  virtual std::string id() const = 0;
  virtual std::string title() const = 0;
  virtual std::shared_ptr<Texture2D> image() const = 0;
  virtual std::string achievedDescription() const = 0;
  virtual std::string unachievedDescription() const = 0;
  virtual bool hidden() const = 0;
  virtual int points() const = 0;
};

// Works as a small form: id and percentage are set on the object, then ReportProgress sends them.
// It takes neither as an argument, so both have to be set before the call.
class IAchievement {
 public:
  virtual ~IAchievement() = default;
  virtual void ReportProgress(std::function<void(bool)> callback) = 0;
  virtual std::string id() const = 0;
  virtual void set_id(std::string id) = 0;
  virtual double percentCompleted() const = 0;
  virtual void set_percentCompleted(double percent) = 0;
  virtual bool completed() const = 0;
  virtual bool hidden() const = 0;
};

// Has no setters, unlike IAchievement: through this interface a score can be read and reported but
// not changed.
class IScore {
 public:
  virtual ~IScore() = default;
  virtual void ReportScore(std::function<void(bool)> callback) = 0;
  virtual std::string leaderboardID() const = 0;
  virtual std::int64_t value() const = 0;
  virtual std::string userID() const = 0;
  virtual std::string formattedValue() const = 0;
  virtual int rank() const = 0;
};

// Request and result in one object: set the id, call LoadScores, then read scores() and
// localUserScore() once the callback reports success.
class ILeaderboard {
 public:
  virtual ~ILeaderboard() = default;
  virtual void SetUserFilter(const std::vector<std::string>& userIDs) = 0;
  virtual void LoadScores(std::function<void(bool)> callback) = 0;
  virtual bool loading() const = 0;
  virtual std::string id() const = 0;
  virtual void set_id(std::string id) = 0;
  virtual UserScope userScope() const = 0;
  virtual Range range() const = 0;
  virtual TimeScope timeScope() const = 0;
  // None until scores were loaded.
  virtual std::shared_ptr<IScore> localUserScore() const = 0;
  // Returned by value, so a list the caller holds keeps its length when the board loads again; the
  // score objects in it are shared.
  virtual std::vector<std::shared_ptr<IScore>> scores() const = 0;
  virtual std::string title() const = 0;
};

// Loads, reports and sign-in answer through callbacks, which leaves open when the reply comes.
// Code written against this interface should not count on having the answer when the call returns,
// even though the scripted platform works that way.
class ISocialPlatform {
 public:
  virtual ~ISocialPlatform() = default;
  // A reference, so there is a local user even before sign-in; authenticated() tells the two
  // states apart.
  virtual ILocalUser& localUser() = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIDs,
                         std::function<void(std::vector<std::shared_ptr<IUserProfile>>)> callback) = 0;
  virtual void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) = 0;
  virtual void LoadAchievementDescriptions(
      std::function<void(std::vector<std::shared_ptr<IAchievementDescription>>)> callback) = 0;
  virtual void LoadAchievements(std::function<void(std::vector<std::shared_ptr<IAchievement>>)> callback) = 0;
  virtual std::shared_ptr<IAchievement> CreateAchievement() = 0;
  virtual void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) = 0;
  // Gives the scores to the callback and touches no board object.
  virtual void LoadScores(const std::string& leaderboardID,
                          std::function<void(std::vector<std::shared_ptr<IScore>>)> callback) = 0;
  virtual std::shared_ptr<ILeaderboard> CreateLeaderboard() = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void Authenticate(ILocalUser& user, std::function<void(bool)> callback) = 0;
  virtual void Authenticate(ILocalUser& user, std::function<void(bool, const std::string&)> callback) = 0;
  virtual void LoadFriends(ILocalUser& user, std::function<void(bool)> callback) = 0;
  // Fills in the given board instead; the callback hears only whether that worked.
  virtual void LoadScores(ILeaderboard& board, std::function<void(bool)> callback) = 0;
  virtual bool GetLoading(const ILeaderboard& board) = 0;
};

// ---- plain objects ----------------------------------------------------------

class UserProfile : public virtual IUserProfile {
 public:
  // Has to be spelled out because the constructor below suppresses the implicit one.
  // ScriptedLocalUser builds its base this way, since it takes its name and id from the script.
  UserProfile() = default;
  // The strings and the picture are taken by value and moved in, so a caller passing temporaries
  // pays for no copy. Without the last two arguments the user is offline and has a null picture.
  UserProfile(std::string name, std::string userId, bool friendFlag, UserState userState = UserState::Offline,
              std::shared_ptr<Texture2D> picture = {})
      : name_(std::move(name)), id_(std::move(userId)), friend_(friendFlag), state_(userState),
        image_(std::move(picture)) {}
  std::string userName() const override { return name_; }
  std::string id() const override { return id_; }
  bool isFriend() const override { return friend_; }
  UserState state() const override { return state_; }
  std::shared_ptr<Texture2D> image() const override { return image_; }

 private:
  std::string name_;
  std::string id_;
  bool friend_ = false;
  UserState state_ = UserState::Offline;
  std::shared_ptr<Texture2D> image_;
};

// Carries only an id, a title and points. The rest are fixed answers: a null picture, empty
// description texts and not hidden.
class AchievementDescription final : public IAchievementDescription {
 public:
  AchievementDescription(std::string descriptionId, std::string descriptionTitle, int pointCount = 0)
      : id_(std::move(descriptionId)), title_(std::move(descriptionTitle)), points_(pointCount) {}
  std::string id() const override { return id_; }
  std::string title() const override { return title_; }
  std::shared_ptr<Texture2D> image() const override { return {}; }
  std::string achievedDescription() const override { return {}; }
  std::string unachievedDescription() const override { return {}; }
  bool hidden() const override { return false; }
  int points() const override { return points_; }

 private:
  std::string id_;
  std::string title_;
  int points_;
};

// Declared ahead because the classes below point to the platform, while the platform in turn
// contains a ScriptedLocalUser. Methods that call into it are therefore defined in the .cpp, where
// the type is complete.
class ScriptedSocialPlatform;

// Setters change only this object; the platform learns of a new percentage when ReportProgress is
// called.
class Achievement final : public IAchievement {
 public:
  // The pointer is non-owning, so a platform given here must outlive the achievement. Null is
  // allowed and makes ReportProgress answer false.
  explicit Achievement(ScriptedSocialPlatform* platform = nullptr) : platform_(platform) {}
  void ReportProgress(std::function<void(bool)> callback) override;
  std::string id() const override { return id_; }
  void set_id(std::string achievementId) override { id_ = std::move(achievementId); }
  double percentCompleted() const override { return percent_; }
  // Stored as given, without clamping: 120 is kept and reported as 120.
  void set_percentCompleted(double percent) override { percent_ = percent; }
  // Worked out from the percentage instead of stored, so the two can't disagree: 99.9 is not
  // completed, 100 and 120 are, and setting a lower percentage takes it back.
  bool completed() const override { return percent_ >= 100.0; }
  bool hidden() const override { return false; }

 private:
  ScriptedSocialPlatform* platform_;
  std::string id_;
  double percent_ = 0;
};

class Score final : public IScore {
 public:
  // User and rank are optional; left out, they read as an empty id and 0.
  Score(std::string board, std::int64_t scoreValue, std::string user = {}, int scoreRank = 0)
      : board_(std::move(board)), value_(scoreValue), user_(std::move(user)), rank_(scoreRank) {}
  // A score holds no platform to report to, so the answer is false. ISocialPlatform::ReportScore
  // takes the value and the board directly.
  void ReportScore(std::function<void(bool)> callback) override {
    if (callback) callback(false);
  }
  std::string leaderboardID() const override { return board_; }
  std::int64_t value() const override { return value_; }
  std::string userID() const override { return user_; }
  // Plain decimal digits without grouping or unit: 12500 gives "12500".
  std::string formattedValue() const override { return std::to_string(value_); }
  int rank() const override { return rank_; }

 private:
  std::string board_;
  std::int64_t value_;
  std::string user_;
  int rank_;
};

// Gets its content from outside: LoadScores passes the board to the platform, which calls
// SetLoaded on it. Until that has happened, scores() is empty and localUserScore() is null.
class Leaderboard final : public ILeaderboard {
 public:
  // Non-owning, as in Achievement: a platform given here must outlive the board, and null makes
  // LoadScores answer false.
  explicit Leaderboard(ScriptedSocialPlatform* platform = nullptr) : platform_(platform) {}
  void SetUserFilter(const std::vector<std::string>& userIDs) override { filter_ = userIDs; }
  void LoadScores(std::function<void(bool)> callback) override;
  bool loading() const override { return loading_; }
  std::string id() const override { return id_; }
  // Scores already loaded stay when the id changes, so load again before reading them as the new
  // board's.
  void set_id(std::string boardId) override { id_ = std::move(boardId); }
  // Scope, range and time span are fixed answers; the platform hands over the script's whole list
  // for the id without consulting them.
  UserScope userScope() const override { return UserScope::Global; }
  Range range() const override { return {1, 10}; }
  TimeScope timeScope() const override { return TimeScope::AllTime; }
  std::shared_ptr<IScore> localUserScore() const override { return localUserScore_; }
  std::vector<std::shared_ptr<IScore>> scores() const override { return scores_; }
  // No title is kept apart, so the id serves as one.
  std::string title() const override { return id_; }

  // The platform fills a board in when its scores load.
  void SetLoaded(std::vector<std::shared_ptr<IScore>> loaded, std::shared_ptr<IScore> localScore) {
    // Replaces the old list instead of adding to it, so loading twice doesn't double the scores. A
    // null local score is allowed and clears the earlier one.
    scores_ = std::move(loaded);
    localUserScore_ = std::move(localScore);
  }
  void SetLoading(bool loading) { loading_ = loading; }

 private:
  ScriptedSocialPlatform* platform_;
  std::string id_;
  std::vector<std::string> filter_;
  bool loading_ = false;
  std::vector<std::shared_ptr<IScore>> scores_;
  std::shared_ptr<IScore> localUserScore_;
};

// ---- the scripted platform --------------------------------------------------

class ScriptedLocalUser final : public UserProfile, public ILocalUser {
 public:
  // The platform passes itself in while it is still being constructed, so the reference is only
  // stored here and nothing is read through it.
  explicit ScriptedLocalUser(ScriptedSocialPlatform& platform) : platform_(platform) {}
  std::string userName() const override;
  std::string id() const override;
  void Authenticate(std::function<void(bool)> callback) override;
  void Authenticate(std::function<void(bool, const std::string&)> callback) override;
  void LoadFriends(std::function<void(bool)> callback) override;
  std::vector<std::shared_ptr<IUserProfile>> friends() const override { return friends_; }
  bool authenticated() const override { return authenticated_; }
  bool underage() const override;

 private:
  // Lets the platform write authenticated_ and friends_, which have no setter, so they change only
  // through its Authenticate and LoadFriends.
  friend class ScriptedSocialPlatform;
  ScriptedSocialPlatform& platform_;
  bool authenticated_ = false;
  std::vector<std::shared_ptr<IUserProfile>> friends_;
};

// Answers every call at once from its script and records it in Calls() as
// "Social.<Call>" with its arguments.
class ScriptedSocialPlatform final : public ISocialPlatform {
 public:
  // By default calls succeed and the lists are empty. The platform reads these fields anew on each
  // call, so a test can change them between two calls, for example to let a first sign-in fail and
  // a second succeed.
  struct Script {
    bool authenticateSucceeds = true;
    bool friendsSucceed = true;
    bool scoresSucceed = true;
    bool reportsSucceed = true;
    bool underage = false;
    std::string localUserName = "Local";
    std::string localUserId = "local-1";
    // Copied to the local user by LoadFriends, so friends added here later show up only after
    // another load.
    std::vector<std::shared_ptr<IUserProfile>> friends;
    // Known users by id, for LoadUsers.
    std::map<std::string, std::shared_ptr<IUserProfile>> users;
    // Scores by leaderboard id, and the local user's on each.
    std::map<std::string, std::vector<std::shared_ptr<IScore>>> scores;
    // Not matched against scores: a board with no entry here loads with a null local score, even
    // if its list holds one with the local user's id.
    std::map<std::string, std::shared_ptr<IScore>> localUserScores;
    std::vector<std::shared_ptr<IAchievement>> achievements;
    std::vector<std::shared_ptr<IAchievementDescription>> descriptions;
  };

  // The user gets a reference back to this object, and achievements and boards created here get a
  // pointer to it, so the platform must outlive the objects it hands out.
  ScriptedSocialPlatform() : localUser_(*this) {}

  Script script;
  CallLog& Calls() { return calls_; }

  ILocalUser& localUser() override { return localUser_; }
  // The same object as localUser(), under its concrete type, so no cast is needed.
  ScriptedLocalUser& scriptedLocalUser() { return localUser_; }
  void LoadUsers(const std::vector<std::string>& userIDs,
                 std::function<void(std::vector<std::shared_ptr<IUserProfile>>)> callback) override;
  void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) override;
  void LoadAchievementDescriptions(
      std::function<void(std::vector<std::shared_ptr<IAchievementDescription>>)> callback) override;
  void LoadAchievements(std::function<void(std::vector<std::shared_ptr<IAchievement>>)> callback) override;
  std::shared_ptr<IAchievement> CreateAchievement() override;
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> callback) override;
  void LoadScores(const std::string& leaderboardID,
                  std::function<void(std::vector<std::shared_ptr<IScore>>)> callback) override;
  std::shared_ptr<ILeaderboard> CreateLeaderboard() override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  void Authenticate(ILocalUser& user, std::function<void(bool)> callback) override;
  void Authenticate(ILocalUser& user, std::function<void(bool, const std::string&)> callback) override;
  void LoadFriends(ILocalUser& user, std::function<void(bool)> callback) override;
  void LoadScores(ILeaderboard& board, std::function<void(bool)> callback) override;
  bool GetLoading(const ILeaderboard& board) override;

 private:
  CallLog calls_;
  // Authenticate and LoadFriends compare addresses with this member, so a different user with the
  // same id does not count as the local one.
  ScriptedLocalUser localUser_;
};

}  // namespace tv::platform
