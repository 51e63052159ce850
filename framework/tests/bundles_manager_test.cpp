// The asset-bundle manager: setting up, the manifest and the mapping, loads
// shared by name, bundles delivered only with their whole dependency tree,
// conversions, download failures with and without an error handler,
// shutdown, and the asset manager's bundle loader. A scripted downloader
// serves folder bundles frame by frame; one test downloads packed bundles
// from the loopback server's https variant.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/bundles/asset_bundle_manager.hpp"
#include "framework/bundles/asset_bundle_mapping.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/files/directory_duplicator.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/expect_throw.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::framework::testing {
namespace {

using Bundle = AssetBundleManager::Bundle;
using platform::AssetRef;
using platform::TextAsset;

// Written into the application configuration as the current platform, and used by the manager as
// the name of the bundle that holds the manifest.
constexpr const char* kPlatform = "Android";

// Serves the bundles it is given on the frame after they are asked for; a
// name in `failing` fails instead.
class ScriptedDownloader final : public AssetBundleManager::IDownloader {
 public:
  struct Pending {
    std::string address;
    std::string version;
    std::shared_ptr<IAsynchronousOperation<Bundle>> operation;
  };
  // Refers to its download by address rather than by entry, so a cancel after delivery finds
  // nothing and answers false. It keeps a plain reference to the downloader and must not be used
  // after that is gone.
  class Handle final : public IHandle {
   public:
    Handle(ScriptedDownloader& owner, std::string address) : owner_(owner), address_(std::move(address)) {}
    bool Cancel() override {
      auto found = owner_.pending.find(address_);
      if (found == owner_.pending.end()) return false;
      // Taken out before the erase, which destroys the entry and its share in the operation.
      auto operation = found->second.operation;
      owner_.pending.erase(found);
      operation->OnCancel();
      return true;
    }

   private:
    ScriptedDownloader& owner_;
    std::string address_;
  };

  bool Ready() const override { return true; }
  std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& name, const std::string& hash,
                                    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) override {
    // The word in front of the version records which overload was called, so a test can tell a
    // download checked by crc from one named by hash.
    return Start(baseUrl + "/" + name, "hash " + hash, std::move(operation));
  }
  std::shared_ptr<IHandle> Download(const std::string& baseUrl, const std::string& name, std::uint32_t crc,
                                    std::shared_ptr<IAsynchronousOperation<Bundle>> operation) override {
    return Start(baseUrl + "/" + name, "crc " + std::to_string(crc), std::move(operation));
  }
  void Update() override {
    // The addresses are copied first because a completed or failed operation may start or cancel
    // downloads, which would change the map while it is being walked.
    std::vector<std::string> due;
    for (const auto& [address, download] : pending) due.push_back(address);
    for (const std::string& address : due) {
      auto found = pending.find(address);
      // An earlier callback in this same pass may have cancelled the download.
      if (found == pending.end()) continue;
      const std::string name = address.substr(address.find_last_of('/') + 1);
      // A name that is neither served nor failing stays pending for as long as the test likes.
      // Erasing a bundle from the map is how the tests hold a download open.
      if (failing.count(name) == 0 && bundles.count(name) == 0) continue;  // not served yet
      auto operation = found->second.operation;
      // Removed before the callback runs, so a callback that asks for the same address again adds
      // a new entry instead of losing it to this erase.
      pending.erase(found);
      // A name in both collections fails; a test has to clear failing before the bundle can be
      // delivered.
      if (failing.count(name) != 0) {
        operation->OnFailed(std::make_shared<AssetBundleManager::Error>("refused"));
      } else {
        operation->OnComplete(bundles.at(name));
      }
    }
  }

  std::map<std::string, Bundle> bundles;  // served by name
  std::set<std::string> failing;
  std::map<std::string, Pending> pending;
  std::vector<std::string> started;  // "<address> <version>"

 private:
  std::shared_ptr<IHandle> Start(std::string address, std::string version,
                                 std::shared_ptr<IAsynchronousOperation<Bundle>> operation) {
    started.push_back(address + " " + version);
    // The address is copied, not moved, because the handle made next needs it too.
    pending[address] = {address, version, std::move(operation)};
    return std::make_shared<Handle>(*this, address);
  }
};

// Notes every report: "<label>:<text or name>", "<label>.failed(<message>)", ...
struct Reports {
  std::vector<std::string> lines;

  // The actions below hold a pointer to this object, so it must stay where it is for as long as an
  // operation can still report.
  template <class T>
  std::shared_ptr<DefaultAsynchronousOperation<AssetRef<T>>> Of(const std::string& label) {
    auto operation = std::make_shared<DefaultAsynchronousOperation<AssetRef<T>>>([this, label](const AssetRef<T>& got) {
      // Chosen at compile time because text() is there for text assets only. Other results are
      // noted by the type of the object that actually arrived, which shows whether a component or
      // its owner was delivered.
      if constexpr (std::is_same_v<T, TextAsset>) {
        lines.push_back(label + ":" + std::string(got->text()));
      } else {
        lines.push_back(label + ":" + (got ? std::string(platform::detail::SimpleTypeName(typeid(*got))) : "null"));
      }
    });
    operation->failedAction += [this, label](const std::shared_ptr<IError>& error) {
      // The casts run in order and a later match replaces an earlier one. An error that matches
      // none of them keeps the question mark, so it is still counted as a line.
      std::string why = "?";
      if (auto* plain = dynamic_cast<AssetBundleManager::Error*>(error.get())) why = plain->Message;
      if (dynamic_cast<AssetBundleManager::LoadRequest::Error*>(error.get())) why = "request";
      if (auto* logged = dynamic_cast<LogError*>(error.get())) why = logged->message;
      lines.push_back(label + ".failed(" + why + ")");
    };
    operation->exceptionAction += [this, label](std::exception_ptr exception) {
      // Kept apart from failed lines, so a test can tell a thrown exception from a reported error.
      lines.push_back(label + ".exception(" + MessageOf(exception) + ")");
    };
    operation->cancelAction += [this, label] { lines.push_back(label + ".cancel"); };
    return operation;
  }
};

class RecordingErrorHandler final : public BaseManager::IErrorHandler {
 public:
  // The recovery action is stored and not run, which leaves the test to decide when the manager
  // may try again.
  void OnError(Manager&, const std::string& message, std::function<void()> recoveryAction) override {
    messages.push_back(message);
    recover = std::move(recoveryAction);
  }
  // Both forms of the report end up in the same two members, so a test need not know which one the
  // manager used.
  void OnError(Manager&, const std::string&, const std::string& message, const std::string&,
               std::function<void()> recoveryAction) override {
    messages.push_back(message);
    recover = std::move(recoveryAction);
  }
  std::vector<std::string> messages;
  std::function<void()> recover;
};

// The test's bundles: the manifest bundle, the mapping and content bundles,
// made as folders and opened with the engine's bundle stand-in.
class AssetBundleManagerTest : public FilesTest {
 protected:
  // The configuration file is added before the cycle that acquires the manager, so the platform
  // name can be found from the start. The bundles are only written to folders here; nothing can be
  // downloaded until Setup has made a downloader and Serve has given it the bundles.
  AssetBundleManagerTest() {
    Files().Add("Configuration/AppConfig.asset.json",
                std::string(R"({"kind": "asset", "type": "ApplicationConfiguration",
                   "fields": {"CurrentPlatformName": ")") + kPlatform + R"("}})");
    Cycle([&](TestInitialiser& acquiring) { bundles = &acquiring.Acquire<AssetBundleManager>(); });
    // ui depends on fonts and atlas; atlas on fonts.
    Manifest({{"notes", {}}, {"ui", {"fonts", "atlas"}}, {"atlas", {"fonts"}}, {"fonts", {}}});
    // ghost is mapped to notes although that bundle holds no such file, which gives a request that
    // finds its bundle but not its asset. rules carries an extension so that the lookup by full
    // file name can be checked.
    Mapping({{"welcome", "notes", ""}, {"rules", "notes", "json"}, {"button", "ui", ""}, {"ghost", "notes", ""}});
    Content("notes", {{"welcome.txt", "hello"}, {"rules.json", "{\"rules\": 1}"}});
    // The prefab has one object with one component, so the same asset can be asked for as a scene
    // object, as a DirectoryDuplicator, or as a component it lacks.
    Content("ui", {{"button.prefab.json", R"({"objects": [{"id": 1, "name": "button", "components": [
                        {"id": 2, "type": "DirectoryDuplicator", "fields": {"duplicateSelf": true}}]}]})"}});
    Content("atlas", {{"atlas.txt", "atlas"}});
    Content("fonts", {{"fonts.txt", "fonts"}});
  }

  std::filesystem::path Folder(const std::string& bundle) const { return scratch.path() / "bundles" / bundle; }
  void Write(const std::string& bundle, const std::string& file, const std::string& text) {
    WriteText(Folder(bundle) / file, text);
  }
  void Content(const std::string& bundle, const std::vector<std::pair<std::string, std::string>>& contents) {
    // Each bundle folder gets a bundle.json with the bundle's name beside its contents.
    Write(bundle, "bundle.json", R"({"bundle": ")" + bundle + R"("})");
    for (const auto& [file, text] : contents) Write(bundle, file, text);
  }
  // Gives each bundle a hash from its place in the list: 31 zeros and a number counted from one.
  // With the fixture's list notes ends in 1, ui in 2, atlas in 3 and fonts in 4, which is what the
  // expected download lines rely on. More than nine entries would make the hash longer than 32
  // characters.
  void Manifest(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries) {
    std::string json = R"({"bundles": {)";
    int hash = 1;
    for (const auto& [name, dependencies] : entries) {
      if (hash > 1) json += ",";
      json += "\"" + name + R"(": {"hash": ")" + std::string(31, '0') + std::to_string(hash++) + R"(", "dependencies": [)";
      // Puts a comma before each name but the first, so fonts and atlas become "fonts","atlas",
      // and an empty list leaves the brackets empty.
      for (std::size_t i = 0; i < dependencies.size(); ++i) json += (i ? ",\"" : "\"") + dependencies[i] + "\"";
      json += "]}";
    }
    Content(kPlatform, {{"AssetBundleManifest.manifest.json", json + "}}"}});
  }
  void Mapping(const std::vector<std::tuple<std::string, std::string, std::string>>& entries) {
    // Two lists that belong together by position: the third key is described by the third value.
    // Both grow once per entry, so their lengths match.
    std::string keys, values;
    for (const auto& [asset, bundle, extension] : entries) {
      keys += std::string(keys.empty() ? "" : ",") + "\"" + asset + "\"";
      values += std::string(values.empty() ? "" : ",") + R"({"bundleName": ")" + bundle + R"(", "extension": ")" +
                extension + "\"}";
    }
    Content("assetbundle_mapping",
            {{"data_assetbundle_mapping.asset.json", R"({"kind": "asset", "type": "AssetBundleMapping", "fields": {
               "keyList": [)" + keys + R"(], "valueList": [)" + values + "]}}"}});
  }

  // Makes the scripted downloader serve a bundle from its folder.
  void Serve(const std::string& bundle) { downloader->bundles[bundle] = platform::AssetBundle::FromFolder(engine(), Folder(bundle)); }
  void SetUpAndServeAll() {
    // The scripted downloader only records the crc as text and does not compare it with the
    // bundle.
    bundles->Setup<ScriptedDownloader>("https://cdn.example/bundles", 77);
    // The manager owns the downloader that Setup made; this is a borrowed pointer. It has to be
    // fetched before Serve, which writes into it.
    downloader = dynamic_cast<ScriptedDownloader*>(bundles->downloader());
    for (const char* bundle : {kPlatform, "assetbundle_mapping", "notes", "ui", "atlas", "fonts"}) Serve(bundle);
    // Ready needs the manifest and the mapping. The content bundles are just made available here
    // and are downloaded when a load asks for them.
    ASSERT_TRUE(Frames([&] { return bundles->Ready(); }));
  }
  // The condition is checked before each frame, so nothing runs if it already holds, and it is
  // asked again for the result. It must therefore bear being called repeatedly, also after it has
  // come true. A condition that stays false simply runs the given number of frames.
  bool Frames(const std::function<bool()>& done, int limit = 30) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }

  AssetBundleManager* bundles = nullptr;
  ScriptedDownloader* downloader = nullptr;
  Reports reports;
};

TEST_F(AssetBundleManagerTest, SetUpOnceItLoadsTheManifestAndThenTheMappingAndIsReady) {
  EXPECT_FALSE(bundles->enabled()) << "no per-frame work before setup";
  EXPECT_THROW_KIND_MSG(bundles->ContainsAsset("welcome"), InvalidOperationException,
                        "AssetBundleManager is not yet ready");
  AssetBundleMapping::Value value;
  EXPECT_THROW_KIND_MSG(bundles->TryGetAssetBundleMappingValue("welcome", value), InvalidOperationException,
                        "Cannot get an asset name before the asset mapping data has been loaded. Check 'Ready' before "
                        "loading assets.");
  EXPECT_THROW(bundles->Setup("http://cdn.example/bundles", 1), ArgumentException) << "bundles come over https only";
  // The address ends in a slash here; the expected downloads below show that it is not doubled
  // when the bundle name is added.
  bundles->Setup<ScriptedDownloader>("https://cdn.example/bundles/", 77);
  EXPECT_THROW_KIND_MSG(bundles->Setup<ScriptedDownloader>("https://cdn.example/bundles", 77),
                        InvalidOperationException, "Asset Bundle Manager has already been set up");
  EXPECT_TRUE(bundles->enabled());
  downloader = dynamic_cast<ScriptedDownloader*>(bundles->downloader());
  ASSERT_NE(downloader, nullptr);
  EXPECT_EQ(bundles->ManifestAssetBundleName(), kPlatform);
  Frame();
  // The mapping is not asked for yet. The manifest comes first and alone, with the crc that was
  // passed to Setup.
  EXPECT_THAT(downloader->started, ElementsAre("https://cdn.example/bundles/Android crc 77"));
  Serve(kPlatform);
  ASSERT_TRUE(Frames([&] { return downloader->started.size() == 2; }));
  // The mapping is not listed in the fixture's manifest, but it is still asked for by hash and not
  // by crc.
  EXPECT_EQ(downloader->started[1], "https://cdn.example/bundles/assetbundle_mapping hash 00000000000000000000000000000000");
  EXPECT_FALSE(bundles->Ready()) << "the mapping is still missing";
  Serve("assetbundle_mapping");
  ASSERT_TRUE(Frames([&] { return bundles->Ready(); }));
  EXPECT_TRUE(bundles->ContainsAsset("welcome"));
  EXPECT_FALSE(bundles->ContainsAsset("unknown"));
  // The bundle itself comes first, then its dependencies. fonts is needed by both ui and atlas but
  // is named once.
  EXPECT_THAT(bundles->GetAssetBundleDependencies("button"), ElementsAre("ui", "fonts", "atlas"));
  EXPECT_THAT(bundles->GetAssetBundleDependencies("AssetBundleManifest"), ElementsAre(kPlatform));
  EXPECT_THROW_KIND_MSG(bundles->GetAssetBundleDependencies("unknown"), InvalidOperationException,
                        "Invalid call to GetAssetBundleDependencies: Asset: unknown: not found");
  std::string extension;
  EXPECT_TRUE(bundles->TryGetAssetExtension("rules", extension));
  EXPECT_EQ(extension, "json");
  // The manifest has a bundle to depend on but no entry in the mapping, so there is no extension
  // to give.
  EXPECT_FALSE(bundles->TryGetAssetExtension("AssetBundleManifest", extension));
}

TEST_F(AssetBundleManagerTest, LoadsOfOneNameShareARequestAndDeliverInTheOrderOfTheCalls) {
  SetUpAndServeAll();
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("first"));
  auto second = bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("second"));
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("third"));
  // Three calls, one request: the callers are entries in it, each with its own operation.
  EXPECT_EQ(bundles->PendingRequestCount(), 1u);
  // Takes out one entry and reports to it at once; the request goes on for the other two, which
  // keep their order.
  EXPECT_TRUE(second->Cancel());
  EXPECT_FALSE(second->Cancel());
  EXPECT_THAT(reports.lines, ElementsAre("second.cancel"));
  ASSERT_TRUE(Frames([&] { return reports.lines.size() == 3; }));
  EXPECT_THAT(reports.lines, ElementsAre("second.cancel", "first:hello", "third:hello"));
  EXPECT_EQ(bundles->PendingRequestCount(), 0u);
  bundles->LoadAsset<TextAsset>("rules", reports.Of<TextAsset>("rules"));
  ASSERT_TRUE(Frames([&] { return reports.lines.size() == 4; }));
  EXPECT_EQ(reports.lines.back(), "rules:{\"rules\": 1}") << "named with the mapping's extension";
}

TEST_F(AssetBundleManagerTest, ABundleIsDeliveredOnlyWithItsWholeDependencyTree) {
  SetUpAndServeAll();
  // Leaves the atlas download pending, so ui can arrive while something it depends on is missing.
  downloader->bundles.erase("atlas");
  Bundle fonts;
  // fonts is loaded beforehand, and the record of starts is then cleared, so a second download of
  // it would show up in the list below.
  ASSERT_TRUE(Frames([&] { return bundles->TryGetAssetBundle("fonts", fonts); }));
  downloader->started.clear();
  Bundle ui;
  EXPECT_FALSE(bundles->TryGetAssetBundle("ui", ui));
  EXPECT_EQ(ui, nullptr);
  EXPECT_THAT(downloader->started, ElementsAre("https://cdn.example/bundles/atlas hash 00000000000000000000000000000003",
                                               "https://cdn.example/bundles/ui hash 00000000000000000000000000000002"))
      << "one call starts every missing download, the loaded dependency is not fetched again";
  EXPECT_TRUE(bundles->IsAssetBundleDownloading("ui"));
  EXPECT_THROW_KIND_MSG(bundles->DownloadAssetBundle("ui"), InvalidOperationException,
                        "Asset bundle: ui: is already being downloaded");
  // ui is served and arrives in this frame. It is still held back, because handing it out without
  // atlas would give objects with missing references.
  Frame();
  EXPECT_FALSE(bundles->TryGetAssetBundle("ui", ui)) << "atlas is still missing";
  EXPECT_EQ(ui, nullptr);
  Serve("atlas");
  ASSERT_TRUE(Frames([&] { return bundles->TryGetAssetBundle("ui", ui); }));
  EXPECT_NE(ui, nullptr);
}

TEST_F(AssetBundleManagerTest, TheDeliveredObjectIsConvertedToTheRequestedType) {
  SetUpAndServeAll();
  bundles->LoadAsset<DirectoryDuplicator>("button", reports.Of<DirectoryDuplicator>("component"));
  bundles->LoadAsset<platform::SceneObject>("button", reports.Of<platform::SceneObject>("object"));
  // The prefab has no FileManager, so the bundle and the object are found and only the conversion
  // fails.
  bundles->LoadAsset<FileManager>("button", reports.Of<FileManager>("missing"));
  bundles->LoadAsset<AssetBundleMapping>("welcome", reports.Of<AssetBundleMapping>("wrong"));
  // ghost fails after its bundle has loaded, unmapped because no bundle is known for it. Both
  // reach the caller as the request's own error.
  bundles->LoadAsset<TextAsset>("ghost", reports.Of<TextAsset>("ghost"));
  bundles->LoadAsset<TextAsset>("unmapped", reports.Of<TextAsset>("unmapped"));
  // The order is left open below because the button requests need ui with two dependencies, while
  // the welcome requests need notes alone.
  ASSERT_TRUE(Frames([&] { return reports.lines.size() == 6; }));
  EXPECT_THAT(reports.lines,
              ::testing::UnorderedElementsAre(
                  "component:DirectoryDuplicator", "object:SceneObject",
                  "missing.failed(Cannot find component of type: FileManager: on SceneObject)",
                  "wrong.failed(Cannot convert requested object type: Requested type: AssetBundleMapping: Recieved "
                  "type: TextAsset)",
                  "ghost.failed(request)", "unmapped.failed(request)"));
}

TEST_F(AssetBundleManagerTest, ALoadFromInsideItsOwnCallbackFailsEveryEntryOfThatRequest) {
  SetUpAndServeAll();
  // The inner load throws inside this callback. The exception ends this entry's delivery and comes
  // back to the same operation through its exception action.
  auto reentering = std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>([&](const AssetRef<TextAsset>&) {
    reports.lines.push_back("outer");
    bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("inner"));
  });
  reentering->exceptionAction += [&](std::exception_ptr exception) {
    reports.lines.push_back("outer.exception(" + MessageOf(exception) + ")");
  };
  bundles->LoadAsset<TextAsset>("welcome", reentering);
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("other"));
  ASSERT_TRUE(Frames([&] { return reports.lines.size() == 3; }));
  const std::string message = "It's not possible to load an asset during its own operation actions";
  // other never called anything from a callback, but it shares the request and gets the exception
  // in place of its text. inner was refused before it became an entry, so it has no line.
  EXPECT_THAT(reports.lines, ElementsAre("outer", "outer.exception(" + message + ")", "other.exception(" + message + ")"));
}

TEST_F(AssetBundleManagerTest, AFailingDownloadWithoutAHandlerIsStartedAgainInTheSameFrame) {
  SetUpAndServeAll();
  downloader->bundles.erase("notes");
  // Erasing the bundle alone would only leave the download pending; the name has to be listed as
  // failing for an error to be reported.
  downloader->failing.insert("notes");
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("welcome"));
  Frame();  // the request asks for the bundle
  downloader->started.clear();
  Frame();  // the download fails, and the same frame's update asks again
  // The count starts again at zero after the clear, so this is the restart alone. The next frame
  // fails and restarts once more, which makes two.
  EXPECT_THAT(downloader->started, ElementsAre("https://cdn.example/bundles/notes hash 00000000000000000000000000000001"));
  Frame();
  EXPECT_EQ(downloader->started.size(), 2u) << "for as long as a request needs the bundle";
  EXPECT_THAT(reports.lines, IsEmpty());
  downloader->failing.clear();
  Serve("notes");
  ASSERT_TRUE(Frames([&] { return !reports.lines.empty(); }));
  EXPECT_THAT(reports.lines, ElementsAre("welcome:hello"));
}

TEST_F(AssetBundleManagerTest, WithAnErrorHandlerAFailedDownloadWaitsForTheRecoveryAction) {
  SetUpAndServeAll();
  auto handler = std::make_shared<RecordingErrorHandler>();
  bundles->SetDownloadErrorHandler(handler);
  // A handler in place has to be removed with null before another can be set; replacing it
  // directly is refused.
  EXPECT_THROW_KIND_MSG(bundles->SetDownloadErrorHandler(std::make_shared<RecordingErrorHandler>()),
                        InvalidOperationException, "Download error handler has already been set");
  int notified = 0;
  bundles->Listen<NotificationDownloadOfAssetBundlesFailed>(
      bundles, [&](const NotificationDownloadOfAssetBundlesFailed&) { ++notified; });
  downloader->bundles.erase("notes");
  downloader->failing.insert("notes");
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("welcome"));
  // The first frame lets the request ask for notes, the second makes the download fail.
  Frame(), Frame();
  EXPECT_THAT(handler->messages, ElementsAre("Download of asset bundle failed: notes"));
  EXPECT_EQ(notified, 1);
  downloader->started.clear();
  Frame(), Frame();
  EXPECT_THAT(downloader->started, IsEmpty()) << "held off until the handler recovers";
  // Waiting for recovery still counts as downloading, so the bundle is not asked for again in the
  // meantime.
  EXPECT_TRUE(bundles->IsAssetBundleDownloading("notes"));
  downloader->failing.clear();
  // The bundle is made available before the recovery action runs, so the retry succeeds and the
  // handler is not called a second time.
  Serve("notes");
  handler->recover();
  ASSERT_TRUE(Frames([&] { return !reports.lines.empty(); }));
  EXPECT_THAT(reports.lines, ElementsAre("welcome:hello"));
  bundles->SetDownloadErrorHandler(nullptr);
  // Removing a handler that is already gone is allowed and does nothing.
  bundles->SetDownloadErrorHandler(nullptr);
  // The listener holds the local counter by reference, so it has to go before the test ends.
  bundles->StopListener(bundles);
}

TEST_F(AssetBundleManagerTest, ShuttingDownCancelsTheLoadsAndTheDownloadsAndKeepsWhatWasLoaded) {
  SetUpAndServeAll();
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("welcome"));
  ASSERT_TRUE(Frames([&] { return !reports.lines.empty(); }));
  AssetRef<TextAsset> kept;
  // Loads the same name again, this time from a bundle that is already open, and keeps the object
  // beyond the callback.
  bundles->LoadAsset<TextAsset>("welcome", std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>(
                                               [&](const AssetRef<TextAsset>& text) { kept = text; }));
  ASSERT_TRUE(Frames([&] { return static_cast<bool>(kept); }));
  // Without ui the next load stays pending, so there is a download in progress when the manager
  // shuts down.
  downloader->bundles.erase("ui");
  bundles->LoadAsset<DirectoryDuplicator>("button", reports.Of<DirectoryDuplicator>("button"));
  Frame();
  EXPECT_TRUE(bundles->IsAssetBundleDownloading("ui"));
  initialiser.RunCycle();  // not acquired again
  // The finished load is not reported again; the open one gets its cancel during the cycle, with
  // no further frame.
  EXPECT_THAT(reports.lines, ElementsAre("welcome:hello", "button.cancel"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text(), "hello") << "objects loaded from an unloaded bundle stay";
}

TEST_F(AssetBundleManagerTest, ABundleNameFromTheManifestNeverLeadsElsewhere) {
  // Replaces the fixture's manifest before setup, so that notes depends on a name that would climb
  // out of the bundle folder.
  Manifest({{"notes", {"../../secrets"}}});
  SetUpAndServeAll();
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("welcome"));
  ASSERT_TRUE(Frames([&] { return !reports.lines.empty(); }));
  // The name is refused when the dependency is looked up, and the caller hears of it through its
  // own operation.
  EXPECT_THAT(reports.lines, ElementsAre("welcome.exception(Not a single path component: '../../secrets')"));
  for (const std::string& started : downloader->started) EXPECT_EQ(started.find(".."), std::string::npos) << started;
}

TEST_F(AssetBundleManagerTest, TheMappingIsRebuiltFromItsListsAndRefusesBrokenOnes) {
  AssetBundleMapping mapping;
  mapping.keyList = {"a", "b"};
  mapping.valueList = {AssetBundleMapping::Value("one", ""), AssetBundleMapping::Value("two", "png")};
  mapping.OnAfterLoad();
  EXPECT_EQ(mapping.assetBundleMapping.at("b").extension, "png");
  // Only the key list is emptied; saving must fill it again from the map that OnAfterLoad built.
  mapping.keyList.clear();
  mapping.OnBeforeSave();
  EXPECT_THAT(mapping.keyList, ElementsAre("a", "b"));
  // One key now stands against the two values restored by the save, so the length check fails.
  mapping.keyList = {"a"};
  EXPECT_THROW_KIND_MSG(mapping.OnAfterLoad(), InvalidOperationException, "Key and value lists do not match length");
  // Two keys for two values pass the length check, which is what lets the duplicate be found.
  mapping.keyList = {"a", "a"};
  EXPECT_THROW(mapping.OnAfterLoad(), DuplicateKeyException);
}

// A packed bundle per file on the loopback server's https variant, fetched
// by the engine's own downloader through the bundle cache.
TEST_F(AssetBundleManagerTest, TheDefaultDownloaderFetchesEveryBundleOverHttps) {
  platform::testing::LoopbackServer server(platform::testing::LoopbackServer::Scheme::Https);
  // welcome needs only notes, which depends on nothing, so these three routes are enough.
  for (const char* bundle : {kPlatform, "assetbundle_mapping", "notes"}) {
    server.Route(std::string("/bundles/") + bundle,
                 platform::testing::LoopbackRoute::Body(platform::AssetBundle::Pack(Folder(bundle))));
  }
  server.Start();
  // The server's certificate has to be accepted before Setup starts the first request.
  platform::WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  // A cache folder inside the scratch directory keeps bundles from earlier runs out of the hit
  // count below.
  platform::AssetBundleCache::Of(engine()).SetFolder(scratch.path() / "bundle-cache");
  // The crc is taken over the manifest folder packed in the same way as for its route above.
  bundles->Setup(server.Url("/bundles"), platform::Crc32(platform::AssetBundle::Pack(Folder(kPlatform))));
  // Stepped until done rather than for a fixed number of frames, because an answer over a real
  // connection has no set arrival time.
  ASSERT_TRUE(platform::testing::StepUntil(engine(), [&] { return bundles->Ready(); }));
  bundles->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("welcome"));
  ASSERT_TRUE(platform::testing::StepUntil(engine(), [&] { return !reports.lines.empty(); }));
  EXPECT_THAT(reports.lines, ElementsAre("welcome:hello"));
  EXPECT_EQ(server.Hits("/bundles/notes"), 1);
  // The cached copy is filed under the hash from the manifest, where notes is the first entry.
  EXPECT_THAT(platform::AssetBundleCache::Of(engine()).CachedVersions("notes"),
              ElementsAre("00000000000000000000000000000001"));
}

// The asset manager hands a mapped name to the bundle manager, every other
// name to the resource store.
class BundleAssetLoaderTest : public AssetBundleManagerTest {
 protected:
  // Runs a second cycle after the one in the base constructor, so bundles is set again from this
  // cycle, together with the asset manager that uses it.
  BundleAssetLoaderTest() {
    Files().Add("local/note.txt", "from resources");
    Cycle([&](TestInitialiser& acquiring) {
      acquiring.Acquire<SceneManager>();
      bundles = &acquiring.Acquire<AssetBundleManager>();
      assets = &acquiring.Acquire<AssetManager>();
    });
  }
  AssetManager* assets = nullptr;
};

TEST_F(BundleAssetLoaderTest, MappedNamesLoadFromBundlesOnceTheBundleManagerIsReady) {
  EXPECT_EQ(assets->assetBundleManager(), bundles);
  // Answers false where the bundle manager's own ContainsAsset would throw, so the asset manager
  // can be asked at any time.
  EXPECT_FALSE(assets->IsAssetBundleAsset("welcome")) << "not ready yet";
  SetUpAndServeAll();
  EXPECT_TRUE(assets->IsAssetBundleAsset("welcome"));
  EXPECT_FALSE(assets->IsAssetBundleAsset("local/note"));
  assets->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("bundle"));
  assets->LoadAsset<TextAsset>("local/note", reports.Of<TextAsset>("resource"));
  ASSERT_TRUE(Frames([&] { return reports.lines.size() == 2; }));
  // The two sources may take a different number of frames, so the order is left open.
  EXPECT_THAT(reports.lines, ::testing::UnorderedElementsAre("bundle:hello", "resource:from resources"));
  EXPECT_EQ(assets->OpenLoaderCount(), 0) << "both loaders finalised";
}

TEST_F(BundleAssetLoaderTest, ABundleLoaderCancelsItsBundleRequestAndLoadsNoScenes) {
  SetUpAndServeAll();
  auto handle = assets->LoadAsset<TextAsset>("welcome", reports.Of<TextAsset>("bundle"));
  EXPECT_TRUE(handle->Cancel()) << "what cancelling the bundle request answered";
  EXPECT_THAT(reports.lines, ElementsAre("bundle.cancel"));
  EXPECT_FALSE(handle->Cancel());
  // Five more frames with a condition that never holds, to show that the cancelled request
  // delivers nothing later.
  Frames([] { return false; }, 5);
  EXPECT_THAT(reports.lines, ElementsAre("bundle.cancel"));
  auto scene = std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>();
  // The name is mapped, so the scene load is sent to the bundle loader, which refuses scenes with
  // an exception instead of reporting to the operation.
  EXPECT_THROW_KIND_MSG(assets->LoadAssetScene("welcome", scene), NotImplementedException,
                        "Asset bundle loading is not yet implemented");
}

}  // namespace
}  // namespace tv::framework::testing
