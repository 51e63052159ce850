// The bundle stand-in: folders and packed files, the manifest object, assets
// loaded on a later frame, unloading, and downloads through the on-disk cache
// from the loopback server's https variant and from local files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/net/asset_bundle.hpp"
#include "platform/net/register_types.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"
#include "platform/testing/loopback_server.hpp"

namespace tv::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackRoute;
using testing::LoopbackServer;

// Builds small bundle folders in a temporary directory, loads them as folders, as packed text,
// through file addresses or over https from a loopback server, and checks the assets, errors and
// cache entries that come out. Bundle sources lie under src and stored downloads under cache, both
// inside a directory that belongs to one test and is wiped before and after it. Loads and
// downloads complete on a later frame, so LoadText and Finish step the engine before a result is
// read. The https tests give the server's certificate to the engine's transport before their first
// request.
class AssetBundleTest : public testing::EngineFixture {
 protected:
  AssetBundleTest() {
    // Runs again for each test in the process, so registration has to accept being repeated.
    net::RegisterTypes(TypeRegistry::Instance());
    // The process id separates test runs going on at the same time, the test name separates tests
    // within one run.
    folder = std::filesystem::temp_directory_path() /
             ("tv_bundles_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    // Needs the folder set above. With the cache inside it, CachedVersions sees only what this
    // test stored, and the destructor removes it too.
    AssetBundleCache::Of(engine()).SetFolder(folder / "cache");
  }
  ~AssetBundleTest() override { std::filesystem::remove_all(folder); }

  // A bundle folder with a note and a sub-folder.
  std::filesystem::path MakeBundle(const std::string& name, const std::string& note = "hello") {
    const std::filesystem::path bundle = folder / "src" / name;
    // The name is spliced in unescaped, so it must be plain text: "notes" gives {"bundle":
    // "notes"}. The folder gets the same name.
    Write(bundle / "bundle.json", R"({"bundle": ")" + name + R"("})");
    Write(bundle / "Note.txt", note);
    Write(bundle / "texts" / "Deep.json", R"({"deep": true})");
    return bundle;
  }
  static void Write(const std::filesystem::path& path, const std::string& text) {
    // An ofstream creates no directories, so the parent has to exist before the file is opened.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // Write returns. Binary mode keeps the bytes as given on every platform.
    std::ofstream(path, std::ios::binary) << text;
  }

  // Steps until the request is done (real time passes for the network).
  void Finish(const std::shared_ptr<AssetBundleRequest>& request) {
    // A failed ASSERT leaves only this helper, not the calling test, so callers still check the
    // result themselves.
    ASSERT_TRUE(testing::StepUntil(engine(), [&] { return request->isDone(); }));
  }
  std::string LoadText(AssetBundle& bundle, const std::string& name) {
    auto request = bundle.LoadAssetAsync(name);
    // Loading must not complete inside the call; exactly one step is then enough to have the
    // answer.
    EXPECT_FALSE(request->isDone());
    Step();
    auto text = request->assetAs<TextAsset>();
    return text ? std::string(text->text()) : std::string("<none>");
  }

  std::filesystem::path folder;
};

TEST_F(AssetBundleTest, AFolderBundleServesItsAssetsByPathNameOrFileName) {
  auto bundle = AssetBundle::FromFolder(engine(), MakeBundle("notes"));
  EXPECT_EQ(bundle->name(), "notes");
  // Names are paths inside the bundle, in lower case and without extension: texts/Deep.json is
  // listed as texts/deep.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"note", "texts/deep"}));
  // Lookup is looser than the listed names: case does not matter, and a nested asset is also found
  // by its bare name or its file name with extension.
  EXPECT_TRUE(bundle->Contains("Note"));
  EXPECT_TRUE(bundle->Contains("deep"));
  EXPECT_TRUE(bundle->Contains("Deep.json"));
  EXPECT_FALSE(bundle->Contains("bundle")) << "the folder's manifest is not an asset";
  EXPECT_EQ(LoadText(*bundle, "note"), "hello");
  EXPECT_EQ(LoadText(*bundle, "texts/deep"), R"({"deep": true})");
  EXPECT_EQ(LoadText(*bundle, "missing"), "<none>");
}

TEST_F(AssetBundleTest, APackedBundleIsTheFolderInOneFileAndBadFilesAreRefused) {
  const std::string packed = AssetBundle::Pack(MakeBundle("notes", "packed"));
  auto bundle = AssetBundle::FromPacked(engine(), packed, "notes.bundle");
  EXPECT_EQ(bundle->name(), "notes");
  EXPECT_EQ(LoadText(*bundle, "Note"), "packed");
  // In order: no JSON at all, no bundle name, a name that climbs out of its folder, a file path
  // that does the same, and a files entry that is an array instead of an object.
  for (const char* bad : {"not json", R"({"files": {}})", R"({"bundle": "../up", "files": {}})",
                          R"({"bundle": "a", "files": {"../../x.txt": "x"}})", R"({"bundle": "a", "files": []})"}) {
    EXPECT_THROW(AssetBundle::FromPacked(engine(), bad, "bad.bundle"), InvalidDataException) << bad;
  }
  EXPECT_THROW(AssetBundle::FromFolder(engine(), folder / "nowhere"), InvalidDataException);
}

TEST_F(AssetBundleTest, TheManifestGivesHashesAndDependenciesNearestFirst) {
  const std::string hash = "0123456789abcdef0123456789abcdef";
  auto manifest = AssetBundleManifest::Parse(
      R"({"bundles": {"ui": {"hash": ")" + hash + R"(", "dependencies": ["fonts", "atlas"]},
                      "atlas": {"hash": "11111111111111111111111111111111", "dependencies": ["fonts", "ui"]},
                      "fonts": {"hash": "22222222222222222222222222222222"}}})",
      "Android", "manifest");
  // The order is that of the manifest text, not alphabetical.
  EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"ui", "atlas", "fonts"}));
  EXPECT_EQ(manifest->GetAssetBundleHash("ui").ToString(), hash);
  // An unknown bundle gives an invalid hash and does not throw.
  EXPECT_FALSE(manifest->GetAssetBundleHash("other").isValid());
  EXPECT_EQ(manifest->GetDirectDependencies("ui"), (std::vector<std::string>{"fonts", "atlas"}));
  // atlas needs fonts and ui, and ui needs fonts and atlas again. The walk lists fonts once and
  // leaves out atlas itself, so the result is fonts, ui.
  EXPECT_EQ(manifest->GetAllDependencies("atlas"), (std::vector<std::string>{"fonts", "ui"})) << "a cycle ends";
  EXPECT_THROW(AssetBundleManifest::Parse(R"({"bundles": {"a": {"hash": "xyz"}}})", "A", "m"), JsonException);
}

TEST_F(AssetBundleTest, AnUnloadedBundleLoadsNothingMoreButWhatItLoadedStays) {
  auto bundle = AssetBundle::FromFolder(engine(), MakeBundle("notes"));
  auto request = bundle->LoadAssetAsync("Note");
  // The load has to complete before Unload, since the test is about an asset already handed out.
  Step();
  AssetRef<TextAsset> note = request->assetAs<TextAsset>();
  bundle->Unload(false);
  EXPECT_TRUE(bundle->unloaded());
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), "hello");
  EXPECT_THROW_KIND_MSG(bundle->LoadAssetAsync("Note"), InvalidOperationException,
                        "The AssetBundle 'notes' has been unloaded");
  // Contains answers false after unloading, where LoadAssetAsync throws.
  EXPECT_FALSE(bundle->Contains("Note"));
}

TEST_F(AssetBundleTest, DownloadsComeOverHttpsOnceAndThenFromTheCacheByVersionHash) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.Route("/bundles/notes", LoopbackRoute::Body(AssetBundle::Pack(MakeBundle("notes", "v1"))));
  server.Start();
  WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  const Hash128 first = Hash128::Parse("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  auto download = AssetBundleRequest::Get(server.Url("/bundles/notes"), first);
  download->Send();
  Finish(download);
  ASSERT_EQ(download->error(), "");
  ASSERT_NE(download->assetBundle(), nullptr);
  EXPECT_FALSE(download->fromCache());
  EXPECT_EQ(LoadText(*download->assetBundle(), "Note"), "v1");
  EXPECT_EQ(AssetBundleCache::Of(engine()).CachedVersions("notes"), (std::vector<std::string>{first.ToString()}));

  // Same address and same hash: the answer comes from the cache, and the server's hit count below
  // stays at 1.
  auto again = AssetBundleRequest::Get(server.Url("/bundles/notes"), first);
  again->Send();
  Finish(again);
  EXPECT_TRUE(again->fromCache());
  EXPECT_EQ(server.Hits("/bundles/notes"), 1) << "the cached version is not fetched again";

  // The address stays the same while its content changes, so only the different hash makes the
  // next request go to the server.
  server.Route("/bundles/notes", LoopbackRoute::Body(AssetBundle::Pack(MakeBundle("notes", "v2"))));
  const Hash128 second = Hash128::Parse("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  auto newer = AssetBundleRequest::Get(server.Url("/bundles/notes"), second);
  newer->Send();
  Finish(newer);
  EXPECT_FALSE(newer->fromCache());
  EXPECT_EQ(LoadText(*newer->assetBundle(), "Note"), "v2");
  // Storing the second version has dropped the first, so one version of the bundle is left.
  EXPECT_EQ(AssetBundleCache::Of(engine()).CachedVersions("notes"), (std::vector<std::string>{second.ToString()}));
}

TEST_F(AssetBundleTest, ChecksumsAreVerifiedAndKeyTheCacheOfVersionZero) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  const std::string packed = AssetBundle::Pack(MakeBundle("Android"));
  server.Route("/Android", LoopbackRoute::Body(packed));
  server.Start();
  WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  // Flipping the lowest bit gives a checksum that is certain to differ from the real one.
  auto wrong = AssetBundleRequest::Get(server.Url("/Android"), 0, Crc32(packed) ^ 1u);
  wrong->Send();
  Finish(wrong);
  EXPECT_EQ(wrong->assetBundle(), nullptr);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(wrong->error().rfind("CRC Mismatch.", 0), 0u) << wrong->error();
  EXPECT_TRUE(AssetBundleCache::Of(engine()).CachedVersions("Android").empty()) << "nothing bad is cached";

  // The failed attempt must not stand in the way: the same address and version succeed once the
  // checksum is right.
  auto right = AssetBundleRequest::Get(server.Url("/Android"), 0, Crc32(packed));
  right->Send();
  Finish(right);
  ASSERT_NE(right->assetBundle(), nullptr) << right->error();
  EXPECT_EQ(AssetBundleCache::Of(engine()).CachedVersions("Android"),
            (std::vector<std::string>{AssetBundleCache::VersionKey(0, Crc32(packed))}));
}

TEST_F(AssetBundleTest, FailedDownloadsGiveAnErrorAndNoBundleAndCacheNothing) {
  LoopbackServer server(LoopbackServer::Scheme::Https);
  const std::string packed = AssetBundle::Pack(MakeBundle("notes"));
  // The connection delivers half of the packed text, so the download starts well and ends short.
  server.Route("/cut", LoopbackRoute::Body(packed).TruncateAfter(packed.size() / 2));
  server.Route("/broken", LoopbackRoute::Status(500));
  server.Route("/hang", LoopbackRoute::Stall());
  server.Route("/garbage", LoopbackRoute::Body("this is no bundle"));
  server.Start();
  WebRequest::Transport(engine()).SetTrustedCertificatesForTesting(server.CertificatePem());
  // No route is set for /missing, so the server itself has to refuse it.
  for (const char* path : {"/cut", "/broken", "/missing", "/hang", "/garbage"}) {
    auto download = AssetBundleRequest::Get(server.Url(path), Hash128::Parse("cccccccccccccccccccccccccccccccc"));
    // Without a time-out of its own, /hang would hold up Finish; 400 ms keeps the loop short.
    download->SetTimeout(400ms);
    download->Send();
    Finish(download);
    EXPECT_NE(download->error(), "") << path;
    EXPECT_EQ(download->assetBundle(), nullptr) << path;
    EXPECT_TRUE(AssetBundleCache::Of(engine()).CachedVersions(std::string(path).substr(1)).empty()) << path;
  }
}

TEST_F(AssetBundleTest, BundlesComeOnlyOverHttpsOrFromLocalFiles) {
  // The scheme is refused by Get, before anything is sent, so no server is needed here.
  EXPECT_THROW(AssetBundleRequest::Get("http://127.0.0.1/notes", 0, 0), ArgumentException);
  const std::filesystem::path source = MakeBundle("notes", "local");
  auto fromFolder = AssetBundleRequest::Get("file://" + source.string(), 0, 0);
  fromFolder->Send();
  // Even a local source is not ready when Send returns.
  EXPECT_FALSE(fromFolder->isDone());
  Finish(fromFolder);
  ASSERT_NE(fromFolder->assetBundle(), nullptr) << fromFolder->error();
  EXPECT_EQ(LoadText(*fromFolder->assetBundle(), "Note"), "local");

  // A file address may name a bundle folder, as above, or a single packed file, as here.
  Write(folder / "packed" / "notes", AssetBundle::Pack(source));
  auto fromFile = AssetBundleRequest::Get("file://" + (folder / "packed" / "notes").string(), 0, 0);
  fromFile->Send();
  Finish(fromFile);
  ASSERT_NE(fromFile->assetBundle(), nullptr) << fromFile->error();

  auto missing = AssetBundleRequest::Get("file://" + (folder / "none").string(), 0, 0);
  missing->Send();
  Finish(missing);
  EXPECT_EQ(missing->assetBundle(), nullptr);
  EXPECT_NE(missing->error(), "");
}

TEST_F(AssetBundleTest, CacheFoldersAreNamedOnlyByPlainBundleNames) {
  AssetBundleCache& cache = AssetBundleCache::Of(engine());
  // Empty, the two dot names, and both kinds of separator: any of these could lead outside a
  // folder of the bundle's own.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
    EXPECT_THROW(cache.Store(bad, "1-00000000", "x"), ArgumentException) << bad;
    // Find throws for a bad name as well and does not report a plain miss.
    EXPECT_THROW(cache.Find(bad, "1-00000000"), ArgumentException) << bad;
  }
  cache.Store("ok", "1-00000000", "x");
  EXPECT_EQ(cache.Find("ok", "1-00000000"), std::optional<std::string>("x"));
  // Entries are laid out as cache folder, bundle name, version key.
  EXPECT_TRUE(std::filesystem::exists(folder / "cache" / "ok" / "1-00000000"));
}

}  // namespace
}  // namespace tv::platform
