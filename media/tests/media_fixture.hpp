// The media suites' engine: a scene "Start" whose initialiser acquires the
// framework's managers, the file manager and the media managers under test,
// a persistent data folder (and preference file) in a scratch folder that
// survives Restart(), a "MasterMixer" with the master groups and a few clips.
#pragma once

#include <filesystem>
#include <string>

#include "framework/startup/framework_startup_initialiser.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "media/audio/audio_manager.hpp"
#include "media/capture/screen_capture_manager.hpp"
#include "media/keyboard/keyboard_manager.hpp"
#include "platform/av/audio_device.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::media::testing {

class MediaTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(MediaTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override;

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};

class MediaFixture : public platform::testing::EngineFixture {
 protected:
  MediaFixture();
  ~MediaFixture() override;

  // Boots into "Start" with the test initialiser and runs until the scene's
  // assets (the mixers among them) have loaded.
  void Start();
  // Only the first frame: the cycle ran, the mixers are still loading.
  void StartWithoutLoading();

  AudioManager& audio() const;
  KeyboardManager& keyboard() const;
  ScreenCaptureManager& capture() const;
  platform::AudioDevice& speakers() { return platform::AudioDevice::Of(engine()); }

  // A clip asset "audio/<name>" of that length.
  void AddClip(const std::string& name, float length);
  // The master mixer's parameter now.
  float MasterParameter(const std::string& parameter) const;

  std::filesystem::path scratch;
};

}  // namespace tv::media::testing
