// The resource store: paths, kinds, layering, caching, requests and unloading.
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {
namespace {

using ResourcesTest = LoaderTest;

TEST_F(ResourcesTest, PathsAreCaseInsensitiveAndRepeatedLoadsGiveTheSameObject) {
  // The first three bytes are the UTF-8 byte-order mark, which text() drops; with the five of
  // "key=1" they make the 8 bytes checked below. A hex escape runs on through every hex digit, so
  // text starting with a to f or a digit would need a split literal.
  Add("Configuration/AppConfig.txt", "\xEF\xBB\xBFkey=1");
  AssetRef<TextAsset> a = Store().Load<TextAsset>("Configuration/AppConfig");
  AssetRef<TextAsset> b = Store().Load<TextAsset>("configuration/appconfig");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->name(), "AppConfig");
  EXPECT_EQ(a->text(), "key=1");
  EXPECT_EQ(a->bytes().size(), 8u);  // the byte-order mark stays in the bytes
  // Loaded assets have negative instance ids, as the template loaded further down also shows.
  EXPECT_LT(a->InstanceId(), 0);
  EXPECT_TRUE(Store().Exists("CONFIGURATION/APPCONFIG"));
  EXPECT_FALSE(Store().Exists("Configuration/AppConfig.txt"));  // paths carry no extension
  EXPECT_FALSE(Store().Load<TextAsset>("configuration/missing"));
  EXPECT_THAT(Exceptions(), IsEmpty());  // a missing path is no error
}

TEST_F(ResourcesTest, EachKindHasItsFilesAndALoadAsksOnlyTheKindsThatFit) {
  Add("things/a.txt", "plain");
  Add("things/b.json", "{\"x\": 1}");
  // The explicit length is needed: built from the bare literal, the string would end at the
  // leading zero byte and be empty.
  Add("things/c.bytes", std::string("\0\1", 2));
  Add("things/a.prefab.json", R"({"objects": [{"name": "A"}]})");
  Add("things/sub/d.txt", "deep");
  Add("other/e.txt", "elsewhere");

  // Two files share the path things/a, and the requested type decides which one answers.
  AssetRef<SceneObject> tpl = Store().Load<SceneObject>("things/a");
  ASSERT_TRUE(tpl);
  EXPECT_TRUE(tpl->IsDetached());
  EXPECT_EQ(Store().Load<TextAsset>("things/a")->text(), "plain");
  EXPECT_EQ(Store().Load<TextAsset>("things/b")->text(), "{\"x\": 1}");
  EXPECT_EQ(Store().Load<TextAsset>("things/c")->bytes().size(), 2u);
  // Any kind: templates come before text.
  EXPECT_EQ(Store().Load<Object>("things/a").get(), static_cast<Object*>(tpl.get()));

  std::vector<std::string> names;
  for (auto& t : Store().LoadAll<TextAsset>("Things")) names.push_back(t->name());
  // Subfolders are included, so d from things/sub comes last. The template a is left out because
  // it is not a text.
  EXPECT_THAT(names, ElementsAre("a", "b", "c", "d"));
  // Five texts and one template; things/a counts twice, once for each kind.
  EXPECT_EQ(Store().LoadAll<Object>("").size(), 6u);
  EXPECT_EQ(Store().LoadAll<SceneObject>("things").size(), 1u);
}

TEST_F(ResourcesTest, LaterSourcesWinForTheSamePathAndKind) {
  Add("settings/volume.txt", "base");
  auto overlay = std::make_shared<MemorySource>("overlay");
  overlay->Add("Settings/Volume.txt", "overlay");
  // Added after the base files, so its entry wins although it is spelled with other capitals. Only
  // a clash within one source is an error, as the next test shows.
  Store().AddSource(overlay);
  EXPECT_EQ(Store().Load<TextAsset>("settings/volume")->text(), "overlay");
}

TEST_F(ResourcesTest, FilesOfOneSourceThatDifferOnlyInCaseAreABootError) {
  // Covers the logged failure at the end of the test; the two thrown errors before it are caught
  // by their own checks.
  ExpectException("are both text resources at the path 'prefabs/fan'.");
  Add("Prefabs/Fan.prefab.json", R"({"objects": [{}]})");
  Add("prefabs/fan.prefab.json", R"({"objects": [{}]})");
  // Boot builds the index, so a clash stops the start-up even if nobody ever loads the path.
  EXPECT_THROW_KIND_MSG(engine().Boot(), IOException,
                        "The resource files 'Prefabs/Fan.prefab.json' and 'prefabs/fan.prefab.json' differ only in case.");
  // Ends the first clash, so that the next failure can only come from the two text files.
  Files().Remove("prefabs/fan.prefab.json");
  Add("Prefabs/Fan.txt", "a text of the same path is another kind");
  Add("Prefabs/Fan.bytes", "but two text files are one kind");
  EXPECT_THROW_KIND_MSG(Store().BuildIndex(), IOException,
                        "The resource files 'Prefabs/Fan.bytes' and 'Prefabs/Fan.txt' are both text resources at the "
                        "path 'prefabs/fan'.");
  // Outside Boot the store reports it as a failed load.
  EXPECT_FALSE(Store().Load<TextAsset>("prefabs/fan"));
  // Exactly one: the errors from Boot and BuildIndex went to their caller, and only Load turned
  // its error into a log entry.
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_EQ(Exceptions()[0].exceptionKind, "IOException");
}

TEST_F(ResourcesTest, TemplatesAnswerForTheComponentsOfTheirRoot) {
  Add("prefabs/gadget.prefab.json", R"({"objects": [{"components": [{"type": "Gadget", "fields": {"count": 4}}]}]})");
  AssetRef<Gadget> g = Store().Load<Gadget>("prefabs/gadget");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->count, 4);
  // Asking for the component and asking for the object give parts of one cached template, not two
  // copies.
  EXPECT_EQ(&g->sceneObject(), Store().Load<SceneObject>("prefabs/gadget").get());
  EXPECT_EQ(g->sceneObject().name(), "gadget");  // a root without a name takes the file's
  EXPECT_FALSE(Store().Load<Tally>("prefabs/gadget"));
  EXPECT_THAT(Take(), IsEmpty());  // no hook runs on a template
}

TEST_F(ResourcesTest, AnAsynchronousLoadCompletesInTheNextFramesRoutinePhase) {
  Add("texts/late.txt", "later");
  auto request = Store().LoadAsync<TextAsset>("Texts/Late");
  auto missing = Store().LoadAsync<TextAsset>("texts/none");
  // Even a file that is ready in memory is not delivered before the next frame, which leaves the
  // caller time to attach a handler.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->asset());
  bool seen = false;
  // The asset is already set when the handler runs. The handler holds seen by reference, so the
  // frame that completes the request must run while this test is still in scope.
  request->completed += [&](AsyncOperation& op) { seen = static_cast<ResourceRequest&>(op).asset() != nullptr; };
  Frame();
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(seen);
  EXPECT_EQ(request->assetAs<TextAsset>()->text(), "later");
  // Both ways of loading share the cache and give the same object.
  EXPECT_EQ(request->asset().get(), static_cast<Object*>(Store().Load<TextAsset>("texts/late").get()));
  // A missing path still completes, with no asset, so waiting code does not hang.
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->asset());
}

TEST_F(ResourcesTest, UnloadDropsTheStoresHoldButLiveReferencesKeepTheAsset) {
  Add("data/table.asset.json", R"({"type": "Table", "fields": {"title": "first"}})");
  AssetRef<Table> first = Store().Load<Table>("data/table");
  // Throws away what the load journalled, leaving only the entries made by Unload.
  Take();
  Store().Unload(first);
  // OnDisable runs at the unload, although the asset is still referenced.
  EXPECT_THAT(Take(), ElementsAre("table.OnDisable"));
  EXPECT_TRUE(first);  // still alive through this reference
  EXPECT_EQ(first->title, "first");
  AssetRef<Table> second = Store().Load<Table>("data/table");
  // Comparing addresses is sound only because first is still held; a freed object's address could
  // be used again.
  EXPECT_NE(first.get(), second.get());  // a fresh load
}

TEST_F(ResourcesTest, TheUnusedSweepDestroysOnlyWhatNothingHolds) {
  Add("texts/kept.txt", "kept");
  Add("texts/dropped.txt", "dropped");
  // The table lists row 2, which refers back to table 1 and also to itself, so counting references
  // alone would never free them.
  Add("data/table.asset.json", R"({"type": "Table", "id": 1, "fields": {"rows": [{"ref": 2}]},
    "objects": [{"id": 2, "type": "Row", "name": "r", "fields": {"table": {"ref": 1}, "next": {"ref": 2}}}]})");
  AssetRef<TextAsset> kept = Store().Load<TextAsset>("texts/kept");
  // The temporary AssetRef is gone after this statement. Ref does not keep the asset alive, so
  // until the sweep only the store's cache does.
  Ref<TextAsset> dropped = Store().Load<TextAsset>("texts/dropped").get();
  Ref<Table> table = Store().Load<Table>("data/table").get();  // its rows hold it: a cycle
  AssetRef<Table> runtime = DataObject::CreateInstance<Table>();
  // Never in the store's cache and held by nothing after this line, yet still alive at the check
  // below: destroying it is left to the sweep.
  Ref<Table> unheldRuntime = DataObject::CreateInstance<Table>().get();
  ASSERT_TRUE(dropped && table && unheldRuntime);
  // One entry for each loaded file. The row inside the table and the two run-time tables are not
  // counted.
  EXPECT_EQ(Store().CachedCount(), 3u);

  auto op = engine().GetScenes().UnloadUnusedAssets();
  // The request alone destroys nothing; the sweep happens during the next frame.
  EXPECT_TRUE(dropped);
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(kept);
  EXPECT_TRUE(runtime);
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(table);
  EXPECT_FALSE(unheldRuntime);
  // Only texts/kept remains. The run-time table also survived through its AssetRef but was never
  // cached.
  EXPECT_EQ(Store().CachedCount(), 1u);
}

TEST_F(ResourcesTest, ALoadErrorGivesNothingAndIsLoggedAsAnException) {
  ExpectException("data/broken.asset.json");
  Add("data/broken.asset.json", R"({"type": "Table", "fields": {"title": 3}})");
  EXPECT_FALSE(Store().Load<Table>("data/broken"));
  ASSERT_EQ(Exceptions().size(), 1u);
  EXPECT_EQ(Exceptions()[0].exceptionKind, "JsonException");
  EXPECT_EQ(Exceptions()[0].exceptionMessage,
            "data/broken.asset.json: broken: Table.title: Expected a string for System.String, found number.");
  EXPECT_EQ(Store().CachedCount(), 0u);
}

TEST_F(ResourcesTest, ATemplateMayBeAnInstanceOfAnotherAndReachSubObjectsByName) {
  // The base that the other templates build on. Its count of 1 must remain 1 after the variant
  // overrides it.
  Add("prefabs/base.prefab.json", R"({"objects": [{"name": "Base", "components": [{"type": "Gadget",
      "fields": {"count": 1, "label": "base"}}]}]})");
  // The override changes the Gadget inherited from the base, while the components entry adds a
  // second one. That gives the order checked below: index 0 is inherited, with count 2 and the
  // label "base", and index 1 is new.
  Add("prefabs/variant.prefab.json", R"({"objects": [{"prefab": "prefabs/base", "name": "Variant",
      "overrides": [{"component": "Gadget", "field": "count", "value": 2}],
      "components": [{"type": "Gadget", "fields": {"spawn": {"asset": "prefabs/base"}, "peer": {"asset": "prefabs/base"},
          "text": {"asset": "texts/motto"}}}]}]})");
  Add("texts/motto.txt", "go");
  Add("data/sheet.asset.json", R"({"type": "Table", "objects": [{"type": "Row", "name": "first", "fields": {"value": 5}}]})");
  Add("prefabs/user.prefab.json", R"({"objects": [{"components": [{"type": "Gadget",
      "fields": {"text": null, "peer": null, "target": {"asset": "prefabs/base"}}}],
      "children": [{"components": [{"type": "Tally", "fields": {"values": [1]}}]}]}]})");

  AssetRef<SceneObject> variant = Store().Load<SceneObject>("prefabs/variant");
  // The variant is loaded first and pulls the base in by itself; this load must then return that
  // same template, or the pointer checks below fail.
  AssetRef<SceneObject> base = Store().Load<SceneObject>("prefabs/base");
  ASSERT_TRUE(variant && base);
  EXPECT_EQ(variant->name(), "Variant");
  EXPECT_TRUE(variant->IsDetached());
  EXPECT_LT(variant->InstanceId(), 0);
  std::vector<Gadget*> gadgets = variant->GetComponents<Gadget>();
  ASSERT_EQ(gadgets.size(), 2u);
  EXPECT_EQ(gadgets[0]->count, 2);
  EXPECT_EQ(gadgets[0]->label, "base");
  EXPECT_EQ(gadgets[1]->spawn.get(), base.get());
  // A component field given a template's path receives the matching component of its root, where
  // spawn receives the object itself.
  EXPECT_EQ(gadgets[1]->peer.get(), base->GetComponent<Gadget>());
  EXPECT_EQ(gadgets[1]->text->text(), "go");
  // The override went to the variant's own copy and not to the shared base.
  EXPECT_EQ(base->GetComponent<Gadget>()->count, 1);

  AssetRef<SceneObject> user = Store().Load<SceneObject>("prefabs/user");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetComponent<Gadget>()->target.get(), base.get());
  // A child without a name gets this fixed default, whereas a root takes the name of its file.
  EXPECT_EQ(user->GetChild(0)->name(), "GameObject");
  EXPECT_EQ(user->GetChild(0)->GetComponent<Tally>()->total, 1);

  Add("prefabs/rows.prefab.json", R"({"objects": [{"components": [{"type": "Gadget",
      "fields": {"list": [], "anchor": null}}]}]})");
  EXPECT_TRUE(Store().Load<SceneObject>("prefabs/rows"));
  // The sheet's only sub-object is called "first", so "second" cannot be found.
  Add("prefabs/row.prefab.json", R"({"objects": [{"components": [{"type": "Gadget",
      "fields": {"target": {"asset": "data/sheet", "sub": "second"}}}]}]})");
  EXPECT_THROW_KIND_MSG(Store().LoadOrThrow("prefabs/row", nullptr), JsonException,
                        "prefabs/row.prefab.json: row: Gadget.target: no sub-object 'second' of 'data/sheet' that is a "
                        "SceneObject.");
  EXPECT_EQ(Store().Load<Row>("data/sheet"), nullptr);  // a sub-object is not the asset
  // Unlike Load, LoadAll does return sub-objects. The count of one holds only while data/link,
  // itself a Row, has not been added yet.
  ASSERT_EQ(Store().LoadAll<Row>("data").size(), 1u);
  EXPECT_EQ(Store().LoadAll<Row>("data")[0]->value, 5);
  // The path in a reference ignores case too, and sub picks the row by name.
  Add("data/link.asset.json", R"({"type": "Row", "fields": {"next": {"asset": "Data/Sheet", "sub": "first"}}})");
  AssetRef<Row> link = Store().Load<Row>("data/link");
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->next);
  EXPECT_EQ(link->next->name(), "first");
  // Owner leads from a sub-object back to its file's entry, whose main object is the table.
  EXPECT_EQ(Store().Owner(*link->next)->main.get(), static_cast<Object*>(Store().Load<Table>("data/sheet").get()));
}

}  // namespace
}  // namespace tv::platform::testing
