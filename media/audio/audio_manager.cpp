/*
 * Plays clips, cached clips and music through audio source handles, and controls mixer volumes and
 * mute state. A play fills in the clip's output group, creates a handle and keeps it in handles_
 * until it completes or is cancelled; cached handles stay in their own lists for reuse. Music adds
 * a fixed scene object per track and fades through the mixer's exposed parameters. Mixers arrive
 * by asynchronous load, and OnUpdate advances their controls. Mute state is static and works
 * without a manager; a manager that loads its mixers later applies it then.
 */
#include "media/audio/audio_manager.hpp"

#include <algorithm>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/startup/initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/static_state.hpp"
#include "platform/engine/transform.hpp"

namespace tv::media {

TV_TYPE(AudioManager, framework::Manager, "Tarvolin.Audio")
TV_TYPE_END

TV_TYPE(NotificationPlayAudioClip, framework::BaseNotification, "Tarvolin.Audio")
TV_TYPE_END

TV_TYPE(NotificationUpdateAudioMuteStatus, framework::BaseNotification, "Tarvolin.Audio")
TV_TYPE_END

namespace {

// Set in OnInitialise and cleared on shutdown, destruction or a static state reset. The static
// mute functions test it before using it.
AudioManager* gInstance = nullptr;

struct MuteState {
  // No value means the saved settings have not been read yet, which differs from a table in which
  // nothing is muted.
  std::optional<std::map<AudioCategory, AudioManager::MuteReasons>> table;
};

// The first call also registers a reset callback, once, through the initialiser of the static
// bool. The reset drops the table, so the next use reads the preferences again, and it forgets the
// manager.
MuteState& Mutes() {
  static MuteState state;
  static const bool registered = [] {
    platform::StaticState::Register([] {
      Mutes().table.reset();
      gInstance = nullptr;
    });
    return true;
  }();
  (void)registered;
  return state;
}

// Being noreturn, it can end the category switches below without a return value after it.
[[noreturn]] void ThrowInvalidCategory(AudioCategory category) {
  throw ArgumentException("Invalid category=" + std::to_string(static_cast<int>(category)));
}

[[noreturn]] void ThrowKeyNotFound(const std::string& key) {
  throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
}

}  // namespace

AudioManager::AudioManager() = default;
AudioManager::~AudioManager() {
  // The test matters when another manager has taken over: destroying the older one must not clear
  // the newer one's registration.
  if (gInstance == this) gInstance = nullptr;
}

AudioManager* AudioManager::instance() { return gInstance; }

// --- categories and mute reasons -------------------------------------------------------

const std::string& AudioManager::PreferenceKey(AudioCategory category) {
  // Static, because the function returns references. These are the names the player's choices are
  // stored under, so changing one loses the choice saved with it.
  static const std::string sfx = "muteSfxKey", music = "muteMusicKey", all = "muteAllKey";
  switch (category) {
    case AudioCategory::Sfx: return sfx;
    case AudioCategory::Music: return music;
    case AudioCategory::All: return all;
  }
  // Reached by a value outside the three enumerators, such as one cast from an integer.
  ThrowInvalidCategory(category);
}

const std::string& AudioManager::VolumeParameter(AudioCategory category) {
  switch (category) {
    case AudioCategory::Sfx: return MasterSfxVolumeParameterKey;
    case AudioCategory::Music: return MasterMusicVolumeParameterKey;
    case AudioCategory::All: return MasterVolumeParameterKey;
  }
  ThrowInvalidCategory(category);
}

const std::string& AudioManager::MasterGroupName(AudioCategory category) {
  switch (category) {
    case AudioCategory::Sfx: return MasterSfxMixerGroupName;
    case AudioCategory::Music: return MasterMusicMixerGroupName;
    case AudioCategory::All: return MasterMixerGroupName;
  }
  ThrowInvalidCategory(category);
}

// Reads the preferences on first use and then serves the table from memory.
AudioManager::MuteTable& AudioManager::muteReasonsByCategory() {
  MuteState& state = Mutes();
  if (!state.table) {
    state.table.emplace();
    platform::PrefStore& prefs = platform::Engine::Current().Prefs();
    for (AudioCategory category : {AudioCategory::All, AudioCategory::Music, AudioCategory::Sfx}) {
      // The index creates the entry even when no preference is saved, so ReasonsOf finds all three
      // categories.
      MuteReasons& reasons = (*state.table)[category];
      const std::string& key = PreferenceKey(category);
      // A missing key adds no reason; a stored value other than 0 counts as muted.
      if (prefs.HasKey(key)) reasons.SetReason(muteReason, prefs.GetInt(key) != 0);
    }
  }
  return *state.table;
}

AudioManager::MuteReasons& AudioManager::ReasonsOf(AudioCategory category) {
  MuteTable& table = muteReasonsByCategory();
  auto it = table.find(category);
  if (it == table.end()) ThrowInvalidCategory(category);
  return it->second;
}

// Sets or clears one reason for a category. A reason already in the wanted state returns false and
// touches neither the mixer nor the listeners.
bool AudioManager::SetCategoryMuted(AudioCategory category, const std::string& reason, bool muted) {
  MuteReasons& reasons = ReasonsOf(category);
  if (reasons.IsMutedForReason(reason) == muted) return false;
  const bool changed = reasons.SetReason(reason, muted);
  // The category's overall state is read again after the change and passed on instead of the muted
  // argument, because another reason may still hold when this one is cleared.
  if (gInstance) gInstance->UpdateMasterMixerMute(category, IsCategoryMuted(category));
  return changed;
}

bool AudioManager::IsCategoryMuted(AudioCategory category) { return ReasonsOf(category).isMuted(); }

bool AudioManager::IsCategoryMuted(AudioCategory category, const std::string& reason) {
  return ReasonsOf(category).IsMutedForReason(reason);
}

// The player's own switch, the one reason that is saved. A reason set through SetCategoryMuted
// lasts no longer than the table. The key is fetched first, so an invalid category throws before
// anything is written.
void AudioManager::SetPlayerMuted(AudioCategory category, bool muted) {
  const std::string& key = PreferenceKey(category);
  // The table must be read from the store before this write, or the change would look already made.
  muteReasonsByCategory();
  platform::Engine::Current().Prefs().SetInt(key, muted ? 1 : 0);
  SetCategoryMuted(category, muteReason, muted);
}

void AudioManager::UpdateMasterMixerMute(AudioCategory category, bool muted) {
  // Before the master mixer has loaded there is nothing to write: it takes the state when it loads.
  if (MixerParameterControl* master = FindMixerParameterControl(MasterMixerName)) {
    master->SetParameterValue(VolumeParameter(category), muted ? MixerMutedVolume : MixerRegularVolume);
  }
  // Sent whether or not the mixer is there, so listeners can follow the state before the load
  // ends.
  Trigger(NotificationUpdateAudioMuteStatus(category, muted));
}

// --- lifecycle -------------------------------------------------------------------------

void AudioManager::OnInitialise() {
  Manager::OnInitialise();
  // Called for its side effect: it registers the static reset, which also clears the gInstance set
  // on the next line.
  Mutes();
  gInstance = this;
  assetManager_ = framework::Initialiser::Of(*this).AcquireManager<framework::AssetManager>();
  // With nothing cached yet, this just creates the parent object that cached clips are placed
  // under.
  WipeCache();
  Listen<NotificationPlayAudioClip>(this, [this](const NotificationPlayAudioClip& n) { OnNotificationPlayAudioClip(n); });
  RegisterForUpdate(framework::UpdateType::PerFrame);
}

void AudioManager::OnShutdown() {
  // Cleared before the base shuts down, so static mute calls no longer reach this manager.
  if (gInstance == this) gInstance = nullptr;
  Manager::OnShutdown();
}

// Null means there is no initialiser yet; an initialiser of another kind is an error and throws.
framework::SceneInitialiser* AudioManager::SceneInitialiser() const {
  framework::IInitialiser* own = initialiser();
  if (!own) return nullptr;
  auto* scene = dynamic_cast<framework::SceneInitialiser*>(own);
  if (!scene) throw InvalidCastException("Specified cast is not valid.");
  return scene;
}

void AudioManager::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  Manager::OnLoadSceneAssets(parentHandle);
  // The mixers are requested once. Later scene loads find the list present and leave it as it is.
  if (mixerParameterControls_) return;
  // The list has to exist before the first request, because the load callback appends to it
  // without a test.
  mixerParameterControls_.emplace();
  mixersLoaded_ = 0;
  const std::vector<std::string> names = AudioMixerAssetNames();
  framework::SceneInitialiser* scene = SceneInitialiser();
  if (!scene) throw InvalidCastException("Specified cast is not valid.");
  framework::AssetManager& assets = *scene->assetManager();
  for (const std::string& name : names) {
    auto operation = std::make_shared<framework::DefaultAsynchronousOperation<MixerRef>>(
        [this, name, expected = names.size()](const MixerRef& mixer) { OnMixerAssetLoaded(name, mixer, expected); });
    assets.LoadAsset<platform::AudioMixer>(MixerFolder + name, operation, parentHandle, nullptr, false);
  }
}

// Stores a control for the mixer and does the shared final work once the last one is in. With
// three names, the first two arrivals are just stored and the third applies the mutes and raises
// OnMixerLoaded. An empty mixer is neither stored nor counted.
void AudioManager::OnMixerAssetLoaded(const std::string& assetName, const MixerRef& mixer, std::size_t expected) {
  if (!mixer) return;
  mixerParameterControls_->emplace_back(assetName, std::make_unique<MixerParameterControl>(mixer));
  if (++mixersLoaded_ != expected) return;
  if (MixerParameterControl* master = FindMixerParameterControl(MasterMixerName)) {
    for (AudioCategory category : {AudioCategory::Sfx, AudioCategory::Music, AudioCategory::All}) {
      // Muted categories alone are written; the others keep the level the mixer came with.
      if (IsCategoryMuted(category)) master->SetParameterValue(VolumeParameter(category), MixerMutedVolume);
    }
  }
  // Raised per mixer, but after all of them are stored, so a listener can already look up any
  // other mixer by name.
  for (const auto& [name, control] : *mixerParameterControls_) {
    if (!OnMixerLoaded.IsEmpty()) OnMixerLoaded.Invoke(control->AudioMixerRef());
  }
}

framework::UpdateState AudioManager::OnUpdate() {
  // Until scene assets are requested there are no controls to advance, yet the manager stays
  // registered for updates.
  if (mixerParameterControls_) {
    for (auto& entry : *mixerParameterControls_) entry.second->Update();
  }
  return framework::UpdateState::Updating;
}

// --- mixers ------------------------------------------------------------------------------

MixerParameterControl* AudioManager::FindMixerParameterControl(const std::string& mixerName) const {
  // Callers get null both for an unknown name and for a mixer that has not arrived. Some treat
  // that as "not yet", others throw.
  if (!mixerParameterControls_) return nullptr;
  for (const auto& [name, control] : *mixerParameterControls_) {
    if (name == mixerName) return control.get();
  }
  return nullptr;
}

// Sets the value at once. A mixer that is unknown or not loaded yet throws, unlike a mute change,
// which is remembered and applied later.
void AudioManager::SetMixerParameterFloat(const std::string& mixerKey, const std::string& parameter, float floatValue) {
  MixerParameterControl* control = FindMixerParameterControl(mixerKey);
  if (!control) ThrowKeyNotFound(mixerKey);
  control->SetParameterValue(parameter, floatValue);
}

void AudioManager::SetMixerParameterFloat(const std::string& mixerKey, const std::string& parameter, float floatValue,
                                          float transitionDeltaPerSecond, std::function<void()> onComplete) {
  // Checked before the mixer is looked up, so a negative speed changes nothing. Zero is let
  // through.
  if (transitionDeltaPerSecond < 0) {
    throw InvalidOperationException(
        "Cannot transition audio mixer parameter with a delta speed of less than '0'. The value will not change. "
        "Mixer: " +
        mixerKey + ". Parameter: " + parameter);
  }
  MixerParameterControl* control = FindMixerParameterControl(mixerKey);
  if (!control) ThrowKeyNotFound(mixerKey);
  control->TransitionParameterFloat(parameter, floatValue, transitionDeltaPerSecond, std::move(onComplete));
}

// Before the mixers are requested this returns without calling onComplete. Afterwards each mixer's
// transition gets its own copy of the callback, so it belongs to one mixer's transition and does
// not mark the end of them all.
void AudioManager::SetAllMixersParameterFloat(const std::string& parameter, float floatValue,
                                              float transitionDeltaPerSecond, std::function<void()> onComplete) {
  if (!mixerParameterControls_) return;
  // The names are copied first, so the loop that starts transitions and hands out callbacks does
  // not walk the control list itself.
  std::vector<std::string> keys;
  for (const auto& entry : *mixerParameterControls_) keys.push_back(entry.first);
  for (const std::string& key : keys) {
    SetMixerParameterFloat(key, parameter, floatValue, transitionDeltaPerSecond, onComplete);
  }
}

// The reference points into the mixer's control, which this manager owns.
const AudioManager::MixerRef& AudioManager::GetMixer(const std::string& mixerName) const {
  MixerParameterControl* control = FindMixerParameterControl(mixerName);
  if (!control) ThrowKeyNotFound(mixerName);
  return control->AudioMixerRef();
}

AudioManager::GroupRef AudioManager::GetMixerGroup(const MixerRef& mixer, const std::string& mixerGroupName) const {
  if (mixer) {
    for (const GroupRef& group : mixer->FindMatchingGroups(mixerGroupName)) {
      // The search may return more groups than the one asked for, so an exact name is required. An
      // empty mixer and a missing group end in the same exception below.
      if (group->name() == mixerGroupName) return group;
    }
  }
  throw ArgumentOutOfRangeException("Cannot find mixer-group " + mixerGroupName, "mixerGroupName");
}

AudioManager::GroupRef AudioManager::GetMixerGroup(const std::string& mixerName,
                                                   const std::string& mixerGroupName) const {
  return GetMixerGroup(GetMixer(mixerName), mixerGroupName);
}

AudioManager::GroupRef AudioManager::GetMasterMixerGroup(AudioCategory category) const {
  return GetMixerGroup(MasterMixerName, MasterGroupName(category));
}

// --- playback ------------------------------------------------------------------------

void AudioManager::FillOutputGroup(AudioClipProperties& properties) const {
  // A group that is already set is kept, whether the caller or an earlier play put it there.
  if (properties.audioMixerGroup) return;
  // The clip's own mixer, else the master mixer; before that has loaded, the default output.
  MixerRef mixer = properties.audioMixer;
  if (!mixer) {
    MixerParameterControl* master = FindMixerParameterControl(MasterMixerName);
    // Nothing is stored in this case, so the next play with the same properties tries again.
    if (!master) return;
    mixer = master->AudioMixerRef();
  }
  // The group name is the same whichever mixer was chosen, so a clip's own mixer needs a group of
  // that name or the play throws.
  properties.audioMixerGroup = GetMixerGroup(mixer, MasterSfxMixerGroupName);
}

// Called for both completion and cancellation. Cancel raises its event on repeated calls too, so a
// handle no longer in the list must be, and is, simply ignored.
void AudioManager::RemoveHandle(IAudioHandle& handle) {
  std::erase_if(handles_, [&](const std::shared_ptr<IAudioHandle>& h) { return h.get() == &handle; });
}

// Shared path of the PlayAudioClip overloads; the callback picks where the clip comes from and
// what it plays on. The group is filled in before create runs, because a clip from a cache is
// delivered inside it and copies the group to the source there.
std::shared_ptr<IAudioHandle> AudioManager::CreateAudioHandle(
    const std::function<std::shared_ptr<AudioSourceHandle>()>& create, const Properties& properties) {
  if (!properties) throw ArgumentNullException("properties");
  FillOutputGroup(*properties);
  std::shared_ptr<AudioSourceHandle> handle = create();
  handle->add_onCancel(platform::Delegate<void(IAudioHandle&)>(this, &AudioManager::RemoveHandle));
  handle->add_onComplete(platform::Delegate<void(IAudioHandle&)>(this, &AudioManager::RemoveHandle));
  // This reference keeps the handle alive when the caller ignores the result. The load holds it
  // weakly, so without it the sound would never start.
  handles_.push_back(handle);
  return handle;
}

std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const Properties& properties, float delay) {
  // Needed here as well, because clipName is read before CreateAudioHandle makes its own check.
  if (!properties) throw ArgumentNullException("properties");
  return PlayAudioClip(properties, &framework::HierarchyHelper::CreateSceneObject(properties->clipName), delay);
}

std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const Properties& properties, platform::SceneObject* parent,
                                                          float delay) {
  // Capturing by reference works because CreateAudioHandle calls the lambda before it returns and
  // does not store it.
  return CreateAudioHandle(
      [&] { return AudioSourceHandle::Create(*assetManager_, properties, parent, delay, true); }, properties);
}

// The locator is moved into the handle, which is possible because the callback runs once.
std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const Properties& properties,
                                                          std::shared_ptr<IComponentLocator> parent, float delay) {
  return CreateAudioHandle(
      [&] { return AudioSourceHandle::Create(*assetManager_, properties, std::move(parent), delay, true); },
      properties);
}

// Takes the clip from the given cache instead of loading it, and plays it on a new object named
// after the clip.
std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                                          const Properties& properties, float delay) {
  if (!properties) throw ArgumentNullException("properties");
  return PlayAudioClip(assetCacheQuerying, properties,
                       &framework::HierarchyHelper::CreateSceneObject(properties->clipName), delay);
}

std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                                          const Properties& properties, platform::SceneObject* parent,
                                                          float delay) {
  return CreateAudioHandle(
      [&] { return AudioSourceHandle::Create(assetCacheQuerying, properties, parent, delay, true); }, properties);
}

std::shared_ptr<IAudioHandle> AudioManager::PlayAudioClip(const framework::IAssetCacheQuerying& assetCacheQuerying,
                                                          const Properties& properties,
                                                          std::shared_ptr<IComponentLocator> parent, float delay) {
  return CreateAudioHandle(
      [&] { return AudioSourceHandle::Create(assetCacheQuerying, properties, std::move(parent), delay, true); },
      properties);
}

// A notification whose parent was not set, or has been destroyed since, plays on a new object of
// its own.
void AudioManager::OnNotificationPlayAudioClip(const NotificationPlayAudioClip& notification) {
  if (platform::SceneObject* parent = notification.parent.get()) {
    PlayAudioClip(notification.properties, parent, notification.delay);
  } else {
    PlayAudioClip(notification.properties, notification.delay);
  }
}

// --- clip cache --------------------------------------------------------------------------

void AudioManager::WipeCache() {
  // The handles go before the objects their sources sit on. The fresh parent made below leaves the
  // cache ready for CacheClip at once.
  cachedAudioHandles_.clear();
  if (cachedAudioParent_) platform::Destroy(cachedAudioParent_);
  platform::SceneObject& parent = framework::HierarchyHelper::CreateSceneObject("CachedAudio", &transform());
  parent.transform().set_localPosition(platform::Vector3::zero);
  cachedAudioParent_ = platform::Ref<platform::SceneObject>(&parent);
}

// Prepares handles that load now and play on request. They bypass CreateAudioHandle, so they are
// not in handles_ and stay in the cache after they finish. Calls for the same clip add up: 3 and
// then 2 instances give five handles.
void AudioManager::CacheClip(const Properties& properties, int numberOfInstances) {
  if (!properties) throw ArgumentNullException("properties");
  // The entry is made even for zero instances; PlayCachedClip then returns null for that clip
  // instead of throwing.
  auto& list = cachedAudioHandles_[properties->clipName];
  for (int i = 0; i < numberOfInstances; ++i) {
    platform::SceneObject& object = framework::HierarchyHelper::CreateSceneObject(
        "CachedAudio_" + properties->clipName + "_" + std::to_string(i),
        cachedAudioParent_ ? &cachedAudioParent_->transform() : nullptr);
    list.push_back(AudioSourceHandle::Create(*assetManager_, properties, &object, 0.f, false));
  }
}

// Starts the first idle handle of the clip. When all are busy it returns null and plays nothing; a
// clip that was not cached throws.
std::shared_ptr<AudioSourceHandle> AudioManager::PlayCachedClip(const std::string& clipName, float delay) {
  auto it = cachedAudioHandles_.find(clipName);
  if (it == cachedAudioHandles_.end()) ThrowKeyNotFound(clipName);
  for (const auto& handle : it->second) {
    // A handle still loading counts as busy once Play was called on it, so two quick calls use two
    // handles.
    if (handle->IsPlaying()) continue;
    handle->Play(delay);
    return handle;
  }
  return nullptr;
}

// --- music ---------------------------------------------------------------------------------

void AudioManager::InitialiseMusic(
    const std::vector<std::shared_ptr<MusicAudioClipProperties>>& allMusicAudioClipProperties) {
  // Music objects sit under one parent below this manager, one per track, and are reused by later
  // plays.
  platform::SceneObject& parent = framework::HierarchyHelper::CreateSceneObject("Music", &transform());
  musicParentObject_ = platform::Ref<platform::SceneObject>(&parent);
  musicSourceInfos_.emplace();
  for (const auto& properties : allMusicAudioClipProperties) {
    if (!properties) throw ArgumentNullException("allMusicAudioClipProperties");
    // Tracks are keyed by clip name, so two descriptions of the same clip cannot coexist. The test
    // comes before the track's object is created.
    if (musicSourceInfos_->count(properties->clipName)) {
      throw DuplicateKeyException("An item with the same key has already been added. Key: " + properties->clipName);
    }
    platform::SceneObject& object =
        framework::HierarchyHelper::CreateSceneObject(properties->clipName, &parent.transform());
    musicSourceInfos_->emplace(properties->clipName,
                               MusicSourceInfo{platform::Ref<platform::SceneObject>(&object), properties, nullptr});
  }
}

// Tells a missing InitialiseMusic call apart from an unknown track by exception type. A found
// entry is returned by reference so that the caller can store its new handle there.
AudioManager::MusicSourceInfo& AudioManager::MusicEntry(const std::string& musicName) {
  if (!musicSourceInfos_) {
    throw UnassignedReferenceException("Trying to play music: " + musicName +
                                       " but AudioManager.InitialiseMusic() has not been called yet");
  }
  auto it = musicSourceInfos_->find(musicName);
  if (it == musicSourceInfos_->end()) ThrowKeyNotFound(musicName);
  return it->second;
}

void AudioManager::PlayMusic(const std::string& musicName, bool loop) {
  MusicSourceInfo& entry = MusicEntry(musicName);
  // Written before the play, because the handle copies looped to the source when the clip is
  // delivered. The properties are shared, so the value stays for later plays.
  entry.clipProperties->looped = loop;
  entry.audioHandle = PlayAudioClip(entry.clipProperties, entry.sourceSceneObject.get(), 0.f);
}

// Starts the volume transition from wherever the parameter stands, then plays. The mixer must be
// loaded by then; otherwise the fade throws and the track does not start.
void AudioManager::PlayMusic(const std::string& musicName, float fadeDeltaPerSecond, bool loop) {
  MusicSourceInfo& entry = MusicEntry(musicName);
  entry.clipProperties->looped = loop;
  SetMixerParameterFloat(entry.clipProperties->AudioMixerKey(), entry.clipProperties->exposedVolumeParameter,
                         entry.clipProperties->regularVolumeValue, fadeDeltaPerSecond, nullptr);
  entry.audioHandle = PlayAudioClip(entry.clipProperties, entry.sourceSceneObject.get(), 0.f);
}

// Puts the parameter at fromVolume at once and leaves the rest to the overload above. With
// fromVolume -40, speed 20 and the default regularVolumeValue, it is set to -40 and then given the
// target 0 at speed 20.
void AudioManager::PlayMusic(const std::string& musicName, float fromVolume, float fadeDeltaPerSecond, bool loop) {
  MusicSourceInfo& entry = MusicEntry(musicName);
  entry.clipProperties->looped = loop;
  SetMixerParameterFloat(entry.clipProperties->AudioMixerKey(), entry.clipProperties->exposedVolumeParameter,
                         fromVolume);
  PlayMusic(musicName, fadeDeltaPerSecond, loop);
}

void AudioManager::StopMusic(const std::string& musicName) {
  if (!musicSourceInfos_) {
    throw UnassignedReferenceException("Trying to stop music: " + musicName +
                                       " but AudioManager.InitialiseMusic() has not been called yet");
  }
  auto it = musicSourceInfos_->find(musicName);
  if (it == musicSourceInfos_->end()) ThrowKeyNotFound(musicName);
  // A track that was not played has no handle and is left alone. The handle stays in the entry
  // after the stop, and the next play replaces it.
  if (it->second.audioHandle) it->second.audioHandle->Cancel();
}

// The two forms differ. Without a list, tracks that report playing are cancelled; with a list,
// each track not named in it is cancelled if it has a handle, even one that has finished or is
// still loading.
void AudioManager::StopAllMusic(const std::vector<std::string>* excludeList) {
  if (!musicSourceInfos_) {
    throw UnassignedReferenceException(
        "Trying to stop all music but AudioManager.InitialiseMusic() has not been called yet");
  }
  for (auto& [name, entry] : *musicSourceInfos_) {
    if (!entry.audioHandle) continue;
    if (!excludeList) {
      if (entry.audioHandle->IsPlaying()) entry.audioHandle->Cancel();
    } else if (std::find(excludeList->begin(), excludeList->end(), name) == excludeList->end()) {
      entry.audioHandle->Cancel();
    }
  }
}

// Fades tracks to the muted level and passes StopMusic as the completion callback, so the sound is
// cut after the fade. The parameter is not raised again here: a later play needs one of the fading
// PlayMusic overloads, since the plain one leaves the volume alone.
void AudioManager::StopAllMusic(float fadeDeltaPerSecond, const std::vector<std::string>* excludeList) {
  if (!musicSourceInfos_) {
    throw UnassignedReferenceException(
        "Trying to fade and stop all music but AudioManager.InitialiseMusic() has not been called yet");
  }
  for (auto& [name, entry] : *musicSourceInfos_) {
    if (excludeList && std::find(excludeList->begin(), excludeList->end(), name) != excludeList->end()) continue;
    // The name is copied into the callback, which can run long after this loop. Tracks that were
    // not played are faded too, and StopMusic then finds no handle to cancel.
    SetMixerParameterFloat(entry.clipProperties->AudioMixerKey(), entry.clipProperties->exposedVolumeParameter,
                           MixerMutedVolume, fadeDeltaPerSecond, [this, musicName = name] { StopMusic(musicName); });
  }
}

bool AudioManager::IsMusicPlaying(const std::string& musicName) const {
  // Before InitialiseMusic the answer is false, while play and stop throw. Once initialised, an
  // unknown name throws here too.
  if (!musicSourceInfos_) return false;
  auto it = musicSourceInfos_->find(musicName);
  if (it == musicSourceInfos_->end()) ThrowKeyNotFound(musicName);
  return it->second.audioHandle && it->second.audioHandle->IsPlaying();
}

}  // namespace tv::media
