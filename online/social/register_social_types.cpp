/*
 * Adds the social layer's reflected types to the registry passed in, one call per type, and keeps
 * no state of its own. It creates no manager or platform.
 */
#include "online/social/register_social_types.hpp"

#include "online/social/local_notification_manager.hpp"
#include "online/social/notification_info.hpp"
#include "online/social/saved_game_data_game_center.hpp"
#include "online/social/social_manager.hpp"
#include "online/social/social_network_platform.hpp"
#include "online/social/social_score_platform.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterSocialTypes(platform::TypeRegistry& r) {
  r.Add<SocialPlatform>();
  r.Add<SocialScorePlatform>();
  r.Add<TarvolinUserProfile>();
  r.Add<TarvolinScorePlatformUserProfile>();
  r.Add<TarvolinScorePlatformLocalUser>();
  r.Add<SocialNetworkUserProfile>();
  r.Add<SocialNetworkLocalUser>();
  r.Add<SocialNetworkPlatform>();
  r.Add<SocialManager>();
  r.Add<NotificationAuthenticatedSocialPlatform>();
  r.Add<LocalNotificationManager>();
  r.Add<NotificationLocalNotificationOpened>();
  r.Add<NotificationLocalNotificationScheduled>();
  // The slot type goes in ahead of NotificationInfoDefaults, whose ten fields are all of this
  // type.
  r.Add<NotificationInfo>();
  r.Add<NotificationInfoDefaults>();
  r.Add<SavedGameDataGameCenter>();
}

}  // namespace tv::online
