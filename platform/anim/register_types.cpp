/*
 * Adds the library's types to the given registry, with parts ahead of the types built from them,
 * such as Keyframe before Curve and TimelineClip before TimelineTrack; the clip kind is registered
 * by a separate call that takes no registry.
 */
#include "platform/anim/register_types.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/anim/curve.hpp"
#include "platform/anim/timeline.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform::anim {

void RegisterTypes(TypeRegistry& r) {
  r.Add<Keyframe>();
  r.Add<Curve>();
  r.Add<AnimatorControllerParameter>();
  r.Add<AnimatorControllerState>();
  r.Add<AnimatorController>();
  r.Add<Animator>();
  r.Add<CurveBinding>();
  r.Add<AnimationEvent>();
  r.Add<AnimationClip>();
  RegisterClipKind();
  r.Add<ClipPlayer>();
  r.Add<PlayableAsset>();
  r.Add<TimelineClip>();
  r.Add<TimelineTrack>();
  r.Add<TimelineAsset>();
  r.Add<PlayableDirector>();
}

}  // namespace tv::platform::anim
