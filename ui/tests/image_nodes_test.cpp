// The image and media nodes: holders, sprites loaded by name, images fetched
// from addresses through the download cache against a real server on
// 127.0.0.1 (one download per address, a second address mid-download, the
// cache written then read, two nodes waiting their turn, stopped and failed
// downloads letting go of the cache file), allowed addresses, and colours by
// language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/cache/cache_manager.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/localisation/locale.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "framework/startup/framework_startup_initialiser.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/net/web_request.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/loopback_server.hpp"
#include "platform/testing/test_environment.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/tests/ui_manager_fixture.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_image_reference.hpp"
#include "ui/nodes/ui_data_storage_node_image_url.hpp"
#include "ui/nodes/ui_data_storage_node_localised_colour_value.hpp"

namespace tv::ui::testing {

// Boots a small scene whose initialiser acquires the save, file, cache and UI managers, then
// drives the image nodes against them. A test that needs the managers makes its nodes with Node,
// calls Initialise to tie the asset to the UI manager, assigns addresses or names, and then steps
// the engine, since downloads and loads finish in later frames. Results are read from the node's
// own fields, the server's hit counts, the number of paths the cache manager holds and the files
// on disk. The fixture is built anew for every test, so none of these carry over.
class ImageNodesTestInitialiser final : public framework::SceneInitialiser {
  TV_REFLECTABLE(ImageNodesTestInitialiser);

 public:
  framework::SaveGameManager& saveGameManager() const override { return *saveGameManager_; }

 protected:
  void OnInitialise() override {
    framework::SceneInitialiser::OnInitialise();
    // This reference is kept because saveGameManager() dereferences it, so that accessor is valid
    // only after this method has run. The UI and cache managers are looked up through ManagerRoot
    // instead.
    saveGameManager_ = AcquireManager<framework::StartupSaveGameManager>();
    AcquireManager<framework::FileManager>();
    AcquireManager<framework::CacheManager>();
    AcquireManager<TestUiManager>();
  }

 private:
  framework::ManagerRef<framework::StartupSaveGameManager> saveGameManager_;
};
TV_TYPE(ImageNodesTestInitialiser, framework::SceneInitialiser, "Tarvolin.Tests")
TV_TYPE_END

namespace {

using namespace std::chrono_literals;
using framework::CacheManager;
using platform::testing::LoopbackRoute;
using platform::testing::LoopbackServer;
using ::testing::HasSubstr;

// A PNG w pixels wide and one high: the width tells the images apart.
std::string Png(int width) {
  // Four bytes a pixel, all 255, give an opaque white row: a width of 3 fills 12 bytes. The
  // encoded bytes go into a string so that they can serve as a response body or as file contents.
  platform::CapturedImage image;
  image.width = width;
  image.height = 1;
  image.rgba.assign(std::size_t(width) * 4, 255);
  platform::Bytes png = platform::EncodePng(image);
  return std::string(png.begin(), png.end());
}

class ImageNodesTest : public platform::testing::EngineFixture {
 protected:
  // The config is filled in before Restart so that the engine comes up with folders under scratch.
  // The persistent folder matters beyond tidiness: it is the one place from which a file address
  // is accepted.
  ImageNodesTest() : scratch(platform::testing::FreshTestFolder("tv_ui_image")) {
    platform::TypeRegistry::Instance().Add<TestUiManager>();
    platform::TypeRegistry::Instance().Add<ImageNodesTestInitialiser>();
    Config().dataDir = scratch / "prefs";
    Config().device.persistent_data_path = (scratch / "persistent").string();
    Restart();
    // Three seconds is longer than the slowest delayed answer here, 400 ms, yet well inside the
    // ten seconds that Until waits, so a stalled download ends by its own timeout first.
    Override(UiDataStorageNodeImageUrl::DownloadTimeout, std::chrono::milliseconds(3000));
    Files().Add("scenes/Start.scene.json", R"({ "kind": "scene", "name": "Start", "objects": [
        { "id": 1, "name": "Start Root", "transform": {} } ] })");
    Boot("Start");
    platform::SceneObject* object =
        platform::SceneObject::CreateIn(engine().GetScenes().ActiveScene(), "Initialiser");
    object->AddComponent<ImageNodesTestInitialiser>();
    // The initialiser gets a frame to run in before a test asks ManagerRoot for a manager; ui()
    // and cache() dereference what they find without checking it.
    Step();
    asset = UiDataStorageAsset::Create();
  }
  // The asset is shut down while the engine still exists, because its nodes may hold running
  // downloads and cache files. The asset can be empty here, as one test drops it early. The folder
  // goes last, and the error code form of remove_all keeps a failed removal from throwing out of a
  // destructor.
  ~ImageNodesTest() override {
    if (asset) asset->Shutdown();
    DestroyEngine();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  // The lookup names the concrete type that the initialiser acquired, then hands it back as the
  // base class that the nodes work with.
  UiManager& ui() const { return framework::ManagerRoot::Find()->GetManager<TestUiManager>(); }
  CacheManager& cache() const { return framework::ManagerRoot::Find()->GetManager<CacheManager>(); }

  // Makes a node whose identifier and name are both the given id and files it in the asset. The
  // local handle ends on return, so the reference handed back relies on the asset keeping the node
  // and must not be used once the asset is dropped.
  template <class T>
  T& Node(const std::string& id) {
    auto node = platform::DataObject::CreateInstance<T>();
    node->identifier = id;
    node->set_name(id);
    asset->FileNode(node);
    return *node;
  }
  // Files the nodes made so far into the asset and initialises it with the UI manager.
  void Initialise() { asset->Initialise(&ui()); }

  // Steps the engine until the condition holds and returns whether it did within ten seconds.
  // Callers assert the result, or a download that never finishes would only show up as a confusing
  // later failure.
  bool Until(const std::function<bool()>& done) { return platform::testing::StepUntil(engine(), done, 10s); }
  // Zero stands for both an unassigned texture and a null one, so the images served in these tests
  // are at least two pixels wide.
  static int Width(const UiDataStorageNodeRawImage& node) {
    return node.texture.Assigned() && node.texture.Value() ? node.texture.Value()->width() : 0;
  }
  // The path comes from the cache manager itself, so the checks for a file on disk do not depend
  // on how it turns addresses into names.
  std::filesystem::path CacheFile(const std::string& folder, const std::string& url) const {
    return CacheManager::GetPath(folder, url).pathString();
  }

  std::filesystem::path scratch;
  platform::AssetRef<UiDataStorageAsset> asset;
};

TEST_F(ImageNodesTest, TheSameAddressTwiceDownloadsOnce) {
  LoopbackServer server;
  // The delay keeps the first download running while the second call with the same address
  // arrives; an instant answer could not show that the repeat joined it.
  server.Route("/a.png", LoopbackRoute::Body(Png(3)).Delay(50ms));
  server.Start();
  auto& node = Node<UiDataStorageNodeImageUrl>("promo");
  Initialise();
  node.Url(server.Url("/a.png"));
  node.Url(server.Url("/a.png"));
  EXPECT_TRUE(node.IsDownloading());
  ASSERT_TRUE(Until([&] { return Width(node) == 3; }));
  EXPECT_FALSE(node.IsDownloading());
  // The third call comes after the image has arrived and must not fetch it again. Three steps give
  // a wrongly started request the chance to reach the server before the hits are counted.
  node.Url(server.Url("/a.png"));
  Step(3);
  EXPECT_EQ(server.Hits("/a.png"), 1);
  EXPECT_EQ(node.lastError, "");
}

TEST_F(ImageNodesTest, ASecondAddressMidDownloadStopsTheFirst) {
  LoopbackServer server;
  // The two images differ in width, 5 against 2, so a late answer from the slow address would be
  // visible as a changed texture.
  server.Route("/slow.png", LoopbackRoute::Body(Png(5)).Delay(400ms));
  server.Route("/b.png", LoopbackRoute::Body(Png(2)));
  server.Start();
  auto& node = Node<UiDataStorageNodeImageUrl>("promo");
  Initialise();
  node.Url(server.Url("/slow.png"));
  // One frame lets the first request get under way, so that the next call interrupts a transfer
  // instead of replacing one that was never begun.
  Step();
  node.Url(server.Url("/b.png"));
  ASSERT_TRUE(Until([&] { return Width(node) == 2; }));
  // Long enough for the first answer to have come, had it not been aborted.
  const auto until = std::chrono::steady_clock::now() + 600ms;
  // The result is ignored because this is a wait, not a check: the condition looks only at the
  // clock, and the engine keeps stepping so that a late answer would be delivered. The 600 ms
  // outlast the slow route's 400 ms.
  Until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(Width(node), 2);
  EXPECT_FALSE(node.IsDownloading());
}

TEST_F(ImageNodesTest, TheCacheIsWrittenOnceAndThenReadInsteadOfTheNetwork) {
  LoopbackServer server;
  server.Route("/a.png", LoopbackRoute::Body(Png(4)));
  server.Start();
  const std::string url = server.Url("/a.png");
  auto& first = Node<UiDataStorageNodeImageUrl>("first");
  auto& later = Node<UiDataStorageNodeImageUrl>("later");
  // Both nodes name the same folder, and the folder and address together give the path, so the
  // second node looks for the very file that the first one wrote.
  first.cacheFolder.SetValue(std::string("Images"));
  later.cacheFolder.SetValue(std::string("Images"));
  Initialise();
  first.Url(url);
  // The image and the release of the file are awaited together. Looking at the disk as soon as the
  // texture appeared would make the test depend on which of the two comes first.
  ASSERT_TRUE(Until([&] { return Width(first) == 4 && cache().HeldPathCount() == 0; }));
  EXPECT_TRUE(std::filesystem::exists(CacheFile("Images", url)));
  later.Url(url);
  ASSERT_TRUE(Until([&] { return Width(later) == 4 && cache().HeldPathCount() == 0; }));
  EXPECT_EQ(server.Hits("/a.png"), 1);  // the second display read the file
}

TEST_F(ImageNodesTest, TwoNodesOnOneAddressWaitTheirTurnAndTheSecondReadsTheFile) {
  LoopbackServer server;
  server.Route("/a.png", LoopbackRoute::Body(Png(6)).Delay(100ms));
  server.Start();
  const std::string url = server.Url("/a.png");
  auto& one = Node<UiDataStorageNodeImageUrl>("one");
  auto& two = Node<UiDataStorageNodeImageUrl>("two");
  one.cacheFolder.SetValue(std::string("Images"));
  two.cacheFolder.SetValue(std::string("Images"));
  Initialise();
  // No frame passes between these calls and the checks below, so the queueing has to happen within
  // Url itself: the first call takes the path and the second is left with a pending handle and no
  // download.
  one.Url(url);
  two.Url(url);
  EXPECT_FALSE(one.handle);  // the file was free
  EXPECT_TRUE(two.handle);   // waits behind the first
  EXPECT_FALSE(two.IsDownloading());
  // The second node can go on only when the first lets go of the path, so this one wait covers the
  // download, the hand-over and the read from disk. A single hit then proves that the second image
  // came from the file.
  ASSERT_TRUE(Until([&] { return Width(one) == 6 && Width(two) == 6 && cache().HeldPathCount() == 0; }));
  EXPECT_FALSE(two.handle);
  EXPECT_EQ(server.Hits("/a.png"), 1);
}

TEST_F(ImageNodesTest, StoppingADownloadLetsGoOfItsCacheFile) {
  LoopbackServer server;
  // This route gives no answer, so a download from it ends only when the node stops it or the
  // timeout passes. The checks below come without such a wait, which leaves stopping as the cause.
  server.Route("/hang.png", LoopbackRoute::Stall());
  server.Route("/b.png", LoopbackRoute::Body(Png(2)));
  server.Start();
  const std::string hang = server.Url("/hang.png");
  auto& one = Node<UiDataStorageNodeImageUrl>("one");
  auto& two = Node<UiDataStorageNodeImageUrl>("two");
  auto& three = Node<UiDataStorageNodeImageUrl>("three");
  for (auto* node : {&one, &two, &three}) node->cacheFolder.SetValue(std::string("Images"));
  Initialise();

  // Unset: the waiting second node gets the file and starts its own download.
  one.Url(hang);
  two.Url(hang);
  ASSERT_TRUE(two.handle);
  // The hand-over is immediate: without a step in between, the first node is unset and the second
  // has lost its handle and is downloading. The held count stays at 1 because the path changed
  // owner and was not freed for good.
  one.Unset();
  EXPECT_FALSE(one.IsDownloading());
  EXPECT_FALSE(one.imageUrl.Assigned());
  EXPECT_FALSE(two.handle);
  EXPECT_TRUE(two.IsDownloading());
  EXPECT_EQ(cache().HeldPathCount(), 1u);

  // A new address: the hanging download's file is let go of.
  two.Url(server.Url("/b.png"));
  ASSERT_TRUE(Until([&] { return Width(two) == 2 && cache().HeldPathCount() == 0; }));

  // Shutdown of the tree.
  three.Url(hang);
  EXPECT_EQ(cache().HeldPathCount(), 1u);
  asset->Shutdown();
  EXPECT_FALSE(three.IsDownloading());
  EXPECT_EQ(cache().HeldPathCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(CacheFile("Images", hang)));
  // The asset has already been shut down, so it is dropped here and the fixture's destructor skips
  // its own shutdown. The three node references are dead from this point.
  asset = {};
}

TEST_F(ImageNodesTest, AFailedTransferWritesNoFileAssignsNoImageAndLetsGo) {
  LoopbackServer server;
  const std::string png = Png(3);
  // The body is a valid image, so the status alone must cause the refusal. The next two routes
  // cover the opposite cases: a good status with half of the bytes, and a complete answer that
  // does not decode as an image.
  server.Route("/broken.png", LoopbackRoute::Status(500, png));
  server.Route("/cut.png", LoopbackRoute::Body(png).TruncateAfter(png.size() / 2));
  server.Route("/page.png", LoopbackRoute::Body("<html>moved</html>"));
  server.Route("/hang.png", LoopbackRoute::Stall());
  server.Start();
  // The stalled route ends only by this timeout, so it is shortened from three seconds to 300 ms.
  // The missing path has no route at all.
  Override(UiDataStorageNodeImageUrl::DownloadTimeout, std::chrono::milliseconds(300));
  auto& node = Node<UiDataStorageNodeImageUrl>("promo");
  node.cacheFolder.SetValue(std::string("Images"));
  Initialise();
  // One node takes all five addresses in turn, which also shows that a failure does not stop it
  // from trying the next.
  for (const char* path : {"/broken.png", "/cut.png", "/page.png", "/hang.png", "/missing.png"}) {
    const std::string url = server.Url(path);
    node.Url(url);
    // The wait is for the end of the download, since no texture will come to wait for.
    ASSERT_TRUE(Until([&] { return !node.IsDownloading(); })) << path;
    EXPECT_FALSE(node.texture.Assigned()) << path;
    EXPECT_NE(node.lastError, "") << path;
    EXPECT_EQ(cache().HeldPathCount(), 0u) << path;
    EXPECT_FALSE(std::filesystem::exists(CacheFile("Images", url))) << path;
  }
}

TEST_F(ImageNodesTest, HttpsIsVerifiedAgainstTrustedCertificatesOnly) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.Route("/a.png", LoopbackRoute::Body(Png(7)));
  server.Start();
  auto& node = Node<UiDataStorageNodeImageUrl>("promo");
  Initialise();
  node.Url(server.Url("/a.png"));
  ASSERT_TRUE(Until([&] { return !node.IsDownloading(); }));
  EXPECT_FALSE(node.texture.Assigned());  // a self-signed certificate nobody trusts
  EXPECT_THAT(node.lastError, HasSubstr("ConnectionError"));
  // The server's own certificate is now trusted, so the same server that was refused a moment ago
  // must be accepted; nothing else about it changes.
  platform::WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  // The query makes this a different address from the one that just failed, so the result does not
  // hang on how a node treats a repeated address. The route still answers it.
  node.Url(server.Url("/a.png?again"));
  ASSERT_TRUE(Until([&] { return Width(node) == 7; }));
}

TEST_F(ImageNodesTest, OnlyWebAddressesAndFilesInThePersistentFolderAreRead) {
  auto& node = Node<UiDataStorageNodeImageUrl>("promo");
  Initialise();
  const std::string persistent = (scratch / "persistent").string();
  std::filesystem::create_directories(scratch / "persistent" / "Data");
  std::filesystem::create_directories(scratch / "elsewhere");
  {
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before a node reads them. The outside file is a real image, which leaves its location as the
    // reason for its refusal.
    std::ofstream(scratch / "persistent" / "Data" / "inside.png", std::ios::binary) << Png(9);
    std::ofstream(scratch / "elsewhere" / "outside.png", std::ios::binary) << Png(9);
  }
  // The fourth address begins with the persistent folder's path but climbs out of it, so comparing
  // the start of the text would not be enough. The fifth names the folder itself, which is no file
  // inside it.
  const std::string refused[] = {
      "ftp://127.0.0.1/a.png",
      "file:///etc/passwd",
      "file://" + (scratch / "elsewhere" / "outside.png").string(),
      "file://" + persistent + "/../elsewhere/outside.png",
      "file://" + persistent,
      "javascript:alert(1)",
  };
  for (const std::string& address : refused) {
    // The exception comes out of the call itself, and the node must be left as it was: no address
    // assigned and no download begun.
    EXPECT_THROW(node.Url(address), ArgumentException) << address;
    EXPECT_FALSE(node.imageUrl.Assigned()) << address;
    EXPECT_FALSE(node.IsDownloading()) << address;
  }
  // Text that cannot be parsed as an address raises a different exception from one that parses but
  // is not allowed.
  EXPECT_THROW(node.Url("not an address"), FormatException);
  node.Url("file://" + persistent + "/Data/inside.png");
  ASSERT_TRUE(Until([&] { return Width(node) == 9; }));
}

TEST_F(ImageNodesTest, SpritesLoadByNameAndAFailedLoadForgetsTheName) {
  // The name leads to the sprite in two hops: the prefab carries a SpriteReference whose field
  // points at the gem sprite. The 50 pixels per unit come from the sprite's own file and identify
  // it at the end of that chain.
  Files().Add("sprites/gem.png", Png(8));
  Files().Add("sprites/gem.sprite.json", R"({ "pixelsPerUnit": 50 })");
  Files().Add("sprites/gem_reference.prefab.json", R"({ "objects": [ { "id": 1, "name": "gem_reference",
      "components": [ { "id": 2, "type": "SpriteReference", "fields": { "sprite": { "asset": "sprites/gem" } } } ] } ] })");
  auto& node = Node<UiDataStorageNodeImageReference>("gem");
  Initialise();
  node.Reference("sprites/gem_reference");
  EXPECT_TRUE(node.handle);
  ASSERT_TRUE(engine().RunUntil([&] { return node.sprite.Assigned(); }, 2.0));
  EXPECT_EQ(node.sprite.Value()->pixelsPerUnit(), 50);
  EXPECT_FALSE(node.handle);

  ExpectError("sprites/none");  // the asset manager's own report of a missing asset, if it logs one
  node.Reference("sprites/none");
  // A failed load is recognised by the node forgetting its reference. The sprite from the earlier
  // successful load must be gone too, not left on show under the wrong name.
  ASSERT_TRUE(engine().RunUntil([&] { return !node.imageReference.Assigned(); }, 2.0));
  EXPECT_FALSE(node.sprite.Assigned());
  EXPECT_FALSE(node.handle);

  // Unset while pending: nothing arrives later.
  node.Reference("sprites/gem_reference");
  node.Unset();
  EXPECT_FALSE(node.handle);
  // Five frames give a load that was not really cancelled the time to deliver its sprite.
  Step(5);
  EXPECT_FALSE(node.sprite.Assigned());
  EXPECT_FALSE(node.imageReference.Assigned());
}

TEST_F(ImageNodesTest, LocalisedColoursFollowTheLowerCaseLanguage) {
  auto& fallback = Node<UiDataStorageNodeColourValue>("fallback");
  fallback.value = platform::Color::blue;
  auto& node = Node<UiDataStorageNodeLocalisedColourValue>("title");
  node.value = platform::Color::black;
  UiDataStorageNodeLocalisedColourValue::Entry en;
  en.language = "EN";
  en.value = platform::Color::red;
  en.used = true;
  UiDataStorageNodeLocalisedColourValue::Entry fr;
  fr.language = "fr";
  fr.value = platform::Color::green;
  fr.used = true;
  node.entryList = {en, fr};
  // The node is built in code and not loaded, so the step that lower-cases the entries' languages
  // is called by hand, after the list has been filled.
  node.OnAfterLoad();

  struct Converter final : framework::ILocalisationConverter {
    std::string language;
    std::string Language() override { return language; }
    std::string LanguageCode() override { return language; }
    std::string ConvertLocalisationText(const std::string& key) override { return key; }
  } converter;
  // The converter is a local object and the manager outlives it, so the pointer is cleared again
  // at the end of the test.
  ui().SetLocalisationConverter(&converter);
  Initialise();
  struct Case {
    const char* language;
    bool withReference;
    platform::Color expected;
  };
  const Case cases[] = {
      {"en", false, platform::Color::red},  // "EN" was stored lower-cased
      {"fr", false, platform::Color::green},
      {"FR", false, platform::Color::black},  // the converter's text is matched as given
      {"de", false, platform::Color::black},
      {"de", true, platform::Color::blue},
  };
  for (const Case& c : cases) {
    converter.language = c.language;
    node.reference = c.withReference ? platform::Ref<UiDataStorageNodeColourValue>(&fallback) : nullptr;
    EXPECT_EQ(node.Value(), c.expected) << c.language;
    // Assigned holds even for "de", which has no entry. It turns false below, where the matching
    // entry exists but is not in use, although Value still falls back to the node's own black.
    EXPECT_TRUE(node.Assigned()) << c.language;
  }
  node.entryList[0].used = false;  // an unassigned entry falls back
  converter.language = "en";
  node.reference = nullptr;
  EXPECT_FALSE(node.Assigned());
  EXPECT_EQ(node.Value(), platform::Color::black);
  ui().SetLocalisationConverter(nullptr);
}

TEST_F(ImageNodesTest, MeshColourMapsAndMaterialShaderLookups) {
  auto& mesh = Node<UiDataStorageNodeMesh>("mesh");
  mesh.shaderColourList.resize(2);
  mesh.shaderColourList[0].id = "_Color";
  mesh.shaderColourList[1].id = "_Rim";
  EXPECT_EQ(mesh.ShaderColourMap().size(), 2u);
  // The map points at the colours inside the list, not at copies, so resizing the list would leave
  // the pointers dangling.
  EXPECT_EQ(mesh.ShaderColourMap().at("_Rim"), &mesh.shaderColourList[1].colour);

  auto& twice = Node<UiDataStorageNodeMesh>("twice");
  twice.shaderColourList.resize(2);
  twice.shaderColourList[0].id = "_Color";
  twice.shaderColourList[1].id = "_Color";
  // A repeated id is accepted while the list is filled and is refused only when the map is asked
  // for.
  EXPECT_THROW(twice.ShaderColourMap(), ArgumentException);

  auto& material = Node<UiDataStorageNodeMaterial>("material");
  material.floatShaderValue.resize(2);
  material.floatShaderValue[0].shaderName = "_Glow";
  material.floatShaderValue[1].shaderName = "_Glow";
  // Here a repeated name is no error: the search returns the first match. It is case sensitive,
  // and an unknown name or an empty list gives null.
  EXPECT_EQ(UiDataStorageNodeMaterial::FindShader(material.floatShaderValue, "_Glow"), &material.floatShaderValue[0]);
  EXPECT_EQ(UiDataStorageNodeMaterial::FindShader(material.floatShaderValue, "_glow"), nullptr);
  EXPECT_EQ(UiDataStorageNodeMaterial::FindShader(material.colourShaderValue, "_Glow"), nullptr);
}

}  // namespace
}  // namespace tv::ui::testing
