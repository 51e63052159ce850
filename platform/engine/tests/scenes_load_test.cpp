// Loading scenes: timing, the wake-up order, names, lookup, Boot, template
// instances and authored listeners.
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {
namespace {

using SceneLoadTest = LoaderTest;

// Covers the wake-up cases: a parent with an active and an inactive child, and an object whose
// first component is disabled while its second is enabled. The five Gadgets therefore give four
// OnCreate calls and three OnEnable calls.
constexpr const char* kGame = R"({ "kind": "scene", "name": "Game", "objects": [
  { "id": 1, "name": "A", "components": [{"type": "Gadget"}],
    "children": [ {"name": "A1", "components": [{"type": "Gadget"}]},
                  {"name": "Off", "active": false, "components": [{"type": "Gadget"}]} ] },
  { "name": "B", "components": [{"type": "Gadget", "enabled": false}, {"type": "Gadget"}] } ] })";

TEST_F(SceneLoadTest, ALoadCompletesInTheNextRoutinePhaseWakingObjectsInFileOrder) {
  Add("scenes/Game.scene.json", kGame);
  auto* watcher = SceneObject::Create("Watch")->AddComponent<Probe>();
  watcher->noteTicks = false;
  Frame();  // the watcher starts
  std::shared_ptr<SceneLoadOperation> op = SceneList().LoadAsync("Game");
  ASSERT_TRUE(op);
  // The tick hook runs before the routine phase and the late hook after it. "tick: loading"
  // followed by "late: done" in one frame therefore places completion between the two.
  watcher->onTick = [&](Probe&) { Journal().push_back(op->isDone() ? "tick: done" : "tick: loading"); };
  watcher->onLate = [&](Probe&) { Journal().push_back(op->isDone() ? "late: done" : "late: loading"); };
  // Records whether the operation already counts as done: sceneLoaded fires while isDone is still
  // false, and completed fires after it.
  SceneList().sceneLoaded.Add(Delegate<void(Scene&, SceneLoadMode)>([&](Scene& s, SceneLoadMode) {
    Journal().push_back("sceneLoaded " + s.name() + (op->isDone() ? " (done)" : " (not done)"));
  }));
  op->completed += [](AsyncOperation&) { Journal().push_back("completed"); };
  // Every object of the scene exists, active, before the first hook runs.
  Override(Gadget::CreateHook(), [](Gadget& g) {
    if (g.sceneObject().name() == "A") {
      EXPECT_NE(SceneObject::FindByName("B"), nullptr);
      EXPECT_NE(SceneObject::FindByName("A1"), nullptr);
    }
  });
  // Empties the journal, so that the next Take shows only what the loading frame adds.
  Take();
  EXPECT_FALSE(op->isDone());

  Frame();
  // B.OnCreate appears twice because a disabled component is still created, but only the enabled
  // one gets OnEnable. The inactive object Off gets no hook at all.
  EXPECT_THAT(Take(), ElementsAre("tick: loading", "A.OnCreate", "A.OnEnable", "A1.OnCreate", "A1.OnEnable",
                                  "B.OnCreate", "B.OnCreate", "B.OnEnable", "sceneLoaded Game (not done)",
                                  "completed", "late: done"));
  ASSERT_TRUE(op->isDone());
  Scene* scene = op->scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->name(), "Game");
  EXPECT_EQ(scene->rootCount(), 2u);
  EXPECT_EQ(scene->GetRoot(0)->name(), "A");
  EXPECT_FALSE(scene->GetRoot(0)->GetChild(1)->IsActiveInHierarchy());
  EXPECT_GT(scene->GetRoot(0)->InstanceId(), 0);
  Frame();
  // The objects woke after the tick of the loading frame, so their OnStart waits for the next
  // frame, where it comes before the watcher's tick.
  EXPECT_THAT(Take(), ElementsAre("A.OnStart", "A1.OnStart", "B.OnStart", "tick: done", "late: done"));
}

TEST_F(SceneLoadTest, EmptyAndUnknownNamesGiveNoOperationAndAnError) {
  ExpectError("A scene cannot be loaded without a name.");
  // This fragment occurs in the messages for both "Nowhere" and "game", so one expectation covers
  // two logged errors.
  ExpectError("cannot be loaded: there is no scenes/");
  Add("scenes/Game.scene.json", kGame);
  EXPECT_EQ(SceneList().LoadAsync(""), nullptr);
  EXPECT_EQ(SceneList().LoadAsync("Nowhere"), nullptr);
  EXPECT_EQ(SceneList().LoadAsync("game"), nullptr);  // names are exact
  EXPECT_THAT(Errors(), ElementsAre("A scene cannot be loaded without a name.",
                                    "The scene 'Nowhere' cannot be loaded: there is no scenes/Nowhere.scene.json in "
                                    "the resources.",
                                    "The scene 'game' cannot be loaded: there is no scenes/game.scene.json in the "
                                    "resources."));
  // For an unknown name the direct form throws, while LoadAsync logs an error and returns null.
  EXPECT_THROW_KIND_MSG(SceneList().Load("Nowhere"), NotFoundException, "There is no scene 'Nowhere' in the resources.");
  EXPECT_TRUE(SceneList().Exists("Game"));
  EXPECT_FALSE(SceneList().Exists("GAME"));
}

TEST_F(SceneLoadTest, ScenesListInLoadOrderAndTheFirstBecomesActive) {
  Add("scenes/First.scene.json", R"({"objects": [{"name": "f1"}, {"name": "f2"}]})");
  Add("scenes/Second.scene.json", R"({"objects": [{"name": "s1"}]})");
  // Second is requested before First on purpose, so that list order can be told apart from name
  // order. Both complete in the same frame, in the order of the requests.
  auto second = SceneList().LoadAsync("Second");
  auto first = SceneList().LoadAsync("First");
  Frame();
  ASSERT_TRUE(first->isDone() && second->isDone());
  ASSERT_EQ(SceneList().Count(), 2u);
  EXPECT_EQ(SceneList().GetAt(0).name(), "Second");
  EXPECT_EQ(SceneList().GetAt(1).name(), "First");
  EXPECT_EQ(&SceneList().ActiveScene(), second->scene());
  EXPECT_EQ(SceneList().Find("First"), first->scene());
  std::vector<std::string> roots;
  for (SceneObject* r : first->scene()->GetRootObjects()) roots.push_back(r->name());
  EXPECT_THAT(roots, ElementsAre("f1", "f2"));

  SceneList().SetActiveScene(*first->scene());
  // New objects go into the active scene, so the change made just above decides where this one
  // lands.
  EXPECT_EQ(SceneObject::Create("new")->scene(), first->scene());
}

TEST_F(SceneLoadTest, ABrokenSceneCompletesWithoutASceneAndLogsTheError) {
  ExpectException("scenes/Bad.scene.json");
  Add("scenes/Bad.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  auto op = SceneList().LoadAsync("Bad");
  // The file exists, so an operation is returned even though its content is bad. The failure shows
  // up at completion as a done operation with a null scene, which is why callers must check
  // scene() as well as isDone().
  ASSERT_TRUE(op);
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->scene(), nullptr);
  EXPECT_EQ(SceneList().Find("Bad"), nullptr);
  ASSERT_EQ(Exceptions().size(), 1u);
  // The message narrows down from the file to the object, the component index and the cause.
  EXPECT_EQ(Exceptions()[0].exceptionMessage,
            "scenes/Bad.scene.json: X: components[0]: unknown component type: unknown type 'Nope'.");
}

TEST_F(SceneLoadTest, BootReadsTheProjectAndLoadsTheFirstSceneAtOnce) {
  // The text holds a // comment, which the reader of the project file has to accept. "Game" is
  // listed but has no file here: Boot loads only the first entry.
  Add("project/project.json", R"({
    // the project file
    "application": {"productName": "Workout", "companyName": "Tarvolin", "identifier": "com.tarvolin.workout",
                    "version": "2.1.0"},
    "layers": {"8": "Road", "9": "Touchable"},
    "tags": ["Mount"],
    "scenes": ["Startup", "Game"],
    "time": {"fixedDeltaTime": 0.01, "maximumDeltaTime": 0.25}})");
  Add("scenes/Startup.scene.json", R"({"objects": [{"name": "Root", "layer": "Touchable", "tag": "Mount",
      "components": [{"type": "Gadget"}]}]})");
  engine().Boot();
  // No frame has run, so these hooks were called inside Boot.
  EXPECT_THAT(Take(), ElementsAre("Root.OnCreate", "Root.OnEnable"));
  ASSERT_EQ(SceneList().Count(), 1u);
  EXPECT_EQ(SceneList().ActiveScene().name(), "Startup");
  SceneObject* root = SceneList().ActiveScene().GetRoot(0);
  // The scene file names the layer "Touchable", and the project maps that name to index 9.
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(root->tag(), "Mount");
  EXPECT_EQ(engine().Project().version, "2.1.0");
  EXPECT_EQ(engine().Project().LayerIndex("Road"), 8);
  // Layer 2 is not in the project text above, so its name is built in and stays available beside
  // the project's own layers.
  EXPECT_EQ(engine().Project().LayerName(2), "Ignore Raycast");
  EXPECT_FLOAT_EQ(engine().Times().fixedDeltaTime, 0.01f);
  EXPECT_FLOAT_EQ(engine().Times().maximumDeltaTime, 0.25f);
  EXPECT_THROW_KIND_MSG(engine().Boot(), InvalidOperationException, "The engine has already booted.");

  // Tags and layers are checked against the project from now on.
  Add("scenes/Tagged.scene.json", R"({"objects": [{"name": "T", "tag": "Mont"}]})");
  EXPECT_THROW_KIND_MSG(SceneList().Load("Tagged"), JsonException,
                        "scenes/Tagged.scene.json: T: the tag 'Mont' is not one of the project's tags.");
}

TEST_F(SceneLoadTest, BootWithAnExplicitSceneAndABadProjectFile) {
  // Neither "Startup" nor "Other" exists as a scene, yet the error concerns the project file: it
  // is read and checked before a scene is looked up.
  Add("project/project.json", R"({"scenes": ["Startup"], "time": {"fixedDeltaTime": "fast"}})");
  EXPECT_THROW_KIND_MSG(engine().Boot("Other"), JsonException,
                        "project/project.json: time.fixedDeltaTime: expected a number of seconds above 0 (at most "
                        "10), found \"fast\".");
}

TEST_F(SceneLoadTest, TemplateInstancesTakeOverridesAndReferencesReachInsideThem) {
  // Ids are local to the template: 1 is the root object, 2 its Gadget component and 3 the Model
  // child. The references run both ways, from root to child and from child to root, so they can
  // only be resolved once the whole template has been read.
  Add("prefabs/Avatar.prefab.json", R"({"objects": [{"id": 1, "name": "Avatar",
      "components": [{"id": 2, "type": "Gadget", "fields": {"count": 1, "target": {"ref": 3}}}],
      "children": [{"id": 3, "name": "Model", "transform": {"position": [0, 1, 0]},
                    "components": [{"type": "Gadget", "fields": {"count": 2, "target": {"ref": 1}, "peer": {"ref": 2}}}]}]}]})");
  // Hero renames its instance, moves it and adds a child. An override without a path applies to
  // the instance's root; one with a path applies to the object found there. The second instance
  // changes nothing but its active flag.
  Add("scenes/Game.scene.json", R"({"objects": [
      {"id": 30, "prefab": "prefabs/avatar", "name": "Hero", "transform": {"position": [5, 0, 0]},
       "overrides": [{"path": "Model", "component": "Gadget", "field": "count", "value": 7},
                     {"path": "Model", "transform": {"position": [0, 2, 0]}},
                     {"component": "Gadget", "field": "label", "value": "hero"}],
       "children": [{"name": "Hat"}]},
      {"id": 40, "prefab": "prefabs/avatar", "active": false},
      {"name": "Camera", "components": [{"type": "Gadget",
          "fields": {"peer": {"ref": 30, "path": "Model", "component": "Gadget"}, "target": {"ref": 40},
                     "spawn": {"asset": "prefabs/avatar"}}}]}]})");
  Scene& scene = SceneList().Load("Game");
  // The second instance is inactive and so adds no hooks. Hat has no components and adds none
  // either.
  EXPECT_THAT(Take(), ElementsAre("Hero.OnCreate", "Hero.OnEnable", "Model.OnCreate", "Model.OnEnable",
                                  "Camera.OnCreate", "Camera.OnEnable"));
  ASSERT_EQ(scene.rootCount(), 3u);
  SceneObject* hero = scene.GetRoot(0);
  SceneObject* second = scene.GetRoot(1);
  EXPECT_EQ(hero->name(), "Hero");
  // No name is given for this instance in the scene, so it keeps the template's.
  EXPECT_EQ(second->name(), "Avatar");
  EXPECT_FALSE(second->IsActiveSelf());
  EXPECT_EQ(hero->transform().position(), Vector3(5, 0, 0));
  ASSERT_EQ(hero->childCount(), 2u);
  SceneObject* model = hero->GetChild(0);
  // Children added by the scene come after the template's own, so Model stays at index 0.
  EXPECT_EQ(hero->GetChild(1)->name(), "Hat");
  EXPECT_EQ(model->transform().localPosition(), Vector3(0, 2, 0));

  auto* heroGadget = hero->GetComponent<Gadget>();
  auto* modelGadget = model->GetComponent<Gadget>();
  // The count override names the path "Model", so the root's Gadget keeps the template's 1 while
  // the child's goes from 2 to 7.
  EXPECT_EQ(heroGadget->count, 1);
  EXPECT_EQ(heroGadget->label, "hero");
  EXPECT_EQ(heroGadget->target.get(), model);  // references inside the template point into the instance
  EXPECT_EQ(modelGadget->count, 7);
  EXPECT_EQ(modelGadget->target.get(), hero);
  EXPECT_EQ(modelGadget->peer.get(), heroGadget);
  auto* camera = scene.GetRoot(2)->GetComponent<Gadget>();
  // This reference goes through the instance: id 30 finds Hero, the path finds Model below it, and
  // the component name picks the Gadget there.
  EXPECT_EQ(camera->peer.get(), modelGadget);
  EXPECT_EQ(camera->target.get(), second);
  // An asset reference yields the stored template object itself, not a new instance of it.
  EXPECT_EQ(camera->spawn.get(), Store().Load<SceneObject>("prefabs/avatar").get());
  // The template itself is untouched and asleep.
  EXPECT_EQ(camera->spawn->GetChild(0)->GetComponent<Gadget>()->count, 2);

  Add("scenes/Wrong.scene.json", R"({"objects": [{"prefab": "prefabs/avatar",
      "overrides": [{"path": "Hat", "component": "Gadget", "field": "count", "value": 1}]}]})");
  // Hat was a child that the Game scene added to its own instance. The template has none, so the
  // path finds nothing here.
  EXPECT_THROW_KIND_MSG(SceneList().Load("Wrong"), JsonException,
                        "scenes/Wrong.scene.json: Avatar: overrides[0]: no object at the path 'Hat' in the instance.");
  // Adding the same path again replaces the earlier text, so the next Load reads this version.
  Add("scenes/Wrong.scene.json", R"({"objects": [{"prefab": "prefabs/avatar",
      "overrides": [{"path": "Model", "component": "Gadget", "field": "count", "value": "x"}]}]})");
  EXPECT_THROW_KIND_MSG(SceneList().Load("Wrong"), JsonException,
                        "scenes/Wrong.scene.json: Avatar/Model: Gadget.count: Expected an integer for System.Int32, "
                        "found string.");
}

TEST_F(SceneLoadTest, AuthoredListenersCallTheirMethodsInOrder) {
  // Button comes first in the file but refers to ids 2 and 3 further down, so references may point
  // forward. Id 2 is the Gadget component on Panel, while id 3 is the Panel object itself, which
  // receives SetActive.
  Add("scenes/Menu.scene.json", R"({"objects": [
      {"name": "Button", "components": [{"type": "Gadget", "fields": {"onClick": [
          {"target": {"ref": 2}, "method": "Ping"},
          {"target": {"ref": 2}, "method": "Say", "argument": "hi"},
          {"target": {"ref": 3}, "method": "SetActive", "argument": false},
          {"target": null, "method": "Ping"}]}}]},
      {"id": 3, "name": "Panel", "components": [{"id": 2, "type": "Gadget"}]}]})");
  Scene& scene = SceneList().Load("Menu");
  auto* button = scene.GetRoot(0)->GetComponent<Gadget>();
  SceneObject* panel = scene.GetRoot(1);
  auto* receiver = panel->GetComponent<Gadget>();
  // The listener with the null target is counted too, although invoking it does nothing.
  ASSERT_EQ(button->onClick.GetPersistentEventCount(), 4u);
  EXPECT_EQ(button->onClick.GetPersistentMethodName(1), "Say");
  int runtime = 0;
  button->onClick.AddListener(Delegate<void()>([&] { ++runtime; }));
  button->onClick.Invoke();
  EXPECT_THAT(receiver->calls, ElementsAre("Ping", "Say hi"));
  EXPECT_FALSE(panel->IsActiveSelf());
  // The runtime listener is called as well, so neither the null target nor the deactivated panel
  // stops the rest of the list.
  EXPECT_EQ(runtime, 1);

  DestroyNow(receiver);
  // Two of the authored listeners point at the destroyed Gadget, and the call must still get past
  // them to the runtime listener. The receiver pointer dangles from here on.
  button->onClick.Invoke();  // a destroyed target is skipped
  EXPECT_EQ(runtime, 2);
}

}  // namespace
}  // namespace tv::platform::testing
