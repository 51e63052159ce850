// Plays the bounce node's attention animation on its widget. The clips come
// from the resource store, one per animation: "Animation/animation_bounce_"
// and the animation's name in lower case (an animation without a clip stops
// the bounce). A new animation, or the node's restart, plays it from the
// start; when a clip ends the node hears of it (finishedAction). Bounces run on
// the UI's clock, not the game's.
#pragma once

#include <map>
#include <optional>

#include "platform/anim/clip_player.hpp"
#include "template/ui/ui_data_storage_node_bounce.hpp"
#include "ui/elements/ui_populator.hpp"

namespace tv::tmpl {

class UiBouncePopulator : public ui::UiPopulator {
  TV_REFLECTABLE(UiBouncePopulator);

 public:
  using Animation = UiDataStorageNodeBounce::Animation;

  // Where the clips are kept: this prefix, then the lower-case animation name.
  static constexpr const char* kClipPrefix = "Animation/";
  static constexpr const char* kClipNamePrefix = "animation_bounce_";

  UiBouncePopulator() = default;

  platform::AssetRef<UiDataStorageNodeBounce> bounceData;

  // The player on the object (added at set-up unless one is there), and the clip per animation.
  platform::Ref<platform::ClipPlayer> animation;
  std::map<Animation, platform::AssetRef<platform::AnimationClip>> animationMap;
  std::optional<Animation> currentAnimation;
  bool startedPlaying = false;
  bool wasPlaying = false;

  ui::UiDataStorageNode* Node() const override { return bounceData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(ui::UiDataStorageNode* node) override;

  // The clip's name for an animation: "animation_bounce_" and the lower-case member name.
  static std::string ClipName(Animation animation);

 protected:
  bool Setup() override;
  void Refresh() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Play(Animation value);
  // Rewound to the first frame, then stopped; nothing when not playing.
  void Stop();
};

}  // namespace tv::tmpl
