// A real headless engine on its stepped clock, with initialisers and managers
// that note every hook they get in the shared journal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/startup/initialiser.hpp"
#include "framework/managers/manager.hpp"
#include "framework/managers/manager_ref.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::framework::testing {

// The test managers of the current map, in map order.
std::vector<std::string> MappedTestManagers();

// A marker that some of the test managers implement.
class IRestartable {
 public:
  virtual ~IRestartable() = default;
};

// Notes every lifecycle hook as "<Type>.<Hook>". OnRegister notes the test
// managers mapped at that moment. A test adds behaviour per type through
// Hooks() (OnInitialise acquiring dependencies, OnActivate failing).
class JournalManager : public Manager {
 public:
  struct Behaviour {
    std::function<void(JournalManager&)> onInitialise;
    std::function<void(JournalManager&)> onActivate;
  };
  static std::map<std::string, Behaviour>& Hooks();

  // Acquires T through this manager's initialiser and keeps it.
  template <class T>
  T& Acquire() {
    T& dependency = Initialiser::Of(*this).AcquireManager<T>();
    dependencies.emplace_back(&dependency);
    return dependency;
  }

  std::vector<ManagerRef<JournalManager>> dependencies;

 protected:
  void OnInitialise() override;
  void OnRegister() override;
  void OnActivate(bool firstActivation) override;
  void OnDeactivate() override;
  void OnShutdown() override;
  void OnPause(bool paused) override;

 private:
  void Note(const std::string& hook) const;
};

class Alpha final : public JournalManager, public IRestartable {};
class Beta final : public JournalManager {};
class Gamma final : public JournalManager, public IRestartable {
  TV_REFLECTABLE(Gamma);
};
class Delta final : public JournalManager {};

// An initialiser whose OnInitialise runs the base (the framework managers),
// then `acquire`. Notes its own hooks as "<label>.<Hook>".
class JournalInitialiser : public Initialiser {
 public:
  std::string label = "Initialiser";
  std::function<void(JournalInitialiser&)> acquire;
  std::vector<std::string> exceptions;  // "<marker>: <message>" per OnInitialisationException

  using Initialiser::AcquiredManagers;
  using Initialiser::OnApplicationPause;

 protected:
  void OnInitialise() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnShutdown() override;
  void OnPause(bool paused) override;
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;
};

// The hook calls go to the managers' journal (Journal, TakeJournal); the
// managers' per-type behaviour (JournalManager::Hooks) starts empty and is put
// back at the end.
class InitialiserTest : public ManagerTest {
 protected:
  InitialiserTest();

  // A new active scene whose root "Initialiser" carries a JournalInitialiser;
  // its cycle runs in the next frame.
  JournalInitialiser& AddScene(const std::string& sceneName, std::function<void(JournalInitialiser&)> acquire);
  // The same, and the frame that starts it.
  JournalInitialiser& StartScene(const std::string& sceneName, std::function<void(JournalInitialiser&)> acquire) {
    JournalInitialiser& initialiser = AddScene(sceneName, std::move(acquire));
    Frame();
    return initialiser;
  }
};

}  // namespace tv::framework::testing
