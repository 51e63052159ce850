/*
 * Enters the timeline notifications, the typewriter and the clip assets in the registry it is
 * given; the clip behaviours are not entered, since each asset builds its own directly when a
 * graph asks for it.
 */
#include "media/timeline/register_timeline_types.hpp"

#include "media/timeline/animation_typewrite.hpp"
#include "media/timeline/timeline_clips.hpp"
#include "media/timeline/timeline_notifications.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::media {

void RegisterTimelineTypes(platform::TypeRegistry& r) {
  r.Add<NotificationTimelineStart>();
  r.Add<NotificationTimelineEnd>();
  r.Add<AnimationTypewrite>();
  r.Add<AnimatorEnablePlayableAsset>();
  r.Add<CutsceneBarsPlayableAsset>();
  r.Add<DestroyObjectsPlayableAsset>();
  r.Add<FadeToBlackPlayableAsset>();
  r.Add<FadeTypewritePlayableAsset>();
  r.Add<LegacyAnimationPlayableAsset>();
  r.Add<NotificationTriggerPlayableAsset>();
  r.Add<SetAnimatorStatePlayableAsset>();
}

}  // namespace tv::media
