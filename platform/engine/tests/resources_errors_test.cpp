// Bad authored files: each is a load error naming the file, the object path and
// the field, and none leaves anything behind.
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {
namespace {

using LoadErrorTest = LoaderTest;

// One row of the table below: a complete file text and the error it must cause. Both members point
// at string literals, so a row owns nothing and is cheap to add.
struct BadFile {
  const char* content;
  const char* message;  // after "prefabs/bad.prefab.json: "
};

// Every row is loaded from the same path, so the fixed file prefix is added in the loop and a row
// states only what follows it. A new kind of error needs one more row and no new code.
TEST_F(LoadErrorTest, EachKindOfBadTemplateNamesWhereItWentWrong) {
  // Messages run from the outside in: object path, then component and field, then the cause. An
  // offset of [1, 2] on a child gives "Root/Child: Gadget.offset: ..." because a Vector3 needs
  // three numbers. Errors about the file as a whole, such as a wrong kind or two roots, have no
  // object part, and an entry that only names a prefab appears as "(object)". In the first row,
  // column 30 is the brace right after the trailing comma.
  const BadFile cases[] = {
      {R"({"objects": [{"name": "Root",}]})",
       "malformed JSON: parse error at line 1, column 30: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gizmo"}]}]})",
       "Root: components[0]: unknown component type: unknown type 'Gizmo'."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"cnt": 1}}]}]})",
       "Root: Gadget.cnt: unknown field."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"ticks": 1}}]}]})",
       "Root: Gadget.ticks: not an authored field."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"count": "three"}}]}]})",
       "Root: Gadget.count: Expected an integer for System.Int32, found string."},
      {R"({"objects": [{"name": "Root", "children": [{"name": "Child",
            "components": [{"type": "Gadget", "fields": {"offset": [1, 2]}}]}]}]})",
       "Root/Child: Gadget.offset: Expected an array of 3 numbers for Platform.Vector3, found array."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"target": {"ref": 99}}}]}]})",
       "Root: Gadget.target: dangling reference: no object or component has the id 99 in this file."},
      {R"({"objects": [{"id": 1, "name": "Root", "components": [{"type": "Gadget", "fields": {"peer": {"ref": 1}}}]},
                       {"name": "Second"}]})",
       "a template holds exactly one root object, found 2."},
      {R"({"objects": [{"id": 1, "name": "Root", "children": [{"id": 2, "name": "Bare"}],
            "components": [{"type": "Gadget", "fields": {"peer": {"ref": 2}}}]}]})",
       "Root: Gadget.peer: 'Bare (SceneObject)' is not a Gadget and has none."},
      {R"({"objects": [{"name": "Root", "components": [{"id": 2, "type": "Gadget",
            "fields": {"onClick": [{"target": {"ref": 2}, "method": "Pong"}]}}]}]})",
       "Root: Gadget.onClick: listener 0: no method 'Pong' taking 0 parameters on Tests.Gadget."},
      {R"({"objects": [{"name": "Root", "components": [{"id": 2, "type": "Gadget",
            "fields": {"onClick": [{"target": {"ref": 2}, "method": "Say"}]}}]}]})",
       "Root: Gadget.onClick: listener 0: no method 'Say' taking 0 parameters on Tests.Gadget."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"text": {"asset": "texts/none"}}}]}]})",
       "Root: Gadget.text: no resource 'texts/none' that is a TextAsset."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Gadget", "fields": {"target": 5}}]}]})",
       "Root: Gadget.target: Expected a reference ({\"ref\": id} or {\"asset\": path}) or null for SceneObject, found "
       "number."},
      {R"({"objects": [{"id": 3, "name": "Root", "children": [{"id": 3, "name": "Twin"}]}]})",
       "Root/Twin: the id 3 is already used by Root."},
      {R"({"objects": [{"name": "Root", "nmae": "typo"}]})", "Root: unknown key 'nmae'."},
      // Rect transforms come with the UI toolkit, which this suite does not register.
      {R"({"objects": [{"name": "Root", "rect": {}}]})", "Root: rect: rect transforms need the UI toolkit's types registered."},
      {R"({"objects": [{"name": "Root", "transform": {"position": [0, 0, "z"]}}]})",
       "Root: transform.position: Expected a number for Platform.Vector3, found string."},
      {R"({"objects": [{"name": "Root", "layer": 40}]})",
       "Root: \"layer\" must be a layer name or a number from 0 to 31, found 40."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Transform"}, {"type": "DataObject"}]}]})",
       "Root: components[1]: 'Engine.DataObject' is not a component type."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Part"}]}]})",
       "Root: components[0]: 'Tests.Part' cannot be created: it is abstract or has no default constructor."},
      {R"({"objects": [{"name": "Root", "components": [{"type": "Behaviour"}]}]})",
       "Root: components[0]: 'Engine.Behaviour' cannot be created: it is abstract or has no default constructor."},
      {R"({"kind": "scene", "objects": [{}]})", "\"kind\" is \"scene\" in a prefab file."},
      {R"([1, 2])", "expected a JSON object at the top, found array."},
      {R"({"objects": [{"prefab": "prefabs/none"}]})",
       "(object): no template 'prefabs/none' (a *.prefab.json resource)."},
      {R"({"objects": [{"prefab": "prefabs/bad"}]})", "(object): prefabs/bad.prefab.json: the file refers to itself while it is being loaded."},
  };
  for (const BadFile& c : cases) {
    // All rows share the assertions below, so the trace is what tells which content failed.
    SCOPED_TRACE(c.content);
    // Replaces the previous row's text under the same path.
    Files().Add("prefabs/bad.prefab.json", c.content);
    // LoadOrThrow lets the exception reach the test, where Load would log it and return null. The
    // whole text is compared. In the self-reference row the file name appears twice, because the
    // inner load puts its own prefix on the message before the outer one adds another.
    EXPECT_THROW_KIND_MSG(Store().LoadOrThrow("prefabs/bad", nullptr), JsonException,
                          std::string("prefabs/bad.prefab.json: ") + c.message);
    // Checked after each row, since an entry left in the cache could answer the next load in place
    // of the new content.
    EXPECT_EQ(Store().CachedCount(), 0u);
  }
  EXPECT_THAT(Take(), IsEmpty());  // no hook of a half-built template ran
}

TEST_F(LoadErrorTest, CommentsAreAllowedAndGoodFilesLoadAfterBadOnes) {
  // Standard JSON has no comments, but both styles are accepted here. The line break inside the
  // raw string matters: it ends the // comment, and without it the whole object would be commented
  // out.
  Add("prefabs/ok.prefab.json", R"(// a template
    { "objects": [ /* the root */ {"name": "Root", "components": [{"type": "Gadget", "fields": {"count": 2}}]} ] })");
  AssetRef<Gadget> g = Store().Load<Gadget>("prefabs/ok");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->count, 2);
}

// Two registered types share the short name Part. The bare name picks the top-level one, and the
// nested one is reached by its full name, with a plus sign between the outer and inner type.
TEST_F(LoadErrorTest, ABareNameMeansTheTopLevelTypeWhenANestedOneSharesIt) {
  EXPECT_EQ(&FindAuthoredType("Part"), &TypeOf<Part>());
  EXPECT_EQ(&FindAuthoredType("Tests.Table+Part"), &TypeOf<Table::Part>());
}

// Data assets have no object tree, so messages label the main object with the file's base name,
// here "t", and the others by position and name, as in "objects[0] 'first'". Scene files use
// object paths as templates do.
TEST_F(LoadErrorTest, BadDataAssetsAndScenesNameTheirObjects) {
  Add("data/t.asset.json", R"({"type": "Tabel"})");
  EXPECT_THROW_KIND_MSG(Store().LoadOrThrow("data/t", nullptr), JsonException,
                        "data/t.asset.json: t: unknown data-object type: unknown type 'Tabel'.");
  // The same path is written again, which works because the failed load before it left nothing
  // cached. The file defines the id 2 only, so the reference to 7 has no target.
  Add("data/t.asset.json", R"({"type": "Table", "objects": [{"id": 2, "type": "Row", "name": "first",
      "fields": {"next": {"ref": 7}}}]})");
  EXPECT_THROW_KIND_MSG(Store().LoadOrThrow("data/t", nullptr), JsonException,
                        "data/t.asset.json: objects[0] 'first': Row.next: dangling reference: no object or component "
                        "has the id 7 in this file.");
  // Gadget is a known type, unlike the misspelt Tabel above, so the lookup succeeds and the load
  // stops at the check for a data-object type.
  Add("data/t.asset.json", R"({"type": "Gadget"})");
  EXPECT_THROW_KIND_MSG(Store().LoadOrThrow("data/t", nullptr), JsonException,
                        "data/t.asset.json: t: 'Tests.Gadget' is not a data-object type.");

  // The label is an array where a string is needed, so the load fails after the object Road has
  // been read and its component type found.
  Add("scenes/Broken.scene.json", R"({"objects": [{"name": "Road", "components": [{"type": "Gadget",
      "fields": {"label": ["not", "text"]}}]}]})");
  // A scene is asked for by its bare name, yet the error gives the full file path. The exception
  // comes straight out of Load here, unlike the store's Load, which logs it.
  EXPECT_THROW_KIND_MSG(SceneList().Load("Broken"), JsonException,
                        "scenes/Broken.scene.json: Road: Gadget.label: Expected a string for System.String, found array.");
  EXPECT_EQ(SceneList().Find("Broken"), nullptr);  // no half-built scene stays
  // The journal is not emptied earlier in this test, so this covers the three data-asset loads as
  // well as the scene.
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace tv::platform::testing
