// The animation pass of one engine: in the animation phase of every frame it
// advances the enabled animators, clip players and timeline directors, in the
// order they were enabled. Made on first use; the lists only change when a
// component is enabled or disabled, so a warm frame allocates nothing.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/engine.hpp"

namespace tv::platform {

class Animator;
class ClipPlayer;
class PlayableDirector;

class AnimationSystem final : public EngineService {
 public:
  static AnimationSystem& Of(Engine& engine);
  explicit AnimationSystem(Engine& engine);

  void Add(Animator& animator) { Insert(animators_, &animator); }
  void Remove(Animator& animator) { Erase(animators_, &animator); }
  void Add(ClipPlayer& player) { Insert(players_, &player); }
  void Remove(ClipPlayer& player) { Erase(players_, &player); }
  void Add(PlayableDirector& director) { Insert(directors_, &director); }
  void Remove(PlayableDirector& director) { Erase(directors_, &director); }

 private:
  template <class T>
  static void Insert(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Erase(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }
  void Run();

  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<ClipPlayer*> players_;
  std::vector<PlayableDirector*> directors_;
  // Copies walked while the pass runs, so a component enabled or disabled by
  // another's update does not disturb the walk.
  std::vector<Animator*> walkAnimators_;
  std::vector<ClipPlayer*> walkPlayers_;
  std::vector<PlayableDirector*> walkDirectors_;
};

}  // namespace tv::platform
