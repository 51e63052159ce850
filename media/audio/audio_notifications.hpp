// The audio manager's notifications: a request to play a clip (the UI data
// nodes trigger it for their sounds) and the report of a category's mute change.
#pragma once

#include <memory>

#include "framework/notifications/notification.hpp"
#include "media/audio/audio_clip_properties.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media {

enum class AudioCategory : int { Sfx = 0, Music = 1, All = 2 };

class NotificationPlayAudioClip final : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationPlayAudioClip);

 public:
  NotificationPlayAudioClip(std::shared_ptr<AudioClipProperties> setProperties, platform::SceneObject* setParent,
                            float setDelay)
      : properties(std::move(setProperties)), parent(setParent), delay(setDelay) {}

  std::shared_ptr<AudioClipProperties> properties;
  platform::Ref<platform::SceneObject> parent;
  float delay = 0.f;
};

class NotificationUpdateAudioMuteStatus final : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationUpdateAudioMuteStatus);

 public:
  NotificationUpdateAudioMuteStatus(AudioCategory updatedAudioCategory, bool updatedMute)
      : audioCategory(updatedAudioCategory), mute(updatedMute) {}

  AudioCategory audioCategory;
  bool mute;
};

}  // namespace tv::media
