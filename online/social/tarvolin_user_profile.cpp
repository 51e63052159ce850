/*
 * Adapts engine users to the program's profile classes. Sign-in, friend loading and the account
 * flags are forwarded to the engine's local user, and what is kept here is the list of loaded
 * friends, converted by the subclass through CastAndGetFriends. The social platform is held
 * weakly, so a profile does not keep it alive.
 */
#include "online/social/tarvolin_user_profile.hpp"

#include <utility>

#include "online/social/social_platform.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(TarvolinUserProfile, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(TarvolinScorePlatformUserProfile, TarvolinUserProfile, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(TarvolinScorePlatformLocalUser, TarvolinScorePlatformUserProfile, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TarvolinUserProfile::TarvolinUserProfile(SocialPlatform& platform) : cachedSocialPlatform(platform.weak_from_this()) {}

TarvolinScorePlatformUserProfile::TarvolinScorePlatformUserProfile(
    SocialPlatform& platform, std::shared_ptr<platform::IUserProfile> engineProfile)
    : TarvolinUserProfile(platform), engineDerivedUserProfile(std::move(engineProfile)) {
  // The getters in the header dereference this pointer unchecked, so a null has to be refused
  // here. A local user passes the same pointer, so its forwarding calls rely on this check too.
  if (!engineDerivedUserProfile) throw ArgumentNullException("engineDerivedUserProfile");
}

// Bases are built before members, so the base takes its copy before the parameter is moved from.
TarvolinScorePlatformLocalUser::TarvolinScorePlatformLocalUser(SocialPlatform& platform,
                                                               std::shared_ptr<platform::ILocalUser> engineLocalUser)
    : TarvolinScorePlatformUserProfile(platform, engineLocalUser), engineDerivedLocalUser(std::move(engineLocalUser)) {}

void TarvolinScorePlatformLocalUser::Authenticate(std::function<void(bool)> callback) {
  engineDerivedLocalUser->Authenticate(std::move(callback));
}

void TarvolinScorePlatformLocalUser::Authenticate(std::function<void(bool, const std::string&)> callback) {
  engineDerivedLocalUser->Authenticate(std::function<void(bool)>([callback = std::move(callback)](bool success) {
    if (callback) callback(success, "");
  }));
}

void TarvolinScorePlatformLocalUser::LoadFriends(std::function<void(bool)> callback) {
  // The pending load must not keep the user alive, and the friends are written into the user
  // later.
  std::weak_ptr<TarvolinUserProfile> self = weak_from_this();
  engineDerivedLocalUser->LoadFriends([self, callback = std::move(callback)](bool success) {
    auto alive = std::static_pointer_cast<TarvolinScorePlatformLocalUser>(self.lock());
    if (!alive) return;  // the platform and its user are gone: nobody is left to tell
    // A failed load leaves the earlier friends in place.
    if (success) alive->cachedFriends = alive->CastAndGetFriends(alive->engineDerivedLocalUser->friends());
    if (callback) callback(success);
  });
}

std::vector<std::shared_ptr<platform::IUserProfile>> TarvolinScorePlatformLocalUser::friends() const {
  return engineDerivedLocalUser->friends();
}

bool TarvolinScorePlatformLocalUser::authenticated() const { return engineDerivedLocalUser->authenticated(); }

bool TarvolinScorePlatformLocalUser::underage() const { return engineDerivedLocalUser->underage(); }

}  // namespace tv::online
