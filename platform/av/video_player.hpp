// The video player on a scene object, headless. It plays a clip asset or an
// address: a file (a path or a "file://" address), or a web address that a
// device would stream. Nothing decodes: a clip plays for its length, a file
// or a stream for the device's address length, on real time (the time scale
// does not touch it).
//
//   player->set_url(path);     // or set_clip(clip)
//   player->Play();            // prepares first: prepareCompleted after the device's prepare frames
//   ... loopPointReached at the end; errorReceived when the file is missing
//
// Preparing begins at Play (or Prepare) and completes PrepareFrames() media
// phases later; a missing file or an address of another scheme raises
// errorReceived at that moment instead. Stop drops the preparation, so the
// next Play prepares again. A new non-empty address or a present clip
// replaces what is loaded (stopping it); an empty address or no clip is only
// stored, and what plays goes on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/av/video_clip.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

class VideoPlayer;

enum class VideoSource { VideoClip = 0, Url = 1 };
TV_ENUM(VideoSource, VideoClip, Url)

// Advances every preparing and playing player in the media phase.
class VideoDevice final : public EngineService {
 public:
  explicit VideoDevice(Engine& engine);
  // The engine's device, installed on first use.
  static VideoDevice& Of(Engine& engine);
  static VideoDevice* Find(Engine& engine);

  // Media phases from the start of a preparation to its end; at least 1.
  int PrepareFrames() const { return prepareFrames_; }
  void SetPrepareFrames(int frames) { prepareFrames_ = frames < 1 ? 1 : frames; }
  // Seconds that a file or a streamed address plays for; not negative.
  double AddressLength() const { return addressLength_; }
  void SetAddressLength(double seconds) { addressLength_ = seconds > 0 ? seconds : 0; }
  // Players preparing or loaded.
  std::size_t LivePlayers() const;

 private:
  friend class VideoPlayer;
  void Add(VideoPlayer* player);
  void Remove(VideoPlayer* player);
  void Advance();

  Engine& engine_;
  int prepareFrames_ = 2;
  double addressLength_ = 5;
  bool advancing_ = false;
  std::vector<VideoPlayer*> players_;
};

class VideoPlayer : public Behaviour {
  TV_REFLECTABLE(VideoPlayer);

 public:
  VideoPlayer() = default;
  ~VideoPlayer() override;

  VideoSource source() const { return source_; }
  const std::string& url() const { return url_; }
  void set_url(std::string url);
  const AssetRef<VideoClip>& clip() const { return clip_; }
  void set_clip(AssetRef<VideoClip> clip);
  // Plays what is authored once enabled.
  bool playOnAwake = true;
  bool isLooping = false;

  // Nothing while preparing or loaded, or with nothing to play.
  void Prepare();
  // Prepares first when needed; resumes a pause.
  void Play();
  void Pause();
  void Stop();

  bool isPreparing() const { return state_ == State::Preparing; }
  bool isPrepared() const { return state_ == State::Prepared || state_ == State::Playing || state_ == State::Paused; }
  // Also while preparing to play.
  bool isPlaying() const { return state_ == State::Playing || (state_ == State::Preparing && playWhenPrepared_); }
  // Seconds into what is loaded.
  double time() const { return time_; }
  // Seconds of what is loaded; 0 until prepared.
  double length() const { return length_; }

  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&> started;
  Event<VideoPlayer&> loopPointReached;
  Event<VideoPlayer&, std::string> errorReceived;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class VideoDevice;
  enum class State { Idle, Preparing, Prepared, Playing, Paused };

  bool HasSomethingToPlay() const;
  // The seconds the source plays for, or the reason it cannot.
  bool Load(double& length, std::string& error) const;
  void Unload();
  void Advance(double realDelta);
  void CompletePreparation();

  VideoSource source_ = VideoSource::VideoClip;
  std::string url_;
  AssetRef<VideoClip> clip_;
  State state_ = State::Idle;
  // What the preparation loads (later changes of the source do not touch it).
  VideoSource loadingSource_ = VideoSource::VideoClip;
  std::string loadingUrl_;
  AssetRef<VideoClip> loadingClip_;
  bool playWhenPrepared_ = false;
  int framesLeft_ = 0;
  double time_ = 0;
  double length_ = 0;
};

}  // namespace tv::platform
