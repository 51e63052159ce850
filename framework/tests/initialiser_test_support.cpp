/*
 * Records the lifecycle hooks of the test managers and initialisers as strings in one shared
 * journal, so a test can compare the order of a whole cycle with a list. InitialiserTest::AddScene
 * builds a scene and gives its initialiser a label and an acquire function. The next frame runs
 * OnInitialise, which calls acquire, and acquire asks for the managers, whose hooks then write
 * their own entries. Behaviour added per type name in Hooks() runs after the entry is written, so
 * a hook that throws still leaves its trace.
 */
#include "framework/tests/initialiser_test_support.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework::testing {

TV_TYPE(Gamma, Manager, "Tarvolin.Tests")
TV_TYPE_END

namespace {

bool IsTestManager(const BaseManager& manager) { return dynamic_cast<const JournalManager*>(&manager) != nullptr; }

// Rethrowing is how the message inside an exception_ptr is reached. The pointer must not be null,
// and an exception not derived from std::exception passes on to the caller.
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

void JournalManager::Note(const std::string& hook) const { Journal().push_back(TypeName() + "." + hook); }

void JournalManager::OnInitialise() {
  Note("OnInitialise");
  // Indexing adds an empty Behaviour for a type that has none; its empty std::function tests
  // false, so nothing is called.
  if (auto& hook = Hooks()[TypeName()].onInitialise) hook(*this);
}

void JournalManager::OnRegister() {
  std::string mapped;
  // The space goes in only once there is text: Alpha and Gamma give "[Alpha Gamma]", no test
  // managers give "[]".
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
  Journal().push_back(label + ".OnInitialise");
  Initialiser::OnInitialise();
  if (acquire) acquire(*this);
}

void JournalInitialiser::OnActivate() {
  Initialiser::OnActivate();
  Journal().push_back(label + ".OnActivate");
}

void JournalInitialiser::OnDeactivate() {
  Initialiser::OnDeactivate();
  Journal().push_back(label + ".OnDeactivate");
}

void JournalInitialiser::OnShutdown() {
  Journal().push_back(label + ".OnShutdown");
  Initialiser::OnShutdown();
}

void JournalInitialiser::OnPause(bool paused) {
  Journal().push_back(label + (paused ? ".OnPause(true)" : ".OnPause(false)"));
}

void JournalInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  exceptions.push_back(marker + ": " + Text(exception));
}

InitialiserTest::InitialiserTest() {
  platform::TypeRegistry::Instance().Add<Gamma>();
  Override(JournalManager::Hooks(), {});
}

JournalInitialiser& InitialiserTest::AddScene(const std::string& sceneName,
                                              std::function<void(JournalInitialiser&)> acquire) {
  platform::Scene& scene = engine().CreateScene(sceneName);
  engine().SetActiveScene(scene);
  auto& initialiser = *platform::SceneObject::CreateIn(scene, "Initialiser")->AddComponent<JournalInitialiser>();
  // Label and acquire are set after AddComponent has returned, which works because OnInitialise
  // reads them only in a later frame.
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

}  // namespace tv::framework::testing
