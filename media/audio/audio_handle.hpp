// The handle of one playback over one engine audio source.
//
// A handle whose clip is still loading has no source yet. Then:
// - Play(delay) is remembered and runs when the clip arrives, with what is
//   left of the delay (at once when it has passed); IsPlaying answers true
//   meanwhile, so a pool does not hand the same handle out twice;
// - Cancel() also cancels the load, and a clip that arrives afterwards is
//   ignored;
// - a parent that is gone by then gets nothing: the handle never plays.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/assets/asset_cache.hpp"
#include "framework/assets/asset_manager.hpp"
#include "framework/execution/handle.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "media/audio/audio_clip_properties.hpp"
#include "platform/av/audio_source.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media {

class IAudioHandle : public framework::IHandle {
 public:
  using Callbacks = platform::MulticastDelegate<void(IAudioHandle&)>;

  virtual void add_onCancel(platform::Delegate<void(IAudioHandle&)> callback) = 0;
  virtual void remove_onCancel(const platform::Delegate<void(IAudioHandle&)>& callback) = 0;
  virtual void add_onComplete(platform::Delegate<void(IAudioHandle&)> callback) = 0;
  virtual void remove_onComplete(const platform::Delegate<void(IAudioHandle&)>& callback) = 0;
  virtual void Play(float delay) = 0;
  virtual bool IsPlaying() const = 0;

 protected:
  IAudioHandle() = default;
};

// Hands out a component of the object it stands for.
class IComponentLocator {
 public:
  virtual ~IComponentLocator() = default;
  // The component of that type, made when missing; null when the object is gone.
  virtual platform::Component* AcquireComponent(const platform::TypeInfo& type) = 0;
  template <class T>
  T* AcquireComponent() {
    return dynamic_cast<T*>(AcquireComponent(platform::TypeOf<T>()));
  }
};

// The locator of one scene object: its component, added when it has none.
class SceneObjectComponentLocator final : public IComponentLocator {
 public:
  explicit SceneObjectComponentLocator(platform::SceneObject& sceneObject) : sceneObject_(&sceneObject) {}
  platform::Component* AcquireComponent(const platform::TypeInfo& type) override;

 private:
  platform::Ref<platform::SceneObject> sceneObject_;
};

class AudioSourceHandle final : public framework::FrameworkDataObject, public IAudioHandle {
  TV_REFLECTABLE(AudioSourceHandle);

 public:
  using Properties = std::shared_ptr<AudioClipProperties>;
  // The parent (object or locator) to the source to play on.
  using AcquireAudioSourceDelegate = std::function<platform::AudioSource*()>;

  AudioSourceHandle() = default;
  ~AudioSourceHandle() override;

  static std::shared_ptr<AudioSourceHandle> Create(framework::AssetManager& assetManager, Properties properties,
                                                   platform::SceneObject* parent, float delay, bool playOnLoad);
  static std::shared_ptr<AudioSourceHandle> Create(framework::AssetManager& assetManager, Properties properties,
                                                   std::shared_ptr<IComponentLocator> parent, float delay,
                                                   bool playOnLoad);
  static std::shared_ptr<AudioSourceHandle> Create(const framework::IAssetCacheQuerying& assetCache,
                                                   Properties properties, platform::SceneObject* parent, float delay,
                                                   bool playOnLoad);
  static std::shared_ptr<AudioSourceHandle> Create(const framework::IAssetCacheQuerying& assetCache,
                                                   Properties properties, std::shared_ptr<IComponentLocator> parent,
                                                   float delay, bool playOnLoad);

  const Properties& properties() const { return properties_; }
  // The source once the clip was delivered (null before, and once destroyed).
  platform::AudioSource* audioSource() const { return audioSource_.get(); }
  bool ClipDelivered() const { return delivered_; }

  void add_onCancel(platform::Delegate<void(IAudioHandle&)> callback) override { onCancel += std::move(callback); }
  void remove_onCancel(const platform::Delegate<void(IAudioHandle&)>& callback) override { onCancel -= callback; }
  void add_onComplete(platform::Delegate<void(IAudioHandle&)> callback) override { onComplete += std::move(callback); }
  void remove_onComplete(const platform::Delegate<void(IAudioHandle&)>& callback) override {
    onComplete -= callback;
  }

  void Play(float delay) override;
  bool IsPlaying() const override;
  // Always true; raises onCancel on every call.
  bool Cancel() override;
  void Dispose() override;
  framework::UpdateState OnUpdate() override;
  std::string ToString() const override;

  Callbacks onCancel;
  Callbacks onComplete;

 private:
  static std::shared_ptr<AudioSourceHandle> Make(Properties properties);
  void LoadClip(framework::AssetManager& assetManager, AcquireAudioSourceDelegate acquire, float delay,
                bool playOnLoad);
  void OnClipLoaded(const platform::AssetRef<platform::AudioClip>& clip, const AcquireAudioSourceDelegate& acquire,
                    float delay, bool playOnLoad);
  static AcquireAudioSourceDelegate FromObject(platform::SceneObject* parent);
  static AcquireAudioSourceDelegate FromLocator(std::shared_ptr<IComponentLocator> parent);

  Properties properties_;
  platform::Ref<platform::AudioSource> audioSource_;
  std::shared_ptr<framework::IAssetHandle> loadHandle_;
  // When a play asked for before the clip arrived is due (unscaled seconds).
  std::optional<double> pendingPlayAt_;
  bool delivered_ = false;
  bool loadCancelled_ = false;
  bool cancellingLoad_ = false;
};

}  // namespace tv::media
