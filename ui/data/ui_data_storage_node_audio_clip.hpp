// The sound that buttons, selectors and animate nodes ask the audio manager to
// play. It sits with the data tree because the playback clock refers to it.
#pragma once

#include "media/audio/audio_clip_properties.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeAudioClip : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeAudioClip);

 public:
  UiDataStorageNodeAudioClip() = default;

  media::AudioClipProperties audioClipProperties;
};

}  // namespace tv::ui
