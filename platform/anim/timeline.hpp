// Timelines: a timeline asset holds tracks of clips, each clip a stretch of
// time {start, duration} with a clip asset. A director plays one timeline on
// its object: when it builds its graph every clip asset makes its behaviour
// (scene references are resolved then, by name, through the director's table
// of exposed references); while the timeline runs, each behaviour is told when
// its clip starts, gets every frame inside the clip with the clip's local
// time, and is told when it stops (the clip ended, the director paused or
// stopped, or time moved outside it); destroying the graph destroys them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

class PlayableDirector;

// Scene objects by exposed name.
class IExposedPropertyTable {
 public:
  virtual ~IExposedPropertyTable() = default;
  // The object bound to the name (none, with isValid false, when unbound or destroyed).
  virtual Object* GetReferenceValue(std::string_view name, bool& isValid) const = 0;
};

// An authored reference to a scene object, held by name until a table resolves it.
template <class T>
struct ExposedReference {
  std::string exposedName;

  // The bound object as a T: the object itself, a T on a bound scene object,
  // or the scene object of a bound component; none otherwise.
  T* Resolve(const IExposedPropertyTable* resolver) const {
    if (!resolver || exposedName.empty()) return nullptr;
    bool valid = false;
    Object* object = resolver->GetReferenceValue(exposedName, valid);
    if (!valid || !object) return nullptr;
    if (auto* t = dynamic_cast<T*>(object)) return t;
    if constexpr (std::is_base_of_v<Component, T> || !std::is_base_of_v<Object, T>) {
      if (auto* so = dynamic_cast<SceneObject*>(object)) return so->GetComponent<T>();
      if (auto* c = dynamic_cast<Component*>(object)) return c->GetComponent<T>();
    } else if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto* c = dynamic_cast<Component*>(object)) return &c->sceneObject();
    }
    return nullptr;
  }
};

// What a clip behaviour is told at its moments.
struct PlayableFrame {
  double time = 0;         // the clip's local time, seconds
  double duration = 0;     // the clip's length, seconds
  float deltaTime = 0;     // the engine's frame step, seconds
  bool seekOccurred = false;     // time jumped (set by hand) since the last evaluation
  bool evaluatedByHand = false;  // an Evaluate() call, not playback: scrubbing
};

class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  // The clip starts to play.
  virtual void OnBehaviourPlay(const PlayableFrame& frame) { (void)frame; }
  // Every evaluation while the clip is active.
  virtual void ProcessFrame(const PlayableFrame& frame) { (void)frame; }
  // The clip stops being played.
  virtual void OnBehaviourPause(const PlayableFrame& frame) { (void)frame; }
  // The graph is destroyed.
  virtual void OnPlayableDestroy() {}
};

// What a clip asset sees while it makes its behaviour.
class PlayableGraph {
 public:
  PlayableGraph(PlayableDirector& director) : director_(director) {}
  PlayableDirector& director() const { return director_; }
  const IExposedPropertyTable& resolver() const;
  // The object that owns the timeline (the director's object).
  SceneObject& owner() const;

 private:
  PlayableDirector& director_;
};

class PlayableAsset : public DataObject {
  TV_REFLECTABLE(PlayableAsset);

 public:
  // None is allowed: that clip then does nothing.
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableGraph& graph) = 0;

 protected:
  PlayableAsset() = default;
};

struct TimelineClip {
  TV_REFLECTABLE(TimelineClip);

 public:
  double start = 0;
  double duration = 1;
  AssetRef<PlayableAsset> asset;
  double end() const { return start + duration; }
};

struct TimelineTrack {
  TV_REFLECTABLE(TimelineTrack);

 public:
  std::string name;
  bool muted = false;
  std::vector<TimelineClip> clips;
};

class TimelineAsset : public DataObject {
  TV_REFLECTABLE(TimelineAsset);

 public:
  TimelineAsset() = default;
  std::vector<TimelineTrack> tracks;
  // The latest clip end.
  double duration() const;
};

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector : public Behaviour, public IExposedPropertyTable {
  TV_REFLECTABLE(PlayableDirector);

 public:
  PlayableDirector() = default;
  ~PlayableDirector() override;

  const AssetRef<TimelineAsset>& playableAsset() const { return asset_; }
  // A new asset drops the graph of the old one.
  void set_playableAsset(AssetRef<TimelineAsset> asset);
  bool playOnAwake = true;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;

  double time() const { return time_; }
  // Moves the playhead; the next evaluation is a seek.
  void set_time(double seconds);
  double duration() const { return asset_ ? asset_->duration() : 0.0; }
  PlayState state() const { return state_; }
  bool playableGraphValid() const { return graphBuilt_; }

  // Builds the graph when there is none and plays from the current time; the
  // first evaluation is in the next animation pass, at that time.
  void Play();
  // Active clips stop; the graph and the time are kept.
  void Pause();
  void Resume();
  // Active clips stop, the graph is destroyed and the time goes back to 0.
  void Stop();
  // Evaluates at the current time now, by hand (builds the graph when needed).
  void Evaluate();
  void RebuildGraph();

  // The exposed-reference table.
  void SetReferenceValue(std::string name, Object* value);
  void ClearReferenceValue(std::string_view name);
  Object* GetReferenceValue(std::string_view name, bool& isValid) const override;

  // The engine's per-frame advance.
  void AdvanceFrame(double gameDelta, double unscaledDelta);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Node {
    const TimelineClip* clip = nullptr;
    std::unique_ptr<PlayableBehaviour> behaviour;
    bool active = false;
  };
  struct Binding {
    std::string name;
    Ref<Object> value;
  };

  void BuildGraph();
  void DestroyGraph();
  void EvaluateAt(double time, double delta, bool byHand, bool final);
  void StopActive(float delta, bool byHand);
  template <class F>
  void Call(F&& call);

  AssetRef<TimelineAsset> asset_;
  std::vector<Binding> bindings_;
  std::vector<Node> nodes_;
  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool graphBuilt_ = false;
  bool seekPending_ = false;
  bool firstFrame_ = false;
};

}  // namespace tv::platform
