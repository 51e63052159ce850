/*
 * Runs playback as a state machine with no decoding: a player goes from idle through preparing to
 * prepared, playing or paused, and one device per engine steps it in the media phase. Prepare
 * copies the source into the loading fields and joins the device's list. Advance counts the
 * waiting phases down, then CompletePreparation finds a length, and from there time adds up until
 * that length is reached. State changes come before the matching event, so a handler sees the new
 * state.
 */
#include "platform/av/video_player.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/codec/uri.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::VideoPlayer, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&VideoPlayer::source_>("source", TV_PRIVATE);
  tv_b_.template Field<&VideoPlayer::url_>("url", TV_PRIVATE);
  tv_b_.template Field<&VideoPlayer::clip_>("clip", TV_PRIVATE);
  TV_FIELD(playOnAwake)
  TV_FIELD(isLooping)
TV_TYPE_END

// ---- device ----------------------------------------------------------------------------

VideoDevice::VideoDevice(Engine& engine) : engine_(engine) { players_.reserve(8); }

VideoDevice* VideoDevice::Find(Engine& engine) { return engine.FindService<VideoDevice>(); }

VideoDevice& VideoDevice::Of(Engine& engine) {
  if (auto* device = Find(engine)) return *device;
  VideoDevice& device = engine.AddService(std::make_unique<VideoDevice>(engine));
  // The hook holds a reference, so the device must stay at the same address for as long as the
  // engine runs this phase.
  engine.AddPhaseHook(Phase::AnimationMedia, [&device] { device.Advance(); });
  return device;
}

std::size_t VideoDevice::LivePlayers() const {
  return static_cast<std::size_t>(
      std::count_if(players_.begin(), players_.end(), [](auto* p) { return p != nullptr; }));
}

// Stopping leaves a player in the list, so preparing again finds it here. A second entry would
// advance its time twice per phase.
void VideoDevice::Add(VideoPlayer* player) {
  if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
}

void VideoDevice::Remove(VideoPlayer* player) {
  // A handler may remove a player while the pass runs: its slot empties now, the list closes up after.
  auto it = std::find(players_.begin(), players_.end(), player);
  if (it == players_.end()) return;
  if (advancing_) {
    *it = nullptr;
  } else {
    players_.erase(it);
  }
}

void VideoDevice::Advance() {
  const double delta = engine_.Times().unscaledDeltaTime;
  advancing_ = true;
  // Players added by a handler during the pass start with the next one.
  const std::size_t count = players_.size();
  // Indexes stay valid when a handler adds a player and the vector reallocates. Remove only
  // empties slots during the pass, so the list can't shrink below count.
  for (std::size_t i = 0; i < count; ++i) {
    if (VideoPlayer* player = players_[i]) player->Advance(delta);
  }
  advancing_ = false;
  std::erase(players_, nullptr);
}

// ---- player ----------------------------------------------------------------------------

namespace {

enum class AddressKind { File, Stream, Unsupported };

// A file path for plain paths and "file://" addresses.
AddressKind Classify(const std::string& url, std::string& path) {
  // The path is written only when the result is File.
  if (url.empty()) return AddressKind::Unsupported;
  if (url.front() == '/') {
    path = url;
    return AddressKind::File;
  }
  std::optional<Uri> uri = Uri::TryCreate(url);
  if (!uri) {
    path = url;  // relative: the working folder's
    return AddressKind::File;
  }
  if (uri->IsFile()) {
    path = uri->LocalPath();
    return AddressKind::File;
  }
  if (uri->Scheme() == "http" || uri->Scheme() == "https") return AddressKind::Stream;
  return AddressKind::Unsupported;
}

}  // namespace

// The device holds plain pointers, so a player must leave the list before it dies. Find is used
// because Of would install a device during teardown.
VideoPlayer::~VideoPlayer() {
  if (auto* engine = Engine::TryCurrent()) {
    if (auto* device = VideoDevice::Find(*engine)) device->Remove(this);
  }
}

void VideoPlayer::set_url(std::string url) {
  if (url.empty()) {
    url_.clear();
    return;
  }
  // The same address again doesn't interrupt playback. The source is compared too: after a switch
  // to a clip, url_ still holds the old address, and setting it must switch back.
  if (source_ == VideoSource::Url && url == url_) return;
  Unload();
  url_ = std::move(url);
  source_ = VideoSource::Url;
}

void VideoPlayer::set_clip(AssetRef<VideoClip> clip) {
  if (!clip) {
    clip_ = std::move(clip);
    return;
  }
  if (source_ == VideoSource::VideoClip && clip_ == clip) return;
  Unload();
  clip_ = std::move(clip);
  source_ = VideoSource::VideoClip;
}

bool VideoPlayer::HasSomethingToPlay() const {
  return source_ == VideoSource::Url ? !url_.empty() : static_cast<bool>(clip_);
}

void VideoPlayer::Prepare() {
  if (state_ != State::Idle || !HasSomethingToPlay()) return;
  Engine* engine = Engine::TryCurrent();
  if (engine == nullptr) return;
  VideoDevice& device = VideoDevice::Of(*engine);
  device.Add(this);
  state_ = State::Preparing;
  // Load reads these copies, so a source changed by another route during the wait doesn't alter
  // this preparation. With 2 prepare frames, the first Advance leaves 1 and the second reaches 0
  // and completes.
  loadingSource_ = source_;
  loadingUrl_ = url_;
  loadingClip_ = clip_;
  framesLeft_ = device.PrepareFrames();
  time_ = 0;
  length_ = 0;
}

void VideoPlayer::Play() {
  switch (state_) {
    case State::Idle:
      Prepare();
      // Prepare may refuse, with no engine or nothing to play. The state is then still Idle and no
      // start is left pending.
      if (state_ == State::Preparing) playWhenPrepared_ = true;
      break;
    case State::Preparing: playWhenPrepared_ = true; break;
    // time_ is left alone, so a paused player resumes where it was and a prepared one starts at 0.
    case State::Prepared:
    case State::Paused:
      state_ = State::Playing;
      if (!started.IsEmpty()) started.Invoke(*this);
      break;
    case State::Playing: break;
  }
}

void VideoPlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
  // Only the pending start is cancelled: the preparation runs on and ends in Prepared.
  if (state_ == State::Preparing) playWhenPrepared_ = false;
}

void VideoPlayer::Stop() { Unload(); }

// Clears what was loaded but keeps source_, url_, clip_ and the place in the device's list, so a
// later Play can prepare the same source again.
void VideoPlayer::Unload() {
  state_ = State::Idle;
  loadingUrl_.clear();
  loadingClip_.reset();
  playWhenPrepared_ = false;
  framesLeft_ = 0;
  time_ = 0;
  length_ = 0;
}

bool VideoPlayer::Load(double& length, std::string& error) const {
  if (loadingSource_ == VideoSource::VideoClip) {
    if (!loadingClip_) {
      error = "The video clip is missing";
      return false;
    }
    length = loadingClip_->length();
    return true;
  }
  std::string path;
  switch (Classify(loadingUrl_, path)) {
    case AddressKind::Stream: break;
    case AddressKind::Unsupported: error = "The video address '" + loadingUrl_ + "' is not supported"; return false;
    case AddressKind::File: {
      std::error_code ignored;
      // With an error code this call returns false instead of throwing, so a path that can't be
      // examined is also reported as not found.
      if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "The video file '" + path + "' was not found";
        return false;
      }
      break;
    }
  }
  Engine* engine = Engine::TryCurrent();
  length = engine ? VideoDevice::Of(*engine).AddressLength() : 0;
  return true;
}

void VideoPlayer::CompletePreparation() {
  double length = 0;
  std::string error;
  if (!Load(length, error)) {
    // Unloading comes before the report, so an error handler finds an idle player and can set
    // another source and call Play.
    Unload();
    if (errorReceived.IsEmpty()) {
      Logger::Get().Log(LogType::Warning, "VideoPlayer", error);
    } else {
      errorReceived.Invoke(*this, error);
    }
    return;
  }
  // The flag is copied before handlers run. If it was false and a prepareCompleted handler calls
  // Play, that call raises started itself, and the copy prevents a second one below.
  const bool play = playWhenPrepared_;
  playWhenPrepared_ = false;
  state_ = play ? State::Playing : State::Prepared;
  length_ = length;
  time_ = 0;
  if (!prepareCompleted.IsEmpty()) prepareCompleted.Invoke(*this);
  // A handler may have stopped it or started something else.
  if (play && state_ == State::Playing && !started.IsEmpty()) started.Invoke(*this);
}

void VideoPlayer::Advance(double realDelta) {
  if (state_ == State::Preparing) {
    if (--framesLeft_ <= 0) CompletePreparation();
    return;
  }
  if (state_ != State::Playing) return;
  time_ += realDelta;
  if (time_ < length_) return;
  // A zero length can't loop, as fmod by 0 gives no number; such a player comes to rest instead.
  // Otherwise the overshoot is kept: at length 5, a time of 5.2 becomes 0.2. A step of 12 from 0
  // gives 2 and raises loopPointReached once, not twice.
  if (isLooping && length_ > 0) {
    time_ = std::fmod(time_, length_);
  } else {
    // At the end it rests prepared: the next Play starts from the beginning.
    state_ = State::Prepared;
    time_ = 0;
  }
  if (!loopPointReached.IsEmpty()) loopPointReached.Invoke(*this);
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

// The destructor removes the player again, which does nothing once it is out of the list.
void VideoPlayer::OnDestroy() {
  Unload();
  if (auto* engine = Engine::TryCurrent()) {
    if (auto* device = VideoDevice::Find(*engine)) device->Remove(this);
  }
}

}  // namespace tv::platform
