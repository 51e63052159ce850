// The program's own user-profile interfaces over the engine's: a profile knows
// the social platform it came from, and the local user hands out its loaded
// friends as the program's profiles.
#pragma once

#include <memory>
#include <vector>

#include "platform/sdk/engine_social.hpp"

namespace tv::online {

class SocialPlatform;

class ITarvolinUserProfile : public virtual platform::IUserProfile {
 public:
  // The platform the profile belongs to; none once that platform is gone.
  virtual std::shared_ptr<SocialPlatform> socialPlatform() const = 0;
  virtual void Invite() = 0;
};

class ITarvolinLocalUser : public virtual ITarvolinUserProfile, public virtual platform::ILocalUser {
 public:
  // The friends of the last successful load; empty before one.
  virtual std::vector<std::shared_ptr<ITarvolinUserProfile>> GetFriends() const = 0;
};

}  // namespace tv::online
