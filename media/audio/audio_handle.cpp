/*
 * Carries one playback from a clip request to its end. Create makes the handle and either starts a
 * load or takes the clip from a cache; both ways end in OnClipLoaded, which finds the audio
 * source, copies the properties onto it and starts any play that is due. From then on OnUpdate
 * watches the source and reports completion, or cancellation when the source is gone. The flags
 * delivered_, loadCancelled_ and cancellingLoad_ decide what Play, Cancel and a late clip may
 * still do.
 */
#include "media/audio/audio_handle.hpp"

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/reflection/type_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::media {

TV_TYPE(AudioSourceHandle, framework::FrameworkDataObject, "Tarvolin.Audio")
TV_TYPE_END

platform::Component* SceneObjectComponentLocator::AcquireComponent(const platform::TypeInfo& type) {
  platform::SceneObject* object = sceneObject_.get();
  if (!object) return nullptr;
  // A component of a derived type also matches, and the first match wins; a new one is added when
  // the loop finds none.
  for (platform::Component* component : object->GetComponents<platform::Component>()) {
    const platform::TypeInfo* own = platform::FindRuntimeTypeOf(typeid(*component));
    if (own && own->IsAssignableTo(type)) return component;
  }
  return object->AddComponent(type);
}

AudioSourceHandle::~AudioSourceHandle() = default;

std::shared_ptr<AudioSourceHandle> AudioSourceHandle::Make(Properties properties) {
  if (!properties) throw ArgumentNullException("properties");
  auto handle = framework::FrameworkDataObject::CreateOwned<AudioSourceHandle>();
  // The name is read before properties is moved from, since the pointer is empty afterwards.
  handle->set_name(properties->clipName);
  handle->properties_ = std::move(properties);
  return handle;
}

// The object is held by Ref and searched when the clip arrives, not now, so a parent destroyed
// during the load yields null instead of a dangling pointer.
AudioSourceHandle::AcquireAudioSourceDelegate AudioSourceHandle::FromObject(platform::SceneObject* parent) {
  return [object = platform::Ref<platform::SceneObject>(parent)]() -> platform::AudioSource* {
    platform::SceneObject* target = object.get();
    if (!target) return nullptr;
    if (auto* source = target->GetComponent<platform::AudioSource>()) return source;
    return target->AddComponent<platform::AudioSource>();
  };
}

// The delegate shares ownership of the locator, which keeps it alive until the load has finished
// with it.
AudioSourceHandle::AcquireAudioSourceDelegate AudioSourceHandle::FromLocator(std::shared_ptr<IComponentLocator> parent) {
  return [locator = std::move(parent)]() -> platform::AudioSource* {
    return locator ? locator->AcquireComponent<platform::AudioSource>() : nullptr;
  };
}

std::shared_ptr<AudioSourceHandle> AudioSourceHandle::Create(framework::AssetManager& assetManager,
                                                             Properties properties, platform::SceneObject* parent,
                                                             float delay, bool playOnLoad) {
  auto handle = Make(std::move(properties));
  handle->LoadClip(assetManager, FromObject(parent), delay, playOnLoad);
  return handle;
}

std::shared_ptr<AudioSourceHandle> AudioSourceHandle::Create(framework::AssetManager& assetManager,
                                                             Properties properties,
                                                             std::shared_ptr<IComponentLocator> parent, float delay,
                                                             bool playOnLoad) {
  auto handle = Make(std::move(properties));
  handle->LoadClip(assetManager, FromLocator(std::move(parent)), delay, playOnLoad);
  return handle;
}

// With a cache there is no load to wait for: OnClipLoaded runs before Create returns, so the
// output group must already be in the properties.
std::shared_ptr<AudioSourceHandle> AudioSourceHandle::Create(const framework::IAssetCacheQuerying& assetCache,
                                                             Properties properties, platform::SceneObject* parent,
                                                             float delay, bool playOnLoad) {
  auto handle = Make(std::move(properties));
  handle->OnClipLoaded(assetCache.GetAsset<platform::AudioClip>(handle->properties_->clipName), FromObject(parent),
                       delay, playOnLoad);
  return handle;
}

std::shared_ptr<AudioSourceHandle> AudioSourceHandle::Create(const framework::IAssetCacheQuerying& assetCache,
                                                             Properties properties,
                                                             std::shared_ptr<IComponentLocator> parent, float delay,
                                                             bool playOnLoad) {
  auto handle = Make(std::move(properties));
  handle->OnClipLoaded(assetCache.GetAsset<platform::AudioClip>(handle->properties_->clipName),
                       FromLocator(std::move(parent)), delay, playOnLoad);
  return handle;
}

void AudioSourceHandle::LoadClip(framework::AssetManager& assetManager, AcquireAudioSourceDelegate acquire,
                                 float delay, bool playOnLoad) {
  // The load holds the handle weakly: a handle nobody keeps is simply gone when its clip comes.
  std::weak_ptr<AudioSourceHandle> weak = std::static_pointer_cast<AudioSourceHandle>(shared_from_this());
  using ClipRef = platform::AssetRef<platform::AudioClip>;
  auto operation = std::make_shared<framework::DefaultAsynchronousOperation<ClipRef>>(
      [weak, acquire = std::move(acquire), delay, playOnLoad](const ClipRef& clip) {
        if (auto self = weak.lock()) self->OnClipLoaded(clip, acquire, delay, playOnLoad);
      });
  operation->failedAction += [](const std::shared_ptr<framework::IError>& error) { error->Log(); };
  operation->exceptionAction += [](std::exception_ptr) {};
  // A load cancelled from elsewhere cancels the handle too. When Cancel itself started it,
  // cancellingLoad_ blocks this path, or onCancel would be raised twice for one call.
  operation->cancelAction += [weak] {
    auto self = weak.lock();
    if (self && !self->cancellingLoad_) self->Cancel();
  };
  loadHandle_ = assetManager.LoadAsset<platform::AudioClip>(properties_->clipName, operation, nullptr, nullptr, false);
}

// Delivery happens in a fixed order: drop the load, ignore a cancelled one, mark the clip
// delivered, then look for a source. delivered_ is set before the source is known, so that a later
// Play on a handle without a source does nothing instead of waiting for a clip that has already
// come.
void AudioSourceHandle::OnClipLoaded(const platform::AssetRef<platform::AudioClip>& clip,
                                     const AcquireAudioSourceDelegate& acquire, float delay, bool playOnLoad) {
  loadHandle_.reset();
  if (loadCancelled_) return;
  delivered_ = true;
  platform::AudioSource* source = acquire ? acquire() : nullptr;
  if (!source) {
    // Without this IsPlaying would go on answering true for a play that has no source.
    pendingPlayAt_.reset();
    return;
  }
  audioSource_ = platform::Ref<platform::AudioSource>(source);
  source->set_clip(clip);
  source->playOnAwake = properties_->playOnAwake;
  source->loop = properties_->looped;
  source->spatialBlend = properties_->spatialBlend;
  source->volume = properties_->volume;
  source->outputAudioMixerGroup = properties_->audioMixerGroup;
  // A remembered play replaces playOnLoad and its delay. Play(2) at time 10 is due at 12: a clip
  // arriving at 11.5 starts after 0.5 seconds, one arriving at 13 starts at once.
  if (pendingPlayAt_) {
    const double left = *pendingPlayAt_ - platform::Time::UnscaledTimeAsDouble();
    pendingPlayAt_.reset();
    Play(left > 0 ? float(left) : 0.f);
  } else if (playOnLoad) {
    // This delay counts from the arrival of the clip, not from Create.
    Play(delay);
  }
}

void AudioSourceHandle::Play(float delay) {
  platform::AudioSource* source = audioSource_.get();
  if (!source) {
    // Not delivered yet: play when the clip comes. Delivered without a source: nothing to play on.
    if (!delivered_ && !loadCancelled_) {
      // Stored as a due time, not a delay, so the time spent loading counts against it. A second
      // Play before the clip arrives overwrites the first.
      pendingPlayAt_ = platform::Time::UnscaledTimeAsDouble() + (delay > 0 ? delay : 0.f);
    }
    return;
  }
  source->PlayDelayed(delay);
  // The check keeps a replay of a running handle from registering twice.
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) RegisterForUpdate(framework::UpdateType::PerFrame);
}

bool AudioSourceHandle::IsPlaying() const {
  // A handle waiting on playOnLoad alone has no pending time and answers false until its source
  // plays.
  if (pendingPlayAt_) return true;
  platform::AudioSource* source = audioSource_.get();
  return source && source->isPlaying();
}

// A source destroyed during playback counts as cancelled, a source that has stopped by itself as
// complete. Either way the updates end, and the next Play registers again.
framework::UpdateState AudioSourceHandle::OnUpdate() {
  platform::AudioSource* source = audioSource_.get();
  if (!source) {
    onCancel.Invoke(*this);
    return framework::UpdateState::Finished;
  }
  if (source->isPlaying()) return framework::UpdateState::Updating;
  onComplete.Invoke(*this);
  return framework::UpdateState::Finished;
}

// Stops the source, forgets a pending play, cancels a running load and leaves the update list, in
// that order. onCancel comes last, so listeners see a handle that has already settled.
bool AudioSourceHandle::Cancel() {
  if (platform::AudioSource* source = audioSource_.get()) {
    source->Stop();
    if (properties_->releaseClipOnCancel) source->set_clip({});
  }
  pendingPlayAt_.reset();
  if (loadHandle_ && !delivered_ && !loadCancelled_) {
    // Set before the load is cancelled, so a clip delivered during that call is already ignored.
    loadCancelled_ = true;
    cancellingLoad_ = true;
    // The local keeps the load alive through its own Cancel while the member is already empty.
    auto load = std::move(loadHandle_);
    try {
      load->Cancel();
    } catch (...) {
      // The flag must not stay set after a throw. The exception then leaves Cancel before onCancel
      // is raised.
      cancellingLoad_ = false;
      throw;
    }
    cancellingLoad_ = false;
  }
  if (IsRegisteredForUpdate(framework::UpdateType::PerFrame)) UnregisterForUpdate(framework::UpdateType::PerFrame);
  onCancel.Invoke(*this);
  return true;
}

// Cancelling comes first, so the sound stops and listeners are told before the base disposes of
// the handle.
void AudioSourceHandle::Dispose() {
  Cancel();
  FrameworkDataObject::Dispose();
}

std::string AudioSourceHandle::ToString() const { return framework::TypeHelper::GetDebugString(*this); }

}  // namespace tv::media
