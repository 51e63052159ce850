// The data manager base: tables cloned by file name under the manager's
// object, row searches across tables in arrival order, translation through
// the localisation tables, failed clones and shutdown.
#include <string>
#include <utility>
#include <vector>

#include "framework/data/base_data_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/tests/data_test_support.hpp"
#include "framework/tests/scenes_test_support.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {

// A row for the meta-data tables. Setting below is its counterpart for the application tables, so
// a test can ask one family for a type that only the other one holds.
class Boost : public MetaDataStorageNode {
  TV_REFLECTABLE(Boost);

 public:
  int weight = 0;
  std::string GetDisplayName(std::size_t, const DataStorageNodeList&) const override { return name(); }
};

class Setting : public ApplicationDataStorageNode {
  TV_REFLECTABLE(Setting);

 public:
  int weight = 0;
  std::string GetDisplayName(std::size_t, const DataStorageNodeList&) const override { return name(); }
};

// A localisation table stand-in: "<table>:<key>".
class PhraseStorage : public DataStorage {
  TV_REFLECTABLE(PhraseStorage);

 public:
  // Puts the object's name in front of the key, so the result shows which table answered: a clone
  // of "Local" turns "loc_a" into "Local(Clone):loc_a".
  std::string Translate(const std::string& key) const { return sceneObject().name() + ":" + key; }
};

// Loads the listed tables at the scene's asset stage.
class TestDataManager final : public BaseDataManager {
  TV_REFLECTABLE(TestDataManager);

 public:
  enum class Kind { Meta, Application, Localisation, LocalLocalisation };
  // Static because a test fills the list before the manager exists; the manager reads it later, in
  // its asset stage.
  static std::vector<std::pair<Kind, std::string>>& Loads() {
    static std::vector<std::pair<Kind, std::string>> loads;
    return loads;
  }
  // The callback is dropped without being called, so nothing in these tests may wait for it.
  void LoadRemoteData(std::function<void()> onCompleteCallback) override { (void)onCompleteCallback; }

 protected:
  void OnLoadSceneAssets(const std::shared_ptr<IAssetHandle>& parentHandle) override {
    // Requests go out in list order, and the tests rely on that order when they check which table
    // comes first.
    for (const auto& [kind, file] : Loads()) {
      switch (kind) {
        case Kind::Meta: LoadMetaDataStorage(parentHandle, file); break;
        case Kind::Application: LoadApplicationDataStorage(parentHandle, file); break;
        case Kind::Localisation: LoadLocalisationStorage<PhraseStorage>(parentHandle, file); break;
        case Kind::LocalLocalisation: LoadLocalLocalisationStorage<PhraseStorage>(parentHandle, file); break;
      }
    }
  }
};

// Acquires the data manager while `AcquireData()` is set.
class DataTestInitialiser final : public SceneInitialiser {
  TV_REFLECTABLE(DataTestInitialiser);

 public:
  // Static so that a test can change it between two initialisers, each of which reads it once in
  // OnInitialise.
  static bool& AcquireData() {
    static bool acquire = true;
    return acquire;
  }
  SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override {
    SceneInitialiser::OnInitialise();
    saveGameManager_ = AcquireManager<StartupSaveGameManager>();
    // With the flag off, this cycle leaves the data manager unacquired, which is how the shutdown
    // test gets it removed.
    if (AcquireData()) AcquireManager<TestDataManager>();
  }

 private:
  // Filled in OnInitialise; saveGameManager() dereferences it, so it must not be called earlier.
  ManagerRef<StartupSaveGameManager> saveGameManager_;
};

TV_TYPE(Boost, MetaDataStorageNode, "Tarvolin.Tests")
  TV_FIELD(weight)
TV_TYPE_END

TV_TYPE(Setting, ApplicationDataStorageNode, "Tarvolin.Tests")
  TV_FIELD(weight)
TV_TYPE_END

TV_TYPE(PhraseStorage, DataStorage, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(TestDataManager, BaseDataManager, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(DataTestInitialiser, SceneInitialiser, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using Kind = TestDataManager::Kind;

class DataManagerTest : public SceneLoadingTest {
 protected:
  // The load list and the acquire flag are static and outlive a test. Both are reset here and
  // again in the destructor, so no test sees what another one left behind, whatever order they run
  // in.
  DataManagerTest() {
    RegisterDataTestTypes();
    auto& r = platform::TypeRegistry::Instance();
    r.Add<Boost>();
    r.Add<Setting>();
    r.Add<PhraseStorage>();
    r.Add<TestDataManager>();
    r.Add<DataTestInitialiser>();
    TestDataManager::Loads().clear();
    DataTestInitialiser::AcquireData() = true;
  }
  ~DataManagerTest() override {
    TestDataManager::Loads().clear();
    DataTestInitialiser::AcquireData() = true;
  }

  // tables/<name>: a template whose root carries a `component` owning data/<name>.
  void AddTable(const std::string& name, const std::string& component, const std::string& assetType,
                const std::vector<TableEntry>& entries) {
    // Writes two files: the table itself under data/, and under tables/ the template that refers
    // to it. Tests load the second by its path, such as "tables/MetaA".
    Files().Add("data/" + name + ".asset.json", TableFile(assetType, entries));
    // The root object takes the table's name, which is why a clone of it is later called
    // "Local(Clone)".
    Files().Add("tables/" + name + ".prefab.json",
                R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [{"id": 2, "type": ")" +
                    component + R"(", "fields": {"asset": {"asset": "data/)" + name + R"("}}}]}]})");
  }
  void AddMeta(const std::string& name, const std::vector<TableEntry>& entries) {
    AddTable(name, "MetaDataStorage", "MetaDataStorageAsset", entries);
  }
  void AddApplication(const std::string& name, const std::vector<TableEntry>& entries) {
    AddTable(name, "ApplicationDataStorage", "ApplicationDataStorageAsset", entries);
  }

  // Boots with the data initialiser and runs the asset stage.
  TestDataManager& Start() {
    // Loads() must be filled before this point, since the asset stage reads it during the steps
    // below. Expected errors have to be announced before it too.
    Boot("Start");
    platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser")
        ->AddComponent<DataTestInitialiser>();
    // Gives the initialiser and the asset stage the frames they need, so the tables have arrived,
    // or failed, when the manager is returned.
    Step(4);
    return ManagerRoot::Find()->GetManager<TestDataManager>();
  }
};

TEST_F(DataManagerTest, TablesArriveAsClonesUnderTheManagerInArrivalOrder) {
  AddMeta("MetaA", {{"Boost", {{"Boost", "a1", 1}}}});
  // Boost rows are in both meta tables and Fruit only in the second, so one lookup has to stop at
  // the first table and the other has to go past it.
  AddMeta("MetaB", {{"Boost", {{"Boost", "b1", 2}, {"Boost", "b2", 3}}}, {"Fruit", {{"Fruit", "fig", 4}}}});
  AddApplication("App", {{"Setting", {{"Setting", "volume", 5}}}});
  TestDataManager::Loads() = {{Kind::Meta, "tables/MetaA"}, {Kind::Meta, "tables/MetaB"},
                              {Kind::Application, "tables/App"}};
  TestDataManager& data = Start();

  ASSERT_EQ(data.MetaDataByFileName().Count(), 2u);
  std::vector<std::string> files;
  // The keys are the paths passed to the load calls, not the names of the cloned objects.
  for (const auto& file : data.MetaDataByFileName().Keys()) files.push_back(file);
  EXPECT_THAT(files, ElementsAre("tables/MetaA", "tables/MetaB"));
  for (const auto& table : data.MetaDataByFileName().Values()) {
    ASSERT_TRUE(table);
    EXPECT_EQ(table->transform().parent(), &data.transform());
  }
  // The rows of one type come from the first table that has any, never merged.
  EXPECT_THAT(Names(data.GetMetaDataStorage<Boost>()), ElementsAre("a1"));
  // MetaA has no Fruit rows, so the search moves on to MetaB.
  EXPECT_THAT(Names(data.GetMetaDataStorage<Fruit>()), ElementsAre("fig"));
  EXPECT_EQ(data.GetSingleApplicationDataStorage<Setting>()->weight, 5);
}

TEST_F(DataManagerTest, ATypeInNoTableIsAnArgumentErrorNamingTheFamily) {
  // Each family holds exactly the type that the other is asked for below, which shows that a
  // search stays within its own family.
  AddMeta("Meta", {{"Boost", {{"Boost", "a1", 1}, {"Boost", "a2", 1}}}});
  AddApplication("App", {{"Setting", {{"Setting", "s1", 1}, {"Setting", "s2", 2}}}});
  TestDataManager::Loads() = {{Kind::Meta, "tables/Meta"}, {Kind::Application, "tables/App"}};
  TestDataManager& data = Start();

  EXPECT_THROW_KIND_MSG(data.GetMetaDataStorage<Setting>(), ArgumentException,
                        "The data type you are looking for was not found in any of the meta data sheets: Setting");
  EXPECT_THROW_KIND_MSG(data.GetApplicationDataStorage<Boost>(), ArgumentException,
                        "The data type you are looking for was not found in any of the application data sheets: Boost");
  // The search's own failure comes first, not the count's.
  EXPECT_THROW_KIND_MSG(data.GetSingleApplicationDataStorage<Fruit>(), ArgumentException,
                        "The data type you are looking for was not found in any of the application data sheets: Fruit");
  // Here the search succeeds, as the table has s1 and s2, and the count then fails with 2.
  EXPECT_THROW_KIND_MSG(data.GetSingleApplicationDataStorage<Setting>(), InvalidOperationException,
                        "There must be exactly 1: Setting data entry (currently 2)");
}

TEST_F(DataManagerTest, WithNoTableLoadedEverySearchFails) {
  // The constructor left the load list empty, so the manager starts without tables.
  TestDataManager& data = Start();
  EXPECT_THROW_KIND_MSG(data.GetMetaDataStorage<Boost>(), ArgumentException,
                        "The data type you are looking for was not found in any of the meta data sheets: Boost");
  // Translation does not throw as the row searches do: with no localisation table it gives back
  // the key.
  EXPECT_EQ(data.Translate<PhraseStorage>("loc_key"), "loc_key");
}

TEST_F(DataManagerTest, AFailedCloneOnlyWritesItsErrorLine) {
  AddMeta("Meta", {{"Boost", {{"Boost", "a1", 1}}}});
  // The missing file is listed first to show that its failure does not hold up the table after it.
  TestDataManager::Loads() = {{Kind::Meta, "tables/Missing"}, {Kind::Meta, "tables/Meta"}};
  ExpectError("Failed to load asset: 'tables/Missing'.");
  TestDataManager& data = Start();
  EXPECT_THAT(Errors(), ElementsAre(::testing::HasSubstr("Failed to load asset: 'tables/Missing'.")));
  // The failed file gets no entry at all, not even an empty one.
  EXPECT_EQ(data.MetaDataByFileName().Count(), 1u);
  EXPECT_THAT(Names(data.GetMetaDataStorage<Boost>()), ElementsAre("a1"));
}

TEST_F(DataManagerTest, TranslateUsesTheLocalTableOnlyWhileTheOtherIsNotLoaded) {
  // No rows are needed, because PhraseStorage builds its answer from the object's name and the key
  // alone.
  AddTable("Local", "PhraseStorage", "DataStorageAsset", {});
  AddTable("Remote", "PhraseStorage", "DataStorageAsset", {});
  TestDataManager::Loads() = {{Kind::LocalLocalisation, "tables/Local"}};
  TestDataManager& local = Start();
  EXPECT_EQ(local.Translate<PhraseStorage>("loc_a"), "Local(Clone):loc_a");

  TestDataManager::Loads() = {{Kind::Localisation, "tables/Remote"}};
  // The manager's asset stage has already run, so the second table needs a load group made by
  // hand.
  auto handle = local.assetManager().CreateAssetLoadGroup(std::make_shared<DefaultAsynchronousOperation<>>());
  local.LoadLocalisationStorage<PhraseStorage>(handle, "tables/Remote");
  Step(2);
  // The local table has not been unloaded; the newly arrived one simply takes precedence over it.
  EXPECT_EQ(local.Translate<PhraseStorage>("loc_a"), "Remote(Clone):loc_a");
}

TEST_F(DataManagerTest, ShutdownUnloadsAndDestroysEveryTable) {
  AddMeta("Meta", {{"Boost", {{"Boost", "a1", 1}}}});
  AddApplication("App", {{"Setting", {{"Setting", "s1", 1}}}});
  AddTable("Local", "PhraseStorage", "DataStorageAsset", {});
  TestDataManager::Loads() = {{Kind::Meta, "tables/Meta"}, {Kind::Application, "tables/App"},
                              {Kind::LocalLocalisation, "tables/Local"}};
  TestDataManager& data = Start();
  // These references are taken while the manager is alive and turn false once their objects are
  // destroyed. After the shutdown they are what the test looks at, not the manager.
  platform::Ref<MetaDataStorage> meta = data.MetaDataByFileName().at("tables/Meta");
  platform::Ref<ApplicationDataStorage> app = data.ApplicationDataByFileName().at("tables/App");
  platform::Ref<DataStorage> local(data.LocalLocalisationTable());
  // Without this check, the false results at the end could just mean that nothing was ever loaded.
  ASSERT_TRUE(meta && app && local);

  // A cycle that does not acquire the manager shuts it down.
  DataTestInitialiser::AcquireData() = false;
  // The flag is cleared before this initialiser is created, because OnInitialise reads it. The
  // second cycle then runs without asking for the data manager.
  platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Second")->AddComponent<DataTestInitialiser>();
  Step(2);
  EXPECT_FALSE(meta);
  EXPECT_FALSE(app);
  EXPECT_FALSE(local);
}

}  // namespace
}  // namespace tv::framework::testing
