// The engine's asset bundles: named groups of resources that arrive after the
// application was built, from a server or from local files.
//
// A bundle is a folder of resource files (the store's kinds: *.txt, *.json,
// *.asset.json, *.prefab.json, and *.manifest.json for a bundle manifest) with
// a JSON manifest "bundle.json" naming it: {"bundle": "<name>"}. Served or
// cached, a bundle is one packed file, the folder's files in one JSON object:
//   {"bundle": "<name>", "files": {"<path inside>": "<content>", ...}}
// Assets are found by path without extension, by file name without extension,
// or by file name with part of its extension ("hero.prefab"), ignoring case.
//
// The manifest bundle (named after the platform) holds an AssetBundleManifest
// object, "AssetBundleManifest.manifest.json":
//   {"bundles": {"<name>": {"hash": "<32 hex digits>", "dependencies": ["<name>", ...]}}}
//
// Downloads go through the on-disk bundle cache, keyed by the bundle's
// version hash, or by version 0 and the packed file's CRC-32. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/resources.hpp"
#include "platform/net/web_request.hpp"

namespace tv::platform {

// A bundle's version hash: 16 bytes, written as 32 lower-case hex digits.
struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  // The zero hash (invalid) for text that is not 32 hex digits.
  static Hash128 Parse(std::string_view text);
  std::string ToString() const;
  bool isValid() const;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// The CRC-32 of the bytes (the zlib polynomial).
std::uint32_t Crc32(std::string_view bytes);

// Whether the text can name a bundle (and so a folder of the cache): not
// empty, not "." or "..", without '/', '\' or NUL.
bool IsPlainBundleName(std::string_view name) noexcept;

class AssetBundleManifest final : public Object {
  TV_REFLECTABLE(AssetBundleManifest);

 public:
  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> dependencies;
  };

  AssetBundleManifest(std::string name, std::vector<Entry> entries);
  // JsonException "<where>: ..." for a manifest that does not have the form above.
  static std::shared_ptr<AssetBundleManifest> Parse(std::string_view text, std::string name, const std::string& where);

  std::vector<std::string> GetAllAssetBundles() const;
  // The zero hash for a bundle the manifest does not list.
  Hash128 GetAssetBundleHash(std::string_view assetBundleName) const;
  // In the manifest's order.
  std::vector<std::string> GetDirectDependencies(std::string_view assetBundleName) const;
  // Direct and indirect, each once, nearest first.
  std::vector<std::string> GetAllDependencies(std::string_view assetBundleName) const;

 private:
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

class AssetBundle {
 public:
  // InvalidDataException for a folder without a readable "bundle.json" naming a
  // plain bundle name; IOException when it cannot be read.
  static std::shared_ptr<AssetBundle> FromFolder(Engine& engine, const std::filesystem::path& folder);
  // InvalidDataException "<where>: ..." for bytes that are no packed bundle.
  static std::shared_ptr<AssetBundle> FromPacked(Engine& engine, std::string_view bytes, const std::string& where);
  // The packed form of a folder bundle (what a bundle server serves).
  static std::string Pack(const std::filesystem::path& folder);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  // The assets' paths without extension, lower case.
  std::vector<std::string> GetAllAssetNames();
  bool Contains(std::string_view assetName);
  // Completes on a later frame; its asset is empty when the bundle has no such
  // asset (or it does not load). InvalidOperationException "The AssetBundle
  // '<name>' has been unloaded" after Unload.
  std::shared_ptr<ResourceRequest> LoadAssetAsync(std::string_view assetName);
  // The bundle lets go of its assets. Objects already loaded from it stay
  // usable, unless `unloadAllLoadedObjects`, which frees what the bundle loaded.
  void Unload(bool unloadAllLoadedObjects);
  bool unloaded() const { return store_ == nullptr; }

 private:
  AssetBundle(Engine& engine, std::string name, std::shared_ptr<MemorySource> files);
  std::string Resolve(std::string_view assetName);

  Engine& engine_;
  std::string name_;
  std::shared_ptr<Resources> store_;
};

// The engine's on-disk cache of downloaded bundles: one packed file per bundle
// and version, "<folder>/<bundle name>/<version key>"; storing a version drops
// the bundle's other versions. Without a folder (an engine that keeps no data
// on disk) the cache lives in memory.
class AssetBundleCache final : public EngineService {
 public:
  static AssetBundleCache& Of(Engine& engine);

  bool ready() const { return true; }
  // Defaults to "<data folder>/AssetBundles".
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  // ArgumentException for a bundle name that is not plain.
  std::optional<std::string> Find(std::string_view bundleName, std::string_view versionKey) const;
  void Store(std::string_view bundleName, std::string_view versionKey, std::string_view bytes);
  std::vector<std::string> CachedVersions(std::string_view bundleName) const;
  void Clear();

  // Keeps an unloaded bundle's store until the engine ends, so objects
  // loaded from it keep their references.
  void Retire(std::shared_ptr<Resources> store) { retired_.push_back(std::move(store)); }

  // "<hash>" or "<version>-<crc as 8 hex digits>".
  static std::string VersionKey(const Hash128& hash);
  static std::string VersionKey(std::uint32_t version, std::uint32_t crc);

 private:
  std::filesystem::path BundleFolder(std::string_view bundleName) const;

  std::filesystem::path folder_;
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> memory_;  // name -> (key, bytes)
  std::vector<std::shared_ptr<Resources>> retired_;
};

// One download of a bundle through the cache (https) or from a local file or
// folder ("file://"): done on a later frame with a bundle or an error text.
class AssetBundleRequest : public std::enable_shared_from_this<AssetBundleRequest> {
 public:
  // ArgumentException for an address the bundle use does not accept (only
  // https and file). The bundle's cache name is the address's last path part.
  static std::shared_ptr<AssetBundleRequest> Get(std::string_view url, const Hash128& hash);
  // Version 0: the cache is keyed by the CRC; a CRC of 0 checks nothing.
  static std::shared_ptr<AssetBundleRequest> Get(std::string_view url, std::uint32_t version, std::uint32_t crc);

  // Once; InvalidOperationException "The request has already been sent" after.
  void Send();
  // Done now with the error "Request aborted".
  void Abort();

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // "" unless it failed.
  const std::string& error() const { return error_; }
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  bool fromCache() const { return fromCache_; }
  // The transfer's limit; the default is the transport's.
  void SetTimeout(std::chrono::milliseconds total) { timeout_ = total; }

 private:
  AssetBundleRequest(std::string url, std::string cacheName, std::string versionKey, std::uint32_t crc);
  void Open(std::string_view bytes, bool store);
  void Fail(std::string error);

  std::string url_;
  std::string cacheName_;
  std::string versionKey_;
  std::uint32_t crc_;
  std::chrono::milliseconds timeout_{0};
  bool sent_ = false;
  bool done_ = false;
  bool fromCache_ = false;
  std::string error_;
  std::shared_ptr<AssetBundle> bundle_;
  std::shared_ptr<WebRequest> web_;
};

}  // namespace tv::platform
