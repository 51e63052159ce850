/*
 * Sets up the engine and the advert manager that the advert tests drive. The constructor registers
 * the types, sets the static factory and key, and writes a project with one scene. Start then
 * boots that scene, installs the scripted network and lets the initialiser acquire the manager, so
 * the accessors are for use after it. Factory and key outlive a test, which is why each fixture
 * sets them anew.
 */
#include "online/tests/advert_test_support.hpp"

#include "framework/startup/manager_root.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::online::testing {

TV_TYPE(TestAdvertManager, AdvertManager, "Tarvolin.Tests", TV_CALLBACKS(Tick))
TV_TYPE_END

TV_TYPE(AdvertTestInitialiser, framework::FrameworkStartupInitialiser, "Tarvolin.Tests")
TV_TYPE_END

std::function<std::shared_ptr<IAdvertPlatform>()>& TestAdvertManager::PlatformFactory() {
  static std::function<std::shared_ptr<IAdvertPlatform>()> factory;
  return factory;
}

std::string& TestAdvertManager::AppKey() {
  static std::string key;
  return key;
}

bool TestAdvertManager::Activate(FlagAction onActivated, std::shared_ptr<IAdvertPlatform>& advertPlatform) {
  if (PlatformFactory()) {
    advertPlatform = PlatformFactory()();
  } else {
    advertPlatform = std::make_shared<MediationAdvertPlatform>(platform::AdsSdk::Of(platform::Engine::Current()));
  }
  return advertPlatform->Initialise(this, AppKey(), "token", "", "", "", std::move(onActivated));
}

void TestAdvertManager::Deactivate(const std::shared_ptr<IAdvertPlatform>& advertPlatform) {
  (void)advertPlatform;
  ++deactivateCalls;
}

// The base runs first, so the manager is acquired on top of its set-up.
void AdvertTestInitialiser::OnInitialise() {
  FrameworkStartupInitialiser::OnInitialise();
  AcquireManager<TestAdvertManager>();
}

AdvertTest::AdvertTest() {
  auto& registry = platform::TypeRegistry::Instance();
  registry.Add<TestAdvertManager>();
  registry.Add<AdvertTestInitialiser>();
  TestAdvertManager::PlatformFactory() = nullptr;
  TestAdvertManager::AppKey() = "app-key-7f3a";
  Config().device.locale_country = "US";
  Config().device.locale_language = "en";
  Restart();
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  Files().Add("scenes/Start.scene.json",
              R"({ "kind": "scene", "name": "Start", "objects": [ { "id": 1, "name": "Start Root", "transform": {} } ] })");
}

// The engine goes down while the test's factory is still installed.
AdvertTest::~AdvertTest() {
  DestroyEngine();
  TestAdvertManager::PlatformFactory() = nullptr;
}

void AdvertTest::Start() {
  Boot("Start");
  // The network is in place before the initialiser exists, so a manager acquired by it can already
  // find it.
  platform::AdsSdk::Install(engine(), ads_);
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<AdvertTestInitialiser>();
  // The initialiser acquires the manager during this frame, and the lookup below depends on that.
  Step();
  manager_ = framework::ManagerRoot::Find()->GetManager<TestAdvertManager>();
}

TestAdvertManager& AdvertTest::adverts() const { return *manager_; }

platform::AdsSdk& AdvertTest::sdk() const { return *platform::AdsSdk::Find(const_cast<AdvertTest*>(this)->engine()); }

// Throws when a test has installed another back end, or before an activation has made one.
MediationAdvertPlatform& AdvertTest::mediation() const {
  auto* platform = dynamic_cast<MediationAdvertPlatform*>(adverts().Platform());
  if (platform == nullptr) throw std::logic_error("the manager has no mediation platform");
  return *platform;
}

void AdvertTest::ActivateAndConsent() {
  adverts().Activate([] {});
  adverts().UpdateConsent(true, true);
  StepUntil([&] { return adverts().Ready(); });
}

// The condition is tested before each step, so one that already holds costs no frame. A failed
// ASSERT leaves only this function, and the calling test carries on.
void AdvertTest::StepUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames && !done(); ++i) Step();
  ASSERT_TRUE(done()) << "not reached within " << frames << " frames";
}

std::vector<std::int64_t> AdvertTest::CallFrames(const std::string& name) const {
  std::vector<std::int64_t> frames;
  for (const auto& call : sdk().Log().Find(name)) frames.push_back(call.frame);
  return frames;
}

std::size_t AdvertTest::Calls(const std::string& name) const { return sdk().Log().Count(name); }

}  // namespace tv::online::testing
