// The manager for sound: per-category mute reasons (kept for the engine's
// life, shared by every instance, and built from the player's stored choices
// on first use), the master mixer's volume parameters following them, mixers
// loaded with the first scene's assets, parameter transitions every frame,
// playback handles, pools of pre-made handles, and named music tracks with
// fades. Main thread only.
//
// Before the master mixer has loaded, a mute change only updates the reasons
// (and notifies); the mixer takes the state when it loads. Clips without an
// output group of their own play on the default output in that window.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/assets/asset_cache.hpp"
#include "framework/assets/asset_manager.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "media/audio/audio_clip_properties.hpp"
#include "media/audio/audio_handle.hpp"
#include "media/audio/audio_notifications.hpp"
#include "media/audio/mixer_parameter_control.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {
class SceneInitialiser;
}

namespace tv::media {

class AudioManager : public framework::Manager {
  TV_REFLECTABLE(AudioManager);

 public:
  using AudioCategory = media::AudioCategory;
  using Properties = std::shared_ptr<AudioClipProperties>;
  using MixerRef = platform::AssetRef<platform::AudioMixer>;
  using GroupRef = std::shared_ptr<platform::AudioMixerGroup>;

  static inline const std::string logCategory = "AudioManager";
  static inline const std::string muteReason = "PlayerPreferences";
  static inline const std::string MasterMixerName = "MasterMixer";
  static inline const std::string MasterMixerGroupName = "Master";
  static inline const std::string MasterSfxMixerGroupName = "MasterSfx";
  static inline const std::string MasterMusicMixerGroupName = "MasterMusic";
  static inline const std::string MasterVolumeParameterKey = "MasterVolume";
  static inline const std::string MasterMusicVolumeParameterKey = "MasterMusicVolume";
  static inline const std::string MasterSfxVolumeParameterKey = "MasterSfxVolume";
  static constexpr float MixerMutedVolume = -80.f;
  static constexpr float MixerRegularVolume = 0.f;
  // Where mixer assets live in the resource store.
  static inline const std::string MixerFolder = "audio/";

  class MuteReasons {
   public:
    virtual ~MuteReasons() = default;
    virtual bool AddReason(const std::string& reason) { return reasons.insert(reason).second; }
    virtual bool RemoveReason(const std::string& reason) { return reasons.erase(reason) > 0; }
    bool SetReason(const std::string& reason, bool muted) { return muted ? AddReason(reason) : RemoveReason(reason); }
    bool IsMutedForReason(const std::string& reason) const { return reasons.count(reason) > 0; }
    bool isMuted() const { return !reasons.empty(); }
    std::set<std::string> reasons;
  };

  struct MusicSourceInfo {
    platform::Ref<platform::SceneObject> sourceSceneObject;
    std::shared_ptr<MusicAudioClipProperties> clipProperties;
    std::shared_ptr<IAudioHandle> audioHandle;
  };

  AudioManager();
  ~AudioManager() override;

  // The category's preference key, volume parameter and master group name.
  // ArgumentException "Invalid category=<value>" for any other value.
  static const std::string& PreferenceKey(AudioCategory category);
  static const std::string& VolumeParameter(AudioCategory category);
  static const std::string& MasterGroupName(AudioCategory category);

  static bool SetCategoryMuted(AudioCategory category, const std::string& reason, bool muted);
  static bool IsCategoryMuted(AudioCategory category);
  static bool IsCategoryMuted(AudioCategory category, const std::string& reason);
  // The live manager, or null.
  static AudioManager* instance();

  bool AllMuted() const { return IsCategoryMuted(AudioCategory::All, muteReason); }
  void set_AllMuted(bool value) { SetPlayerMuted(AudioCategory::All, value); }
  bool SfxMuted() const { return IsCategoryMuted(AudioCategory::Sfx, muteReason); }
  void set_SfxMuted(bool value) { SetPlayerMuted(AudioCategory::Sfx, value); }
  bool MusicMuted() const { return IsCategoryMuted(AudioCategory::Music, muteReason); }
  void set_MusicMuted(bool value) { SetPlayerMuted(AudioCategory::Music, value); }

  // Mixers.
  void SetMixerParameterFloat(const std::string& mixerKey, const std::string& parameter, float floatValue);
  void SetMixerParameterFloat(const std::string& mixerKey, const std::string& parameter, float floatValue,
                              float transitionDeltaPerSecond, std::function<void()> onComplete);
  void SetAllMixersParameterFloat(const std::string& parameter, float floatValue, float transitionDeltaPerSecond,
                                  std::function<void()> onComplete);
  const MixerRef& GetMixer(const std::string& mixerName) const;
  GroupRef GetMixerGroup(const MixerRef& mixer, const std::string& mixerGroupName) const;
  GroupRef GetMixerGroup(const std::string& mixerName, const std::string& mixerGroupName) const;
  GroupRef GetMasterMixerGroup(AudioCategory category) const;
  // The control of a loaded mixer, or null.
  MixerParameterControl* FindMixerParameterControl(const std::string& mixerName) const;
  bool MasterMixerLoaded() const { return FindMixerParameterControl(MasterMixerName) != nullptr; }
  platform::MulticastDelegate<void(const MixerRef&)> OnMixerLoaded;

  // Playback.
  std::shared_ptr<IAudioHandle> PlayAudioClip(const Properties& properties, float delay);
  std::shared_ptr<IAudioHandle> PlayAudioClip(const Properties& properties, platform::SceneObject* parent, float delay);
  std::shared_ptr<IAudioHandle> PlayAudioClip(const Properties& properties, std::shared_ptr<IComponentLocator> parent,
                                              float delay);
  std::shared_ptr<IAudioHandle> PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                              const Properties& properties, float delay);
  std::shared_ptr<IAudioHandle> PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                              const Properties& properties, platform::SceneObject* parent,
                                              float delay);
  std::shared_ptr<IAudioHandle> PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                              const Properties& properties,
                                              std::shared_ptr<IComponentLocator> parent, float delay);
  // The playbacks started through PlayAudioClip that have neither completed nor been cancelled.
  const std::vector<std::shared_ptr<IAudioHandle>>& handles() const { return handles_; }

  // Clip cache.
  void WipeCache();
  void CacheClip(const Properties& properties, int numberOfInstances);
  // The first cached handle, in creation order, that is not playing, played;
  // null when all play. KeyNotFoundException for a name never cached.
  std::shared_ptr<AudioSourceHandle> PlayCachedClip(const std::string& clipName, float delay);
  platform::SceneObject* cachedAudioParent() const { return cachedAudioParent_.get(); }

  // Music.
  void InitialiseMusic(const std::vector<std::shared_ptr<MusicAudioClipProperties>>& allMusicAudioClipProperties);
  void PlayMusic(const std::string& musicName, bool loop);
  void PlayMusic(const std::string& musicName, float fadeDeltaPerSecond, bool loop);
  void PlayMusic(const std::string& musicName, float fromVolume, float fadeDeltaPerSecond, bool loop);
  void StopMusic(const std::string& musicName);
  // Null: no exclude list.
  virtual void StopAllMusic(const std::vector<std::string>* excludeList = nullptr);
  void StopAllMusic(float fadeDeltaPerSecond, const std::vector<std::string>* excludeList = nullptr);
  bool IsMusicPlaying(const std::string& musicName) const;
  platform::SceneObject* MusicParentObject() const { return musicParentObject_.get(); }

  virtual void OnNotificationPlayAudioClip(const NotificationPlayAudioClip& notification);
  virtual std::vector<std::string> AudioMixerAssetNames() const { return {MasterMixerName}; }

 protected:
  void OnInitialise() override;
  void OnShutdown() override;
  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;
  framework::UpdateState OnUpdate() override;

  // The initialiser as a scene initialiser; null without one, InvalidCastException for another kind.
  framework::SceneInitialiser* SceneInitialiser() const;

 private:
  using MuteTable = std::map<AudioCategory, MuteReasons>;
  static MuteTable& muteReasonsByCategory();
  static MuteReasons& ReasonsOf(AudioCategory category);
  void SetPlayerMuted(AudioCategory category, bool muted);
  void UpdateMasterMixerMute(AudioCategory category, bool muted);
  void OnMixerAssetLoaded(const std::string& assetName, const MixerRef& mixer, std::size_t expected);
  std::shared_ptr<IAudioHandle> CreateAudioHandle(const std::function<std::shared_ptr<AudioSourceHandle>()>& create,
                                                  const Properties& properties);
  void FillOutputGroup(AudioClipProperties& properties) const;
  MusicSourceInfo& MusicEntry(const std::string& musicName);
  void RemoveHandle(IAudioHandle& handle);

  std::vector<std::shared_ptr<IAudioHandle>> handles_;
  framework::ManagerRef<framework::AssetManager> assetManager_;
  std::map<std::string, std::vector<std::shared_ptr<AudioSourceHandle>>> cachedAudioHandles_;
  platform::Ref<platform::SceneObject> cachedAudioParent_;
  // In load order; absent until the mixers start loading.
  std::optional<std::vector<std::pair<std::string, std::unique_ptr<MixerParameterControl>>>> mixerParameterControls_;
  std::size_t mixersLoaded_ = 0;
  platform::Ref<platform::SceneObject> musicParentObject_;
  std::optional<std::map<std::string, MusicSourceInfo>> musicSourceInfos_;
};

}  // namespace tv::media
