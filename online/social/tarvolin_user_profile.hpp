// The profile classes: the base of every profile the program hands out, and
// the adapters of a score platform's engine users.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/social/tarvolin_user_profile_interfaces.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::online {

class TarvolinUserProfile : public virtual ITarvolinUserProfile,
                            public std::enable_shared_from_this<TarvolinUserProfile> {
  TV_REFLECTABLE(TarvolinUserProfile);

 public:
  ~TarvolinUserProfile() override = default;

  std::shared_ptr<SocialPlatform> socialPlatform() const override { return cachedSocialPlatform.lock(); }

  void Invite() override = 0;
  std::string id() const override = 0;
  std::shared_ptr<platform::Texture2D> image() const override = 0;
  virtual bool HasImage() const = 0;
  // Fetches the picture; `complete` takes whether one came.
  virtual void FetchImage(std::function<void(bool)> complete) = 0;
  bool isFriend() const override = 0;
  platform::UserState state() const override = 0;
  std::string userName() const override = 0;

 protected:
  // The platform must already be held by a shared pointer (platforms are made
  // by SocialPlatform::Create); otherwise the profile knows no platform.
  explicit TarvolinUserProfile(SocialPlatform& platform);

  std::weak_ptr<SocialPlatform> cachedSocialPlatform;
};

class TarvolinScorePlatformUserProfile : public TarvolinUserProfile {
  TV_REFLECTABLE(TarvolinScorePlatformUserProfile);

 public:
  const std::shared_ptr<platform::IUserProfile>& EngineDerivedUserProfile() const { return engineDerivedUserProfile; }

  std::string id() const override { return engineDerivedUserProfile->id(); }
  bool isFriend() const override { return engineDerivedUserProfile->isFriend(); }
  std::shared_ptr<platform::Texture2D> image() const override { return engineDerivedUserProfile->image(); }
  platform::UserState state() const override { return engineDerivedUserProfile->state(); }
  std::string userName() const override { return engineDerivedUserProfile->userName(); }
  bool HasImage() const override { return image() != nullptr; }

 protected:
  // ArgumentNullException("engineDerivedUserProfile") without an engine profile.
  TarvolinScorePlatformUserProfile(SocialPlatform& platform, std::shared_ptr<platform::IUserProfile> engineProfile);

  std::shared_ptr<platform::IUserProfile> engineDerivedUserProfile;
};

class TarvolinScorePlatformLocalUser : public TarvolinScorePlatformUserProfile, public virtual ITarvolinLocalUser {
  TV_REFLECTABLE(TarvolinScorePlatformLocalUser);

 public:
  platform::ILocalUser& EngineDerivedLocalUser() const { return *engineDerivedLocalUser; }

  std::vector<std::shared_ptr<ITarvolinUserProfile>> GetFriends() const override { return cachedFriends; }
  void Authenticate(std::function<void(bool)> callback) override;
  // Calls back with the success flag and "".
  void Authenticate(std::function<void(bool, const std::string&)> callback) override;
  // On success the friends are cast and kept before `callback` runs.
  void LoadFriends(std::function<void(bool)> callback) override;
  std::vector<std::shared_ptr<platform::IUserProfile>> friends() const override;
  bool authenticated() const override;
  bool underage() const override;

  // Resolve the profile members inherited twice to the engine user's.
  std::string id() const override { return TarvolinScorePlatformUserProfile::id(); }
  bool isFriend() const override { return TarvolinScorePlatformUserProfile::isFriend(); }
  std::shared_ptr<platform::Texture2D> image() const override { return TarvolinScorePlatformUserProfile::image(); }
  platform::UserState state() const override { return TarvolinScorePlatformUserProfile::state(); }
  std::string userName() const override { return TarvolinScorePlatformUserProfile::userName(); }
  std::shared_ptr<SocialPlatform> socialPlatform() const override { return TarvolinUserProfile::socialPlatform(); }

 protected:
  TarvolinScorePlatformLocalUser(SocialPlatform& platform, std::shared_ptr<platform::ILocalUser> engineLocalUser);

  virtual std::vector<std::shared_ptr<ITarvolinUserProfile>> CastAndGetFriends(
      const std::vector<std::shared_ptr<platform::IUserProfile>>& commonUserProfiles) = 0;

  std::shared_ptr<platform::ILocalUser> engineDerivedLocalUser;
  std::vector<std::shared_ptr<ITarvolinUserProfile>> cachedFriends;
};

}  // namespace tv::online
