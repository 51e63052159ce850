// Shared pieces of the engine tests: the fixture's fresh engine per test, and a
// behaviour that writes every hook it receives to a journal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {

// One line per hook: "<object name>.<hook>", or "<object name>/<tag>.<hook>"
// for probes given a tag.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public Behaviour {
 public:
  std::string tag;
  bool noteTicks = true;
  // Optional actions run inside a hook (after it is noted).
  std::function<void(Probe&)> onCreate, onEnable, onStart, onTick, onLate, onFixed, onDisable, onDestroy;

  void Note(const char* hook) const {
    Journal().push_back(sceneObject().name() + (tag.empty() ? "" : "/" + tag) + "." + hook);
  }

 protected:
  void OnCreate() override { Run("OnCreate", onCreate); }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void OnStart() override { Run("OnStart", onStart); }
  void Tick() override { Run("Tick", onTick, noteTicks); }
  void LateTick() override { Run("LateTick", onLate, noteTicks); }
  void FixedTick() override { Run("FixedTick", onFixed, noteTicks); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Note(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  void OnTransformParentChanged() override { Note("OnTransformParentChanged"); }

 private:
  void Run(const char* hook, const std::function<void(Probe&)>& action, bool note = true) {
    if (note) Note(hook);
    if (action) action(*this);
  }
};

// Receives only the creation-to-destruction hooks: no per-frame hook.
class QuietProbe : public Behaviour {
 public:
  void Note(const char* hook) const { Journal().push_back(sceneObject().name() + "." + hook); }

 protected:
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class EngineTest : public EngineFixture {
 protected:
  EngineTest() { Journal().clear(); }
  ~EngineTest() override { Journal().clear(); }

  // Journal lines since the last call.
  std::vector<std::string> Take() {
    auto lines = std::move(Journal());
    Journal().clear();
    return lines;
  }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::platform::testing
