#include "framework/tests/initialiser_test_support.hpp"

#include "framework/register_types.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework::testing {

TV_TYPE(Gamma, Manager, "Tarvolin.Tests")
TV_TYPE_END

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::vector<std::string> TakeCalls() {
  auto calls = std::move(Calls());
  Calls().clear();
  return calls;
}

namespace {

bool IsTestManager(const BaseManager& manager) { return dynamic_cast<const JournalManager*>(&manager) != nullptr; }

std::string Text(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

std::map<std::string, JournalManager::Behaviour>& JournalManager::Hooks() {
  static std::map<std::string, Behaviour> hooks;
  return hooks;
}

void JournalManager::Note(const std::string& hook) const { Calls().push_back(TypeName() + "." + hook); }

void JournalManager::OnInitialise() {
  Note("OnInitialise");
  if (auto& hook = Hooks()[TypeName()].onInitialise) hook(*this);
}

void JournalManager::OnRegister() {
  std::string mapped;
  for (const std::string& name : MappedTestManagers()) mapped += (mapped.empty() ? "" : " ") + name;
  Note("OnRegister [" + mapped + "]");
}

void JournalManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  Note(firstActivation ? "OnActivate(true)" : "OnActivate(false)");
  if (auto& hook = Hooks()[TypeName()].onActivate) hook(*this);
}

void JournalManager::OnDeactivate() {
  Note("OnDeactivate");
  Manager::OnDeactivate();
}

void JournalManager::OnShutdown() {
  Note("OnShutdown");
  Manager::OnShutdown();
}

void JournalManager::OnPause(bool paused) { Note(paused ? "OnPause(true)" : "OnPause(false)"); }

void JournalInitialiser::OnInitialise() {
  Calls().push_back(label + ".OnInitialise");
  Initialiser::OnInitialise();
  if (acquire) acquire(*this);
}

void JournalInitialiser::OnActivate() {
  Initialiser::OnActivate();
  Calls().push_back(label + ".OnActivate");
}

void JournalInitialiser::OnDeactivate() {
  Initialiser::OnDeactivate();
  Calls().push_back(label + ".OnDeactivate");
}

void JournalInitialiser::OnShutdown() {
  Calls().push_back(label + ".OnShutdown");
  Initialiser::OnShutdown();
}

void JournalInitialiser::OnPause(bool paused) {
  Calls().push_back(label + (paused ? ".OnPause(true)" : ".OnPause(false)"));
}

void JournalInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  exceptions.push_back(marker + ": " + Text(exception));
}

static bool RegisterAll() {
  auto& registry = platform::TypeRegistry::Instance();
  registry.ResetForTests();
  RegisterTypes(registry);
  registry.Add<Gamma>();
  return true;
}

static platform::EngineConfig OneWorker() {
  platform::EngineConfig config;
  config.workerThreads = 1;
  return config;
}

InitialiserTest::InitialiserTest()
    : registered_(RegisterAll()), engine(std::make_unique<platform::Engine>(OneWorker())) {
  Calls().clear();
  JournalManager::Hooks().clear();
}

InitialiserTest::~InitialiserTest() {
  engine.reset();
  Calls().clear();
  JournalManager::Hooks().clear();
}

JournalInitialiser& InitialiserTest::AddScene(const std::string& sceneName,
                                              std::function<void(JournalInitialiser&)> acquire) {
  platform::Scene& scene = engine->CreateScene(sceneName);
  engine->SetActiveScene(scene);
  auto& initialiser = *platform::SceneObject::CreateIn(scene, "Initialiser")->AddComponent<JournalInitialiser>();
  initialiser.label = sceneName;
  initialiser.acquire = std::move(acquire);
  return initialiser;
}

std::vector<std::string> MappedTestManagers() {
  std::vector<std::string> names;
  if (ManagerRoot* root = ManagerRoot::Find())
    for (BaseManager* manager : root->MappedManagers())
      if (IsTestManager(*manager)) names.push_back(manager->TypeName());
  return names;
}

std::vector<std::string> InitialiserTest::ReportedExceptions() const {
  std::vector<std::string> messages;
  for (const auto& entry : log->Entries())
    if (entry.isException) messages.push_back(entry.exceptionMessage);
  return messages;
}

}  // namespace tv::framework::testing
