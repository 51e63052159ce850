// The resource store: assets found by path without extension, case-insensitively,
// over layered sources (later sources win), loaded once and cached by (kind,
// lower-case path), so repeated loads return the same object.
//
//   AssetRef<TextAsset> t = resources.Load<TextAsset>("Configuration/AppConfig");
//   AssetRef<SceneObject> tpl = resources.Load<SceneObject>("prefabs/avatar");
//   auto request = resources.LoadAsync<Economy>("data/economy");   // done next frame
//   resources.UnloadUnused();                                       // sweeps unheld assets
//
// Kinds of files (extensible with RegisterKind):
//   text    *.txt, *.json (plain), *.bytes   -> TextAsset
//   prefab  *.prefab.json                     -> a detached template hierarchy (no hook runs on it)
//   data    *.asset.json                      -> a DataObject of the named type, with sub-objects
//   scene   *.scene.json                      -> loaded by name through Scenes, not here
// Libraries above the engine add theirs for every store with RegisterLibraryKind
// (images, sprites and materials come from platform/render).
// Load failures (no such path, a load error in the file) give an empty reference;
// load errors are logged as exceptions naming file, object path and field.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/async_operation.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/resource_source.hpp"

namespace tv::platform {

class Resources;
class SceneObject;

// One indexed file.
struct ResourceFile {
  const ResourceSource* source = nullptr;
  std::string path;  // as stored, with extension
  std::string key;   // lower-case path without the kind's extension
  std::string stem;  // file name without the kind's extension, case kept ("Avatar")
  const struct AssetKind* kind = nullptr;

  std::string Describe() const { return source->Describe(path); }
  // IOException when the file has gone.
  std::string Read() const;
};

// What loading one file produced: the main object and the objects it owns
// (rows of a table, sub-objects named by "name").
struct LoadedAsset {
  std::shared_ptr<Object> main;
  std::vector<std::shared_ptr<Object>> subObjects;
  bool complete = false;  // false while its file is still being built

  Object* FindSub(std::string_view name) const;
};

struct AssetKind {
  std::string name;                   // "text", "prefab", "data", "scene"
  std::vector<std::string> suffixes;  // lower case, longest wins: ".prefab.json" over ".json"
  // Registry type of what loads produce; a Load<T> considers the kind when this and T
  // are related either way.
  const TypeInfo& (*resultType)() = nullptr;
  bool loadable = true;  // false: indexed and checked, loaded elsewhere (scenes)
  // More types a Load<T> may ask this kind for (a template answers for its root's components).
  bool (*alsoFits)(const TypeInfo& wanted) = nullptr;
  // Builds the asset; `publish(main)` may be called as soon as the main object exists
  // so references back to it from inside its own file resolve. JsonException/IOException
  // for a bad file.
  std::function<void(Resources& store, const ResourceFile& file, LoadedAsset& out,
                     const std::function<void(const std::shared_ptr<Object>&)>& publish)>
      load;

  bool Fits(const TypeInfo* wanted) const;
};

// A resource loaded on a later frame (the routine phase after its latency).
class ResourceRequest final : public AsyncOperation {
 public:
  ResourceRequest(Resources& store, std::string path, const TypeInfo* wanted, uint32_t latencyFrames = 1);
  // Empty until done, and when nothing fitting was found.
  const AssetRef<Object>& asset() const { return asset_; }
  template <class T>
  AssetRef<T> assetAs() const {
    return AssetRefCast<T>(asset_);
  }
  const std::string& path() const { return path_; }

 protected:
  void OnCompleting() override;

 private:
  Resources& store_;
  std::string path_;
  const TypeInfo* wanted_;
  AssetRef<Object> asset_;
};

class Resources final : public EngineService {
 public:
  explicit Resources(Engine& engine);
  // A store of its own over exactly these sources (an asset bundle's), without
  // the engine's configured ones; it shares the engine's frames and sweeps.
  Resources(Engine& engine, std::vector<std::shared_ptr<ResourceSource>> sources);
  ~Resources() override;

  // Later sources win over earlier ones for the same path and kind.
  void AddSource(std::shared_ptr<ResourceSource> source);
  const std::vector<std::shared_ptr<ResourceSource>>& Sources() const { return sources_; }
  void RegisterKind(AssetKind kind);
  const AssetKind* FindKind(std::string_view name) const;
  // A kind every store has, also those made before (they take it when they
  // next index). Registering a name again is ignored. Any thread.
  static void RegisterLibraryKind(AssetKind kind);

  // Builds the path index now (Boot does; otherwise the first lookup does). Two files
  // of one source whose paths differ only in case (or two files of one kind on one
  // path) are an IOException naming both.
  void BuildIndex();

  template <class T>
  AssetRef<T> Load(std::string_view path) {
    return Cast<T>(Load(path, FindTypeOf<T>()));
  }
  // By registry type; none answers any kind.
  AssetRef<Object> Load(std::string_view path, const TypeInfo* wanted);
  // The same, but a missing path is a NotFoundException and a load error propagates.
  AssetRef<Object> LoadOrThrow(std::string_view path, const TypeInfo* wanted);

  template <class T>
  std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
    return LoadAsync(path, FindTypeOf<T>());
  }
  std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const TypeInfo* wanted);

  // Every fitting asset (and sub-object) under the folder ("" = everywhere), by path.
  template <class T>
  std::vector<AssetRef<T>> LoadAll(std::string_view folder) {
    std::vector<AssetRef<T>> out;
    for (auto& a : LoadAll(folder, FindTypeOf<T>())) {
      if (auto t = Cast<T>(a)) out.push_back(std::move(t));
    }
    return out;
  }
  std::vector<AssetRef<Object>> LoadAll(std::string_view folder, const TypeInfo* wanted);

  // Drops the store's hold on a loaded asset (a main object: with its sub-objects);
  // live AssetRefs keep it in memory. Data objects get OnDisable.
  void Unload(const Object& asset);
  template <class T>
  void Unload(const AssetRef<T>& asset) {
    if (auto* p = asset.get()) Unload(*static_cast<const Object*>(p));
  }
  // Completes on a later frame: loaded assets and run-time heap objects that nothing
  // holds are destroyed.
  std::shared_ptr<AsyncOperation> UnloadUnused();
  // The sweep itself; the number of objects destroyed.
  std::size_t SweepUnused();

  // Whether a loadable asset exists at the path.
  bool Exists(std::string_view path);
  // The file of a kind at a path, or none.
  const ResourceFile* FindFile(std::string_view path, std::string_view kind);
  // Every indexed file, by lower-case path, kinds in registration order.
  std::vector<const ResourceFile*> Files();
  // The cached load of a file's kind and path (loading it when needed); none when absent.
  LoadedAsset* LoadFile(const ResourceFile& file);
  // A template for an instance: a fully loaded *.prefab.json, else a JsonException.
  const SceneObject& TemplateFor(std::string_view path);
  // The cached asset holding this object (as main or sub-object); none when not loaded.
  const LoadedAsset* Owner(const Object& object) const;
  std::size_t CachedCount() const { return cache_.size(); }

  static std::string Lower(std::string_view text);

 private:
  template <class T>
  static AssetRef<T> Cast(const AssetRef<Object>& a);
  struct CacheKey {
    const AssetKind* kind;
    std::string key;
    friend bool operator<(const CacheKey& a, const CacheKey& b) {
      return a.kind != b.kind ? a.kind < b.kind : a.key < b.key;
    }
  };
  void RegisterStandardKinds();
  void AdoptLibraryKinds();
  void EnsureIndex();
  bool IndexStale() const;
  AssetRef<Object> Fit(const LoadedAsset& asset, const TypeInfo* wanted) const;
  void Drop(std::map<CacheKey, LoadedAsset>::iterator it, bool destroy);
  void Track(const std::shared_ptr<Object>& object);

  Engine& engine_;
  std::vector<std::shared_ptr<ResourceSource>> sources_;
  std::vector<std::unique_ptr<AssetKind>> kinds_;
  std::map<std::string, std::vector<ResourceFile>> index_;  // lower-case path -> one per kind
  std::vector<std::uint64_t> indexedVersions_;
  bool indexed_ = false;
  std::size_t libraryKinds_ = 0;  // how many library kinds this store has taken
  std::map<CacheKey, LoadedAsset> cache_;
  std::set<CacheKey> loading_;
  std::vector<std::weak_ptr<Object>> everLoaded_;  // references are released at shutdown
};

template <class T>
AssetRef<T> Resources::Cast(const AssetRef<Object>& a) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return AssetRefCast<T>(a);
  } else {
    const std::shared_ptr<Object>& p = a.shared();
    T* t = dynamic_cast<T*>(p.get());
    return t ? AssetRef<T>(std::shared_ptr<T>(p, t)) : AssetRef<T>();
  }
}

}  // namespace tv::platform
