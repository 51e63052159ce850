/*
 * Builds the engine, managers and recording back end that the analytics and experiment tests run
 * on. The fixture's constructor registers the reflected types, resets the shared static state and
 * adds a one-scene project. Start then boots that scene, installs the SDK and adds the
 * initialiser, whose OnInitialise acquires both managers. Calls that reach a RecordingController
 * end up in the static journal, while the test experiment manager keeps a list of its own. Start
 * must run before the managers or sdk() are used.
 */
#include "online/tests/analytics_test_support.hpp"

#include "framework/startup/manager_root.hpp"
#include "online/analytics/analytics_service_controller.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"

namespace tv::online::testing {

TV_TYPE(TestAnalyticsManager, AnalyticsManager, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(TestExperimentManager, ExperimentManager, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(AnalyticsTestInitialiser, framework::FrameworkStartupInitialiser, "Tarvolin.Tests")
TV_TYPE_END

namespace {
int& ControllerCount() {
  static int count = 0;
  return count;
}
}  // namespace

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// The post-increment numbers controllers in order of creation: the first after a fixture reset is
// 0, the next 1. The number prefixes its journal lines, so two instances can be told apart.
RecordingController::RecordingController() : index_(ControllerCount()++) {}

std::string& RecordingController::FailOn() {
  static std::string call;
  return call;
}

void RecordingController::Note(const std::string& call, const std::string& args) {
  // The name is cleared before the throw, so a retry of the same call succeeds. With "Activate"
  // armed, the first Activate throws and leaves no journal line; the second writes "0.Activate()".
  if (!FailOn().empty() && FailOn() == call) {
    FailOn().clear();
    throw std::runtime_error("back end failed in " + call);
  }
  Journal().push_back(std::to_string(index_) + "." + call + "(" + args + ")");
}

void RecordingController::SetupController(AnalyticsManager& ownerManager, std::int32_t sessionTimeout) {
  (void)ownerManager;
  Note("SetupController", std::to_string(sessionTimeout));
}
void RecordingController::SetPlayerId(const std::string& id) { Note("SetPlayerId", id); }
void RecordingController::SetExperiment(const std::string& experiment) { Note("SetExperiment", experiment); }
void RecordingController::SetSegment(const std::string& segment) { Note("SetSegment", segment); }
void RecordingController::Activate() { Note("Activate"); }
void RecordingController::Deactivate() { Note("Deactivate"); }
void RecordingController::LogAdvert(AnalyticsManager::AdvertType type, AnalyticsManager::AdvertMode mode,
                                    const std::string& provider, const std::string& placement) {
  Note("LogAdvert", ToString(type) + "," + ToString(mode) + "," + provider + "," + placement);
}
void RecordingController::LogCustomEvent(const std::string& eventName, const AnalyticsEventData& eventData) {
  std::string args = eventName;
  for (const auto& [key, value] : eventData) {
    args += "," + key + "=";
    // The stored type is tested before it is read. Values other than strings and 32-bit integers
    // appear as "?", so the key still shows: an event "Win" with Common set to "yes" gives
    // "Win,Common=yes".
    if (value.Is<std::string>()) args += value.As<std::string>();
    else if (value.Is<std::int32_t>()) args += std::to_string(value.As<std::int32_t>());
    else args += "?";
  }
  Note("LogCustomEvent", args);
}

void TestAnalyticsManager::AddCommonParameters(AnalyticsEventData& eventData) {
  eventData.insert_or_assign("Common", platform::Boxed(std::string("yes")));
}

const AnalyticsControllerRegistry& TestAnalyticsManager::ControllerRegistry() const {
  static const AnalyticsControllerRegistry registry = [] {
    AnalyticsControllerRegistry made;
    made.Register<AnalyticsServiceController>();
    made.Register<RecordingController>();
    return made;
  }();
  return registry;
}

online::AnalyticsManager& TestExperimentManager::AnalyticsManager() const {
  return framework::ManagerRoot::Find()->GetManager<TestAnalyticsManager>();
}

const std::set<std::string>& TestExperimentManager::ExperimentSet() const {
  static const std::set<std::string> known = {"Known", "Tempo"};
  return known;
}

void TestExperimentManager::SetExperimentVariant(const std::string& experiment, const std::string& variant) {
  calls.push_back("set " + experiment + "=" + variant);
}

void TestExperimentManager::ClearExperimentVariant(const std::string& experiment) {
  calls.push_back("clear " + experiment);
}

// Analytics is acquired first, so it is already there when the experiment manager looks it up
// through ManagerRoot.
void AnalyticsTestInitialiser::OnInitialise() {
  FrameworkStartupInitialiser::OnInitialise();
  AcquireManager<TestAnalyticsManager>();
  AcquireManager<TestExperimentManager>();
}

AnalyticsTest::AnalyticsTest() {
  auto& registry = platform::TypeRegistry::Instance();
  registry.Add<TestAnalyticsManager>();
  registry.Add<TestExperimentManager>();
  registry.Add<AnalyticsTestInitialiser>();
  Journal().clear();
  ControllerCount() = 0;
  RecordingController::FailOn().clear();
  Restart();
  // The scene name here must match the one Start passes to Boot.
  Files().Add("project/project.json", R"({"scenes": ["Start"]})");
  Files().Add("scenes/Start.scene.json",
              R"({ "kind": "scene", "name": "Start", "objects": [ { "id": 1, "name": "Start Root", "transform": {} } ] })");
}

// The engine goes down in the destructor body, while the SDK configuration and the manager
// references are still alive; members are destroyed only afterwards.
AnalyticsTest::~AnalyticsTest() { DestroyEngine(); }

void AnalyticsTest::Start() {
  Boot("Start");
  platform::AnalyticsSdk::Install(engine(), sdkConfig_);
  platform::SceneObject* object = platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
  object->AddComponent<AnalyticsTestInitialiser>();
  // The step lets the new component initialise; the lookups below need the managers it acquires.
  Step();
  analytics_ = framework::ManagerRoot::Find()->GetManager<TestAnalyticsManager>();
  experiments_ = framework::ManagerRoot::Find()->GetManager<TestExperimentManager>();
}

platform::AnalyticsSdk& AnalyticsTest::sdk() { return *platform::AnalyticsSdk::Find(engine()); }

std::vector<std::string> AnalyticsTest::SdkCalls() { return sdk().Log().Names(); }

}  // namespace tv::online::testing
