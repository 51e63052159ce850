/*
 * Sets up a small test project in a fresh folder, with one scene, a master mixer and two clips,
 * and starts the media managers in it. The constructor only prepares files and settings.
 * StartWithoutLoading then boots the scene and adds an initialiser component that acquires the
 * managers, and Start also waits for the mixer to load. The manager accessors look the managers up
 * on the shared root at each call, so they need one of the two starts first.
 */
#include "media/tests/media_fixture.hpp"

#include "framework/files/file_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/test_environment.hpp"

namespace tv::media::testing {

TV_TYPE(MediaTestInitialiser, framework::SceneInitialiser, "Tarvolin.Tests")
TV_TYPE_END

void MediaTestInitialiser::OnInitialise() {
  framework::SceneInitialiser::OnInitialise();
  saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
  AcquireManager<framework::FileManager>();
  AcquireManager<ScreenCaptureManager>();
  AcquireManager<KeyboardManager>();
  AcquireManager<AudioManager>();
}

MediaFixture::MediaFixture() : scratch(platform::testing::FreshTestFolder("tv_media")) {
  platform::TypeRegistry::Instance().Add<MediaTestInitialiser>();
  Config().dataDir = scratch / "prefs";
  Config().device.persistent_data_path = (scratch / "persistent").string();
  Restart();
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
      { "id": 1, "name": "Start Root", "transform": {} } ] })");
  Files().Add("audio/MasterMixer.asset.json", R"({ "kind": "asset", "type": "AudioMixer", "id": 1, "fields": {
      "groups": [ { "path": "Master", "volumeParameter": "MasterVolume" },
                  { "path": "Master/MasterSfx", "volumeParameter": "MasterSfxVolume" },
                  { "path": "Master/MasterMusic", "volumeParameter": "MasterMusicVolume" } ],
      "parameters": [ { "name": "MasterVolume", "value": 0 }, { "name": "MasterSfxVolume", "value": 0 },
                      { "name": "MasterMusicVolume", "value": 0 }, { "name": "ThemeVolume", "value": 0 } ] } })");
  AddClip("hit", 0.5f);
  AddClip("theme", 10.f);
}

MediaFixture::~MediaFixture() {
  // The engine goes first, so that it is no longer running when its data folder is deleted.
  DestroyEngine();
  std::error_code ignored;
  // The overload with an error code reports failures without throwing; a filesystem error leaving
  // a destructor would end the whole test program.
  std::filesystem::remove_all(scratch, ignored);
}

void MediaFixture::AddClip(const std::string& name, float length) {
  Files().Add(name + ".asset.json", R"({ "kind": "asset", "type": "AudioClip", "id": 1, "fields": { "length": )" +
                                                    std::to_string(length) + " } }");
}

// Runs a single frame after adding the initialiser, so a test can look at the managers while the
// mixer may still be loading.
void MediaFixture::StartWithoutLoading() {
  Boot("Start");
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<MediaTestInitialiser>();
  Step();
}

void MediaFixture::Start() {
  StartWithoutLoading();
  // Stops waiting once the mixer is there. On a timeout the ASSERT leaves only this function, and
  // a caller's own code would go on.
  ASSERT_TRUE(engine().RunUntil([this] { return audio().MasterMixerLoaded(); }, 2.0));
}

AudioManager& MediaFixture::audio() const { return framework::ManagerRoot::Find()->GetManager<AudioManager>(); }
KeyboardManager& MediaFixture::keyboard() const {
  return framework::ManagerRoot::Find()->GetManager<KeyboardManager>();
}
ScreenCaptureManager& MediaFixture::capture() const {
  return framework::ManagerRoot::Find()->GetManager<ScreenCaptureManager>();
}

float MediaFixture::MasterParameter(const std::string& parameter) const {
  // A marker outside the expected volumes: it comes back if the read does not fill the variable.
  float value = 12345.f;
  audio().GetMixer(AudioManager::MasterMixerName)->GetFloat(parameter, value);
  return value;
}

}  // namespace tv::media::testing
