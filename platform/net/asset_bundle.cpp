/*
 * Opens bundles of assets from folders or packed JSON, caches packed bytes by bundle name and
 * version, and fetches them by URL. Each bundle puts its files into an in-memory source behind a
 * Resources store of its own, which then serves name lookups and loads. A request is sent once and
 * takes one of three routes: a local path, a cache hit or a web download. Packed bytes from any
 * route meet in Open, which checks the CRC, builds the bundle and stores only downloaded bytes.
 * The first outcome sets done_, and later results are ignored.
 */
#include "platform/net/asset_bundle.hpp"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/core/errors.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/net/register_types.hpp"

namespace tv::platform {

TV_TYPE(AssetBundleManifest, Object, "Engine")
TV_TYPE_END

namespace {

constexpr const char* kFolderManifest = "bundle.json";

std::string Lower(std::string_view text) { return Resources::Lower(text); }

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as stored; a translated byte would change both the content and
  // its CRC.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException("Cannot read " + path.string());
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string BundleName(const Json& doc, const std::string& where) {
  auto found = doc.find("bundle");
  if (found == doc.end() || !found->is_string()) {
    throw InvalidDataException(where + ": a bundle names itself in \"bundle\"");
  }
  std::string name = found->get<std::string>();
  // Folder and packed bundles both pass through here, so neither can be built with a name that
  // IsPlainBundleName refuses.
  if (!IsPlainBundleName(name)) throw InvalidDataException(where + ": '" + name + "' cannot name a bundle");
  return name;
}

Json ParseJson(std::string_view text, const std::string& where) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw InvalidDataException(where + ": not a bundle: " + e.what());
  }
}

// The manifest object of a "*.manifest.json" file.
void LoadManifest(Resources&, const ResourceFile& file, LoadedAsset& out, const SceneBuilder::Publish&) {
  auto manifest = AssetBundleManifest::Parse(file.Read(), file.stem, file.Describe());
  Lifecycle::StampType(*manifest);
  out.main = manifest;
}

}  // namespace

// ---- hashes and names ---------------------------------------------------------------

Hash128 Hash128::Parse(std::string_view text) {
  Hash128 hash;
  // Each failure returns the all-zero hash, which isValid reports as false, so callers test the
  // result instead of catching an error.
  if (text.size() != 32) return {};
  for (std::size_t i = 0; i < 16; ++i) {
    int value = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      const char c = text[2 * i + k];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return {};
      // Two digits make one byte, the high one first: "f3" gives 15 * 16 + 3 = 243.
      value = value * 16 + digit;
    }
    hash.bytes[i] = static_cast<std::uint8_t>(value);
  }
  return hash;
}

std::string Hash128::ToString() const { return ToHex(ByteView(bytes.data(), bytes.size()), HexCase::Lower); }

bool Hash128::isValid() const {
  return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
}

std::uint32_t Crc32(std::string_view bytes) {
  // This call returns zlib's starting value, which is also the result for empty input.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt: feed large inputs in chunks.
  std::size_t at = 0;
  while (at < bytes.size()) {
    // A chunk is at most 1 GiB, which fits uInt. An input of 2.5 GiB takes three rounds of 1, 1
    // and 0.5 GiB, with crc carried from one to the next.
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(chunk));
    at += chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

// A bundle name becomes one folder name below the cache folder, so separators and the two dot
// names are refused: they would lead to another directory.
bool IsPlainBundleName(std::string_view name) noexcept {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view would
  // end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// ---- the manifest object ------------------------------------------------------------

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> entries)
    : Object(IdSpace::Asset), entries_(std::move(entries)) {
  set_name(std::move(name));
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view text, std::string name,
                                                                const std::string& where) {
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw JsonException(where + ": malformed JSON: " + e.what());
  }
  auto bundles = doc.find("bundles");
  if (!doc.is_object() || bundles == doc.end() || !bundles->is_object()) {
    throw JsonException(where + ": a manifest lists its bundles in \"bundles\"");
  }
  std::vector<Entry> entries;
  for (auto it = bundles->begin(); it != bundles->end(); ++it) {
    Entry entry;
    entry.name = it.key();
    const Json& value = it.value();
    auto hash = value.find("hash");
    // An all-zero hash is refused along with malformed text, since isValid cannot tell them apart.
    // In GetAssetBundleHash a zero hash therefore means that the bundle is not in the manifest.
    if (!value.is_object() || hash == value.end() || !hash->is_string() ||
        !Hash128::Parse(hash->get<std::string>()).isValid()) {
      throw JsonException(where + ": bundle '" + entry.name + "' needs a \"hash\" of 32 hex digits");
    }
    entry.hash = Hash128::Parse(hash->get<std::string>());
    if (auto dependencies = value.find("dependencies"); dependencies != value.end()) {
      if (!dependencies->is_array()) throw JsonException(where + ": bundle '" + entry.name + "': \"dependencies\" is a list");
      for (const Json& dependency : *dependencies) {
        if (!dependency.is_string()) throw JsonException(where + ": bundle '" + entry.name + "': a dependency is a name");
        entry.dependencies.push_back(dependency.get<std::string>());
      }
    }
    entries.push_back(std::move(entry));
  }
  return std::make_shared<AssetBundleManifest>(std::move(name), std::move(entries));
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view assetBundleName) const {
  const Entry* entry = Find(assetBundleName);
  return entry != nullptr ? entry->hash : Hash128{};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view assetBundleName) const {
  const Entry* entry = Find(assetBundleName);
  return entry != nullptr ? entry->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view assetBundleName) const {
  std::vector<std::string> all;
  // Starting with the bundle itself keeps it out of its own result and lets circular dependencies
  // end.
  std::set<std::string, std::less<>> seen{std::string(assetBundleName)};
  std::vector<std::string> frontier = GetDirectDependencies(assetBundleName);
  // The list grows while it is walked, so the loop uses an index; push_back could invalidate
  // iterators. With A needing B and C, and B needing C and A, the frontier becomes B, C, C, A and
  // the result is B, C. Nearer dependencies come first, which is not an order for loading. A name
  // without an entry in the manifest is still listed, but adds nothing further.
  for (std::size_t i = 0; i < frontier.size(); ++i) {
    if (!seen.insert(frontier[i]).second) continue;
    all.push_back(frontier[i]);
    for (auto& next : GetDirectDependencies(frontier[i])) frontier.push_back(std::move(next));
  }
  return all;
}

// ---- bundles --------------------------------------------------------------------------

AssetBundle::AssetBundle(Engine& engine, std::string name, std::shared_ptr<MemorySource> files)
    : engine_(engine), name_(std::move(name)) {
  store_ = std::make_shared<Resources>(engine, std::vector<std::shared_ptr<ResourceSource>>{std::move(files)});
  // The kind is registered on this store so that a bundle can carry its own manifest and load it
  // like any other asset.
  store_->RegisterKind({"manifest", {".manifest.json"}, &TypeOf<AssetBundleManifest>, true, nullptr, &LoadManifest});
}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::FromFolder(Engine& engine, const std::filesystem::path& folder) {
  const std::filesystem::path manifest = folder / kFolderManifest;
  std::error_code error;
  if (!std::filesystem::is_regular_file(manifest, error)) {
    throw InvalidDataException(folder.string() + ": a bundle folder has a \"bundle.json\"");
  }
  std::string name = BundleName(ParseJson(ReadFile(manifest), manifest.string()), manifest.string());
  auto files = std::make_shared<MemorySource>("bundle " + name);
  // The error_code overloads end the loop on a failed step instead of throwing, so the check after
  // the loop is what tells a complete listing from one that was cut short.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path() == manifest) continue;
    // Paths are relative to the folder and use forward slashes on every platform, in the same form
    // Pack writes, so both kinds of bundle hold the same file names.
    files->Add(std::filesystem::relative(it->path(), folder).generic_string(), ReadFile(it->path()));
  }
  if (error) throw IOException("Cannot list " + folder.string() + ": " + error.message());
  return std::shared_ptr<AssetBundle>(new AssetBundle(engine, std::move(name), std::move(files)));
}

std::shared_ptr<AssetBundle> AssetBundle::FromPacked(Engine& engine, std::string_view bytes, const std::string& where) {
  const Json doc = ParseJson(bytes, where);
  if (!doc.is_object()) throw InvalidDataException(where + ": not a bundle");
  std::string name = BundleName(doc, where);
  auto list = doc.find("files");
  if (list == doc.end() || !list->is_object()) throw InvalidDataException(where + ": a bundle lists its \"files\"");
  auto files = std::make_shared<MemorySource>("bundle " + name);
  for (auto it = list->begin(); it != list->end(); ++it) {
    const std::string& path = it.key();
    // The test for ".." looks at characters, not at path parts, so a name such as "a..b.txt" is
    // refused as well. One bad entry fails the whole bundle.
    if (!it.value().is_string() || path.empty() || path.front() == '/' || path.find("..") != std::string::npos) {
      throw InvalidDataException(where + ": '" + path + "' is not a file of a bundle");
    }
    files->Add(path, it.value().get<std::string>());
  }
  return std::shared_ptr<AssetBundle>(new AssetBundle(engine, std::move(name), std::move(files)));
}

// Writes the layout FromPacked reads: the name under "bundle" and each file's content under its
// relative path in "files". From the folder's bundle.json only the name is carried over.
std::string AssetBundle::Pack(const std::filesystem::path& folder) {
  const std::filesystem::path manifest = folder / kFolderManifest;
  Json doc = Json::object();
  doc["bundle"] = BundleName(ParseJson(ReadFile(manifest), manifest.string()), manifest.string());
  Json files = Json::object();
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path() != manifest) paths.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting adds the files in the same order on each run.
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) files[std::filesystem::relative(path, folder).generic_string()] = ReadFile(path);
  doc["files"] = std::move(files);
  return doc.dump();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() {
  std::vector<std::string> names;
  if (!store_) return names;
  for (const ResourceFile* file : store_->Files()) {
    if (file->kind != nullptr && file->kind->loadable) names.push_back(file->key);
  }
  return names;
}

// Turns a loose asset name into a store key. A full key wins at once, even after a weaker match;
// otherwise the first stem match comes before the first file name match. Callers must check store_
// first, because it is used here without a test.
std::string AssetBundle::Resolve(std::string_view assetName) {
  const std::string wanted = Lower(assetName);
  const ResourceFile* byStem = nullptr;
  const ResourceFile* byFileName = nullptr;
  for (const ResourceFile* file : store_->Files()) {
    if (file->kind == nullptr || !file->kind->loadable) continue;
    if (file->key == wanted) return file->key;
    if (byStem == nullptr && Lower(file->stem) == wanted) byStem = file;
    const std::string fileName = Lower(std::filesystem::path(file->path).filename().string());
    // The added dot makes the prefix end at a part of the name: "data.en" matches "data.en.json",
    // while "dat" does not.
    if (byFileName == nullptr && (fileName == wanted || fileName.rfind(wanted + ".", 0) == 0)) byFileName = file;
  }
  if (byStem != nullptr) return byStem->key;
  if (byFileName != nullptr) return byFileName->key;
  // An unmatched name goes back in lower case, which leaves it to the store to report it as
  // missing.
  return wanted;
}

bool AssetBundle::Contains(std::string_view assetName) {
  if (!store_) return false;
  return store_->Exists(Resolve(assetName));
}

std::shared_ptr<ResourceRequest> AssetBundle::LoadAssetAsync(std::string_view assetName) {
  MainThread::Assert("AssetBundle::LoadAssetAsync");
  if (!store_) throw InvalidOperationException("The AssetBundle '" + name_ + "' has been unloaded");
  return store_->LoadAsync(Resolve(assetName), nullptr);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!store_) return;
  // Without unloadAllLoadedObjects the store passes to the engine's cache object instead of being
  // released here. In both cases store_ ends up null, after which Contains answers false, loading
  // throws and another Unload does nothing.
  if (!unloadAllLoadedObjects) AssetBundleCache::Of(engine_).Retire(std::move(store_));
  store_.reset();
}

// ---- the cache ------------------------------------------------------------------------

AssetBundleCache& AssetBundleCache::Of(Engine& engine) {
  MainThread::Assert("AssetBundleCache::Of");
  if (auto* cache = engine.FindService<AssetBundleCache>()) return *cache;
  auto made = std::make_unique<AssetBundleCache>();
  // Without a data directory folder_ stays empty, and the cache then keeps its bundles in memory.
  if (!engine.config().dataDir.empty()) made->folder_ = engine.config().dataDir / "AssetBundles";
  return engine.AddService(std::move(made));
}

// An empty folder switches to the in-memory list. Entries already cached are not carried over in
// either direction.
void AssetBundleCache::SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::filesystem::path AssetBundleCache::BundleFolder(std::string_view bundleName) const {
  if (!IsPlainBundleName(bundleName)) {
    throw ArgumentException("Not a bundle name: '" + std::string(bundleName) + "'", "assetBundleName");
  }
  return folder_ / std::string(bundleName);
}

std::optional<std::string> AssetBundleCache::Find(std::string_view bundleName, std::string_view versionKey) const {
  // Runs before the choice of storage, so a bad name throws in memory mode too.
  const std::filesystem::path folder = BundleFolder(bundleName);
  if (folder_.empty()) {
    for (const auto& [name, entry] : memory_) {
      if (name == bundleName && entry.first == versionKey) return entry.second;
    }
    return std::nullopt;
  }
  std::error_code error;
  const std::filesystem::path file = folder / std::string(versionKey);
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  try {
    return ReadFile(file);
  } catch (const IOException&) {
    // A file that cannot be read counts as a miss, so Send goes on to download the bundle again.
    return std::nullopt;
  }
}

void AssetBundleCache::Store(std::string_view bundleName, std::string_view versionKey, std::string_view bytes) {
  const std::filesystem::path folder = BundleFolder(bundleName);
  if (folder_.empty()) {
    // One version is kept per bundle, so storing a new one drops the old.
    std::erase_if(memory_, [&](const auto& entry) { return entry.first == bundleName; });
    memory_.emplace_back(std::string(bundleName), std::make_pair(std::string(versionKey), std::string(bytes)));
    return;
  }
  std::error_code error;
  // An error here is not tested, because a missing folder makes the write below fail and throw.
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path file = folder / std::string(versionKey);
  // The bytes go to a side file first and take their final name only by the rename, so Find does
  // not meet a half-written bundle under a version key.
  const std::filesystem::path partial = folder / (std::string(versionKey) + ".part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw IOException("Cannot write " + partial.string());
  }
  std::filesystem::rename(partial, file, error);
  if (error) throw IOException("Cannot store " + file.string() + ": " + error.message());
  // Older versions go only after the new file is in place, so a failed write or rename leaves them
  // usable.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path() != file) std::filesystem::remove(entry.path(), error);
  }
}

std::vector<std::string> AssetBundleCache::CachedVersions(std::string_view bundleName) const {
  std::vector<std::string> versions;
  const std::filesystem::path folder = BundleFolder(bundleName);
  if (folder_.empty()) {
    for (const auto& [name, entry] : memory_) {
      if (name == bundleName) versions.push_back(entry.first);
    }
    return versions;
  }
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    versions.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, hence the sort. It compares text, so "10-..." comes before
  // "2-...".
  std::sort(versions.begin(), versions.end());
  return versions;
}

void AssetBundleCache::Clear() {
  memory_.clear();
  std::error_code error;
  // Removes the folder itself along with its content; the next Store creates it again. Errors are
  // ignored.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
}

std::string AssetBundleCache::VersionKey(const Hash128& hash) { return hash.ToString(); }

std::string AssetBundleCache::VersionKey(std::uint32_t version, std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", crc);
  // Version 3 with CRC 0xabcd gives "3-0000abcd". A change of either number makes a new key and so
  // misses the cache. The dash keeps these keys apart from the hash form, which has hex digits
  // only.
  return std::to_string(version) + "-" + text;
}

// ---- downloads ------------------------------------------------------------------------

namespace {

// The cache name is the last part of the URL's path, so "/game/ui.bundle/" gives "ui.bundle". A
// path made only of slashes gives an empty name, which BundleFolder refuses when the request is
// sent. This name can differ from the one the bundle gives itself.
std::string CacheNameOf(const Uri& uri) {
  std::string path = uri.LocalPath();
  while (!path.empty() && path.back() == '/') path.pop_back();
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AssetBundleRequest::AssetBundleRequest(std::string url, std::string cacheName, std::string versionKey, std::uint32_t crc)
    : url_(std::move(url)), cacheName_(std::move(cacheName)), versionKey_(std::move(versionKey)), crc_(crc) {}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::Get(std::string_view url, const Hash128& hash) {
  Uri uri = RequireAcceptedScheme(UrlUse::Bundle, url);
  // A CRC of 0 makes Open skip the check; here the hash serves only as the cache key.
  return std::shared_ptr<AssetBundleRequest>(
      new AssetBundleRequest(uri.AbsoluteUri(), CacheNameOf(uri), AssetBundleCache::VersionKey(hash), 0));
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::Get(std::string_view url, std::uint32_t version,
                                                            std::uint32_t crc) {
  Uri uri = RequireAcceptedScheme(UrlUse::Bundle, url);
  return std::shared_ptr<AssetBundleRequest>(
      new AssetBundleRequest(uri.AbsoluteUri(), CacheNameOf(uri), AssetBundleCache::VersionKey(version, crc), crc));
}

void AssetBundleRequest::Fail(std::string error) {
  // The first outcome stands: an error arriving after success or an abort changes nothing.
  if (done_) return;
  error_ = std::move(error);
  done_ = true;
}

void AssetBundleRequest::Open(std::string_view bytes, bool store) {
  if (done_) return;
  try {
    if (crc_ != 0) {
      const std::uint32_t actual = Crc32(bytes);
      if (actual != crc_) {
        Fail("CRC Mismatch. Provided " + std::to_string(crc_) + ", calculated " + std::to_string(actual) +
             " from data. Will not load AssetBundle '" + cacheName_ + "'");
        return;
      }
    }
    Engine& engine = Engine::Current();
    // Building the bundle comes before storing, so bytes that cannot be parsed never reach the
    // cache.
    bundle_ = AssetBundle::FromPacked(engine, bytes, url_);
    if (store) AssetBundleCache::Of(engine).Store(cacheName_, versionKey_, bytes);
    done_ = true;
  } catch (const std::exception& e) {
    // The bundle may already exist when storing throws; dropping it keeps a failed request from
    // offering one.
    bundle_.reset();
    Fail(std::string("The AssetBundle '") + url_ + "' could not be loaded: " + e.what());
  }
}

void AssetBundleRequest::Send() {
  MainThread::Assert("AssetBundleRequest::Send");
  if (sent_) throw InvalidOperationException("The request has already been sent");
  // Set before any work, so a request that fails cannot be sent again either.
  sent_ = true;
  Engine& engine = Engine::Current();
  // The callbacks hold only a weak pointer: a request its caller has dropped is not kept alive,
  // and its result is discarded.
  std::weak_ptr<AssetBundleRequest> self = weak_from_this();
  const Uri uri(url_);
  if (uri.IsFile()) {
    // Local bundles are read on the next frame, as a download would arrive.
    const std::filesystem::path local = uri.LocalPath();
    engine.Dispatcher().Post([self, local] {
      auto request = self.lock();
      if (!request || request->done_) return;
      try {
        std::error_code error;
        if (std::filesystem::is_directory(local, error)) {
          request->bundle_ = AssetBundle::FromFolder(Engine::Current(), local);
          request->done_ = true;
        } else {
          // A packed local file gets the CRC check in Open but is not copied into the cache.
          request->Open(ReadFile(local), false);
        }
      } catch (const std::exception& e) {
        request->Fail(std::string("The AssetBundle '") + request->url_ + "' could not be loaded: " + e.what());
      }
    });
    return;
  }
  std::optional<std::string> cached;
  try {
    cached = AssetBundleCache::Of(engine).Find(cacheName_, versionKey_);
  } catch (const std::exception& e) {
    // A refused cache name is reported through the request's error in a posted callback, so the
    // caller handles it like a failed download.
    engine.Dispatcher().Post([self, why = std::string(e.what())] {
      if (auto request = self.lock()) request->Fail(why);
    });
    return;
  }
  if (cached) {
    fromCache_ = true;
    engine.Dispatcher().Post([self, bytes = std::move(*cached)] {
      // Cached bytes go through the same CRC check and parsing as a download. They are not stored
      // again.
      if (auto request = self.lock()) request->Open(bytes, false);
    });
    return;
  }
  web_ = WebRequest::Get(url_, UrlUse::Bundle);
  // The timeout is read once here, so it has to be set before Send.
  web_->ToBuffer().SetTimeout(timeout_);
  auto operation = web_->Send();
  // web_ belongs to the request, so a strong pointer in this callback would make the two keep each
  // other alive.
  operation->completed += [self](AsyncOperation&) {
    auto request = self.lock();
    if (!request || request->done_) return;
    if (request->web_->result() != WebRequestResult::Success) {
      request->Fail(request->web_->error());
    } else {
      request->Open(request->web_->text(), true);
    }
  };
}

void AssetBundleRequest::Abort() {
  if (done_) return;
  // web_ is null before Send and on the local and cache routes. There, setting done_ through Fail
  // is enough, since the posted callbacks leave a finished request as it is.
  if (web_) web_->Abort();
  Fail("Request aborted");
}

namespace net {

void RegisterTypes(TypeRegistry& r) { r.Add<AssetBundleManifest>(); }

}  // namespace net

}  // namespace tv::platform
