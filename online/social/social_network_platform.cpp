/*
 * Connects the game's social layer to the social-login SDK. Initialising a platform gives it a
 * local user, starts the SDK if needed and, once a login exists, asks the graph for "/me" to fill
 * in that user's id and name. Sign-in runs from the local user through the platform to the SDK,
 * while friends and pictures go from the profile straight to the graph. Callbacks that touch a
 * platform or profile hold it weakly and lock it first, so both must be owned by a shared_ptr.
 * Operations with no counterpart here throw at once.
 */
#include "online/social/social_network_platform.hpp"

#include <utility>

#include "framework/logging/debug_logging.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::online {

// logCategory is a static member, so the local user, which derives from this class, logs its
// picture warnings under the same category.
TV_TYPE(SocialNetworkUserProfile, TarvolinUserProfile, "Tarvolin")
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

TV_TYPE(SocialNetworkLocalUser, SocialNetworkUserProfile, "Tarvolin")
TV_TYPE_END

TV_TYPE(SocialNetworkPlatform, SocialPlatform, "Tarvolin", TV_INTERFACES(framework::IDebugLogType))
TV_TYPE_END

std::string SocialNetworkUserProfile::logCategory = "Tarvolin.SocialNetworkUserProfile";

namespace {

// Goes with NotSupportedException, for the platform's achievement, leaderboard and user-list
// operations. kNotImplemented goes with NotImplementedException, for Invite, underage and the
// engine interface at the end.
constexpr const char* kNotSupported = "Specified method is not supported.";
constexpr const char* kNotImplemented = "The method or operation is not implemented.";

// The read permissions asked at sign-in, in this order.
const std::vector<std::string>& ReadPermissions() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
  return permissions;
}

// Letters, digits, "_" and "-" only, and at least one of them: such an id
// cannot leave its place in a graph path.
bool IsGraphId(const std::string& userId) {
  // The loop below would let an empty id through, and the picture path would become "//picture".
  if (userId.empty()) return false;
  for (const char c : userId) {
    // Plain ranges do not depend on the locale and also work for negative char values. "12_a-B"
    // passes, while "me/friends" fails at the slash.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '-') return false;
  }
  return true;
}

// The text of a member of an answer object, or none when it is absent or not text.
const std::string* TextMember(const nlohmann::json& object, const char* member) {
  // The pointer returned at the end refers into the object and copies nothing, so it must not
  // outlive the answer. {"id":"42"} gives "42"; {"id":42} gives none, because a number is not
  // converted.
  if (!object.is_object()) return nullptr;
  const auto found = object.find(member);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// Used for the "/me" answer only. Friends look at the error text alone, and pictures only at
// whether a texture came.
bool IsValid(const platform::SocialGraphResult& result) { return result.error.empty() && !result.cancelled; }

}  // namespace

// ---- profiles -----------------------------------------------------------------

void SocialNetworkUserProfile::Invite() { throw NotImplementedException(kNotImplemented); }

// Checks the id, asks the graph for the picture and stores the texture when it arrives. With id
// "42" the path is "/42/picture". The path is built at the call, so a later SetId does not
// redirect a request already sent.
void SocialNetworkUserProfile::FetchImage(std::function<void(bool)> complete) {
  if (!IsGraphId(cachedId)) {
    platform::Logger::Get().Log(platform::LogType::Warning, logCategory,
                                "No picture was asked for: the profile's id is not a graph id");
    // Runs before FetchImage returns, unlike a graph answer, so the caller must be ready for its
    // callback during the call.
    if (complete) complete(false);
    return;
  }
  // A weak reference keeps a pending request from prolonging the profile's life. The pointer has
  // the base type, hence the cast down once it is locked.
  std::weak_ptr<TarvolinUserProfile> self = weak_from_this();
  SocialNetworkPlatform::Sdk().Graph("/" + cachedId + "/picture",
                                     [self, complete = std::move(complete)](const platform::SocialGraphResult& result) {
                                       auto alive = std::static_pointer_cast<SocialNetworkUserProfile>(self.lock());
                                       // `complete` is not called in this case, so a caller must
                                       // not count on an answer after letting go of the profile.
                                       if (!alive) return;
                                       const bool arrived = result.texture != nullptr;
                                       // Stored before `complete` runs, so the callback can
                                       // already read the new picture through image().
                                       if (arrived) alive->cachedImage = result.texture;
                                       if (complete) complete(arrived);
                                     });
}

SocialNetworkLocalUser::SocialNetworkLocalUser(SocialNetworkPlatform& platform) : SocialNetworkUserProfile(platform) {}

bool SocialNetworkLocalUser::authenticated() const { return SocialNetworkPlatform::Sdk().IsLoggedIn(); }

// Builds a new list because a vector of one pointer type does not convert to a vector of another.
// The profiles themselves are shared, not copied. Before the first successful load the list is
// empty; FriendsLoaded() tells that apart from having no friends.
std::vector<std::shared_ptr<platform::IUserProfile>> SocialNetworkLocalUser::friends() const {
  std::vector<std::shared_ptr<platform::IUserProfile>> profiles;
  if (!cachedFriends) return profiles;
  profiles.reserve(cachedFriends->size());
  for (const auto& profile : *cachedFriends) profiles.push_back(profile);
  return profiles;
}

bool SocialNetworkLocalUser::underage() const { throw NotImplementedException(kNotImplemented); }

void SocialNetworkLocalUser::Authenticate(std::function<void(bool)> callback) {
  // The local pointer keeps the platform alive for the whole call.
  auto platform = socialPlatform();
  if (!platform) throw InvalidOperationException("The local user's social platform is gone.");
  platform->Authenticate(*this, std::move(callback));
}

// Wraps the callback for the one-argument overload. The wrapper is never empty, even around an
// empty callback, so the check has to be made inside it.
void SocialNetworkLocalUser::Authenticate(std::function<void(bool, const std::string&)> callback) {
  Authenticate(std::function<void(bool)>([callback = std::move(callback)](bool success) {
    if (callback) callback(success, "");
  }));
}

// A friends answer succeeds when its error text is empty (the cancelled flag is
// not consulted) and its "data" is a list; anything else fails and keeps the
// friends there were. Entries that are not objects or have no text "id" are
// skipped; a missing or non-text "name" reads as empty.
void SocialNetworkLocalUser::LoadFriends(std::function<void(bool)> callback) {
  std::weak_ptr<TarvolinUserProfile> self = weak_from_this();
  SocialNetworkPlatform::Sdk().Graph(
      "/me/friends", [self, callback = std::move(callback)](const platform::SocialGraphResult& result) {
        auto alive = std::static_pointer_cast<SocialNetworkLocalUser>(self.lock());
        if (!alive) return;
        // The platform is needed for the warnings and as the parent of the new profiles. Without
        // it the answer is dropped and the callback is not called.
        auto platform = std::static_pointer_cast<SocialNetworkPlatform>(alive->socialPlatform());
        if (!platform) return;
        bool success = result.error.empty();
        // Points into the answer, so it is good only during this callback; ids and names are
        // copied into the profiles below.
        const nlohmann::json* data = nullptr;
        if (success && result.resultDictionary.is_object()) {
          const auto found = result.resultDictionary.find("data");
          if (found != result.resultDictionary.end() && found->is_array()) data = &*found;
        }
        if (success && data == nullptr) {
          platform->Warn("The friends answer has no \"data\" list; the friends loaded before are kept");
          success = false;
        }
        // At most one of the two failure warnings is logged: the missing-list one needs an empty
        // error text, this one a non-empty text.
        if (!success && !result.error.empty()) platform->Warn("Loading the friends failed: " + result.error);
        if (success) {
          // The new list is built aside and swapped in whole, so the old friends stay in place
          // until every entry has been read. For [{"id":"7","name":"A"},{"name":"B"},{"id":"9"}]
          // it ends with two profiles, "7" named "A" and "9" with an empty name, and skipped is 1.
          std::vector<std::shared_ptr<ITarvolinUserProfile>> loaded;
          loaded.reserve(data->size());
          std::size_t skipped = 0;
          for (const auto& entry : *data) {
            const std::string* friendId = TextMember(entry, "id");
            if (friendId == nullptr) {
              ++skipped;
              continue;
            }
            auto profile = std::make_shared<SocialNetworkUserProfile>(*platform);
            profile->SetAsFriend();
            profile->SetId(*friendId);
            const std::string* name = TextMember(entry, "name");
            profile->SetUserName(name != nullptr ? *name : std::string());
            loaded.push_back(std::move(profile));
          }
          if (skipped > 0)
            platform->Warn("Skipped " + std::to_string(skipped) + " friend entries without a text \"id\"");
          // An empty "data" list also lands here: it clears the earlier friends and makes
          // FriendsLoaded() true. The assignment comes before the callback so that the callback
          // sees the new list.
          alive->cachedFriends = std::move(loaded);
        }
        if (callback) callback(success);
      });
}

// Returns a copy of the list that shares its profiles, so a later load does not change a list
// already handed out.
std::vector<std::shared_ptr<ITarvolinUserProfile>> SocialNetworkLocalUser::GetFriends() const {
  return cachedFriends ? *cachedFriends : std::vector<std::shared_ptr<ITarvolinUserProfile>>{};
}

// ---- the platform -------------------------------------------------------------

platform::SocialLoginSdk& SocialNetworkPlatform::Sdk() { return platform::SocialLoginSdk::Of(platform::Engine::Current()); }

// The cast has to be dynamic, since the local user interface is a virtual base and static_cast
// cannot go down from one. A null local user also casts to null and so throws too.
SocialNetworkLocalUser& SocialNetworkPlatform::LocalUserAsSocialNetwork() const {
  auto* user = dynamic_cast<SocialNetworkLocalUser*>(localUser.get());
  if (user == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return *user;
}

std::string SocialNetworkPlatform::AccessToken() const { return Sdk().AccessToken(); }

void SocialNetworkPlatform::Warn(const std::string& message) const {
  platform::Logger::Get().Log(platform::LogType::Warning, framework::DebugLogging::GetLogCategory(*this), message);
}

// Relies on a shared_ptr already owning the platform, as it does when Create calls this. From a
// constructor, weak_from_this would be empty and the answers would be dropped.
void SocialNetworkPlatform::InitialiseSocialPlatform() {
  platform::SocialLoginSdk& sdk = Sdk();
  if (!localUser) {
    // The local user must exist before any details are requested, because the answer is written to
    // it and LocalUserAsSocialNetwork throws without one.
    localUser = std::make_shared<SocialNetworkLocalUser>(*this);
    // Covers an SDK that was already running. Otherwise the request waits for the start callback
    // below.
    if (sdk.IsInitialised() && sdk.IsLoggedIn()) RequestLocalUserDetails();
  }
  if (!sdk.IsInitialised()) {
    std::weak_ptr<SocialPlatform> self = weak_from_this();
    sdk.Init(
        [self] {
          auto alive = std::static_pointer_cast<SocialNetworkPlatform>(self.lock());
          if (!alive) return;
          if (Sdk().IsLoggedIn()) alive->RequestLocalUserDetails();
          // Asked for so the SDK can attribute the install; the answer is not used.
          Sdk().FetchDeferredAppLink([](const std::string&) {});
        },
        [](bool) {});
  }
}

// Called after start-up and after each successful sign-in; each valid answer overwrites the id and
// name held before.
void SocialNetworkPlatform::RequestLocalUserDetails() {
  std::weak_ptr<SocialPlatform> self = weak_from_this();
  Sdk().Graph("/me", [self](const platform::SocialGraphResult& result) {
    auto alive = std::static_pointer_cast<SocialNetworkPlatform>(self.lock());
    if (!alive) return;
    if (!IsValid(result)) {
      // When a result is both cancelled and in error, only the cancellation is reported.
      alive->Warn(result.cancelled ? "The user's details were cancelled" : "The user's details failed: " + result.error);
      return;
    }
    const std::string* userId = TextMember(result.resultDictionary, "id");
    if (userId == nullptr) {
      alive->Warn("The user's details have no text \"id\"; nothing was changed");
      return;
    }
    SocialNetworkLocalUser& user = alive->LocalUserAsSocialNetwork();
    user.SetId(*userId);
    const std::string* name = TextMember(result.resultDictionary, "name");
    // A missing name clears the old one, so the name never belongs to a different answer than the
    // id.
    user.SetUserName(name != nullptr ? *name : std::string());
  });
}

// Refuses while the SDK is not initialised; otherwise the SDK runs the login and its result
// decides the callback.
void SocialNetworkPlatform::Authenticate(platform::ILocalUser& user, std::function<void(bool)> callback) {
  (void)user;  // the details always go to this platform's own local user
  platform::SocialLoginSdk& sdk = Sdk();
  if (!sdk.IsInitialised()) {
    if (callback) callback(false);
    return;
  }
  std::weak_ptr<SocialPlatform> self = weak_from_this();
  sdk.LogInWithReadPermissions(ReadPermissions(), [self, callback = std::move(callback)](
                                                      const platform::SocialLoginResult& result) {
    auto alive = std::static_pointer_cast<SocialNetworkPlatform>(self.lock());
    // With the platform gone the caller's callback is not run either.
    if (!alive) return;
    if (!result.error.empty() || result.cancelled) {
      alive->Warn(result.cancelled ? "Sign-in was cancelled" : "Sign-in failed: " + result.error);
      if (callback) callback(false);
      return;
    }
    // Only starts the request; true means that the login worked, not that id and name are filled
    // in. If the details fail later, that is logged and the caller is not told.
    alive->RequestLocalUserDetails();
    if (callback) callback(true);
  });
}

// Sign-in goes from user to platform, but this goes from platform to user. The social network's
// local user then asks the graph itself and does not call back here, so there is no loop.
void SocialNetworkPlatform::LoadFriends(platform::ILocalUser& user, std::function<void(bool)> callback) {
  user.LoadFriends(std::move(callback));
}

void SocialNetworkPlatform::UpdateCcpa(bool doNotSell) {
  if (doNotSell) {
    // Both branches call the SDK, so a false flag is passed on as an empty option list rather than
    // by silence.
    Sdk().SetDataProcessingOptions({"LDU"}, 0, 0);
  } else {
    Sdk().SetDataProcessingOptions({});
  }
}

// From here to ShowLeaderboardUI the operations throw straight away and never run their callbacks.
// HasScoreImplementation() returns false, so a caller can find out about scores beforehand.
std::shared_ptr<platform::IAchievement> SocialNetworkPlatform::CreateAchievement() {
  throw NotSupportedException(kNotSupported);
}
std::shared_ptr<platform::ILeaderboard> SocialNetworkPlatform::CreateLeaderboard() {
  throw NotSupportedException(kNotSupported);
}
bool SocialNetworkPlatform::GetLoading(const platform::ILeaderboard&) { throw NotSupportedException(kNotSupported); }
void SocialNetworkPlatform::LoadAchievementDescriptions(std::function<void(DescriptionList)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::LoadAchievements(std::function<void(AchievementList)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::LoadScores(platform::ILeaderboard&, std::function<void(bool)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::LoadScores(const std::string&, std::function<void(ScoreList)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::LoadUsers(const std::vector<std::string>&, std::function<void(UserList)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::ReportProgress(const std::string&, double, std::function<void(bool)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::ReportScore(std::int64_t, const std::string&, std::function<void(bool)>) {
  throw NotSupportedException(kNotSupported);
}
void SocialNetworkPlatform::ShowAchievementsUI() { throw NotSupportedException(kNotSupported); }
void SocialNetworkPlatform::ShowLeaderboardUI() { throw NotSupportedException(kNotSupported); }

// ---- the engine interface -------------------------------------------------------

platform::ILocalUser& SocialNetworkDerivedPlatform::localUser() { throw NotImplementedException(kNotImplemented); }
// The members of this class throw NotImplementedException, not the NotSupportedException of the
// platform above, and callbacks passed to them are never run.
void SocialNetworkDerivedPlatform::LoadUsers(const std::vector<std::string>&,
                                             std::function<void(std::vector<std::shared_ptr<platform::IUserProfile>>)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::ReportProgress(const std::string&, double, std::function<void(bool)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::LoadAchievementDescriptions(
    std::function<void(std::vector<std::shared_ptr<platform::IAchievementDescription>>)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::LoadAchievements(
    std::function<void(std::vector<std::shared_ptr<platform::IAchievement>>)>) {
  throw NotImplementedException(kNotImplemented);
}
std::shared_ptr<platform::IAchievement> SocialNetworkDerivedPlatform::CreateAchievement() {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::ReportScore(std::int64_t, const std::string&, std::function<void(bool)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::LoadScores(const std::string&,
                                              std::function<void(std::vector<std::shared_ptr<platform::IScore>>)>) {
  throw NotImplementedException(kNotImplemented);
}
std::shared_ptr<platform::ILeaderboard> SocialNetworkDerivedPlatform::CreateLeaderboard() {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::ShowAchievementsUI() { throw NotImplementedException(kNotImplemented); }
void SocialNetworkDerivedPlatform::ShowLeaderboardUI() { throw NotImplementedException(kNotImplemented); }
void SocialNetworkDerivedPlatform::Authenticate(platform::ILocalUser&, std::function<void(bool)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::Authenticate(platform::ILocalUser&, std::function<void(bool, const std::string&)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::LoadFriends(platform::ILocalUser&, std::function<void(bool)>) {
  throw NotImplementedException(kNotImplemented);
}
void SocialNetworkDerivedPlatform::LoadScores(platform::ILeaderboard&, std::function<void(bool)>) {
  throw NotImplementedException(kNotImplemented);
}
bool SocialNetworkDerivedPlatform::GetLoading(const platform::ILeaderboard&) {
  throw NotImplementedException(kNotImplemented);
}

}  // namespace tv::online
