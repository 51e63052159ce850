/*
 * Registers the abstract social platform and the sign-in notification, whose success flag is a
 * runtime field.
 */
#include "online/social/social_platform.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(SocialPlatform, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(NotificationAuthenticatedSocialPlatform, framework::BaseNotification, "Tarvolin")
  TV_RUNTIME_FIELD(AuthenticationSuccess)
TV_TYPE_END

}  // namespace tv::online
