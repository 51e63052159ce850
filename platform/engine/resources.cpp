/*
 * Finds, loads, caches and frees assets by a path without extension, ignoring ASCII case. The
 * sources' listings become an index from lower-cased path to files, rebuilt at the next lookup
 * after a source or kind changes. Load looks up the path, LoadFile runs the kind's loader once and
 * keeps the result in the cache, and Fit picks the object that has the wanted type. Sweeping
 * compares each asset's reference counts with the references it holds on itself, and drops assets
 * that nothing else holds.
 */
#include "platform/engine/resources.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/text_asset.hpp"

namespace tv::platform {
namespace {

// Kinds shared by all stores in the process. The list only grows, so a store can compare its size
// with its own progress to see whether it has missed any.
struct LibraryKinds {
  std::mutex mutex;
  std::vector<AssetKind> kinds;
  std::atomic<std::size_t> count{0};  // read without the lock on every lookup
};
LibraryKinds& TheLibraryKinds() {
  // Built on the first call, so a kind can be registered during static initialisation, whatever
  // the order.
  static LibraryKinds kinds;
  return kinds;
}

// Copying onto itself with this context drops every reference an object holds, so
// objects that refer to each other (a table and its rows) can be freed.
class Releaser final : public ObjectCodecContext {
 public:
  Object* Remap(Object*) override { return nullptr; }
  std::shared_ptr<Object> RemapAsset(const std::shared_ptr<Object>&) override { return nullptr; }
};

using HoldCounts = std::map<std::weak_ptr<Object>, long, std::owner_less<>>;

// Writing the fields with this context counts the strong references they hold.
class HoldCounter final : public ObjectCodecContext {
 public:
  explicit HoldCounter(HoldCounts& counts) : counts_(counts) {}
  // A plain pointer adds nothing to a use count, so it is not counted.
  Json WriteReference(const Object*) override { return nullptr; }
  Json WriteAssetReference(const std::shared_ptr<Object>& object) override {
    // The map compares owners, not addresses: a reference to a component that shares its
    // template's ownership counts as a hold on the template.
    if (object) ++counts_[object];
    return nullptr;
  }

 private:
  HoldCounts& counts_;
};

// Every object whose authored fields belong to this asset object: itself, or for a
// template every component of its hierarchy.
template <class F>
void ForEachFieldOwner(Object& object, F&& visit) {
  if (auto* root = dynamic_cast<SceneObject*>(&object)) {
    root->ForEachInSubtree([&](SceneObject& o) {
      for (std::size_t i = 0; i < o.componentCount(); ++i) visit(*o.GetComponentAt(i));
    });
  } else {
    visit(object);
  }
}

void ReleaseReferences(Object& object) {
  Releaser releaser;
  ForEachFieldOwner(object, [&](Object& owner) {
    const TypeInfo* type = FindRuntimeTypeOf(typeid(owner));
    if (!type) return;
    // Gives the address of the most derived object, which is what the run-time type's fields are
    // relative to; a base pointer may differ.
    void* self = dynamic_cast<void*>(&owner);
    try {
      CopyFields(*type, self, self, releaser);
    } catch (...) {
      // A field that cannot be copied keeps its value; freeing it is then up to its owner.
    }
  });
}

// False when a field could not be inspected: the asset then counts as held.
bool CountHolds(const LoadedAsset& asset, HoldCounts& counts) {
  HoldCounter counter(counts);
  bool ok = true;
  auto count = [&](Object& object) {
    ForEachFieldOwner(object, [&](Object& owner) {
      const TypeInfo* type = FindRuntimeTypeOf(typeid(owner));
      if (!type) return;
      try {
        WriteFieldsJson(*type, dynamic_cast<const void*>(&owner), counter);
      } catch (...) {
        ok = false;
      }
    });
  };
  count(*asset.main);
  for (const auto& sub : asset.subObjects) count(*sub);
  return ok;
}

bool IsHeld(const LoadedAsset& asset) {
  HoldCounts internal;
  if (!CountHolds(asset, internal)) return true;
  auto external = [&](const std::shared_ptr<Object>& p) {
    auto it = internal.find(p);
    // Takes off the asset's own pointer and the references from its own fields. A table whose
    // three rows point back at it has a count of 4, and 4 - 1 - 3 = 0 is not held; one reference
    // from outside makes it 1. A reference from another cached asset counts as outside.
    return p.use_count() - 1 - (it == internal.end() ? 0 : it->second) > 0;
  };
  if (external(asset.main)) return true;
  // One sub-object held from outside keeps the whole asset.
  return std::any_of(asset.subObjects.begin(), asset.subObjects.end(), external);
}

void NotifyUnloaded(Object& object) {
  if (auto* d = dynamic_cast<DataObject*>(&object)) DataObject::NotifyUnloaded(*d);
}

class SweepOperation final : public AsyncOperation {
 public:
  explicit SweepOperation(Resources& store) : store_(store) {}

 protected:
  void OnCompleting() override { store_.SweepUnused(); }

 private:
  Resources& store_;
};

// "/Prefabs\Avatar/" becomes "Prefabs/Avatar". Case is kept here; lookups apply Lower afterwards,
// and doubled slashes inside the path stay.
std::string NormalisePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  while (!out.empty() && out.front() == '/') out.erase(out.begin());
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// Ignores the publish callback, since a text loads no other resource that could lead back to it.
void LoadText(Resources&, const ResourceFile& file, LoadedAsset& out, const SceneBuilder::Publish&) {
  auto text = std::make_shared<TextAsset>(file.stem, file.Read());
  Lifecycle::StampType(*text);
  out.main = text;
}

void LoadTemplate(Resources& store, const ResourceFile& file, LoadedAsset& out, const SceneBuilder::Publish& publish) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  // Passing publish on lets the builder put the root into the cache entry before the build ends,
  // so a reference back to this file can find it.
  SceneBuilder builder(store, where);
  out.main = builder.BuildTemplate(doc, file.stem, publish);
}

void LoadData(Resources& store, const ResourceFile& file, LoadedAsset& out, const SceneBuilder::Publish& publish) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  SceneBuilder builder(store, where);
  builder.BuildData(doc, file.stem, out, publish);
}

// Such a type may be met by a component on the template's root, which only the loaded object can
// show. Letting it through here leaves the decision to Fit.
bool TemplateAlsoFits(const TypeInfo& wanted) {
  return wanted.kind == TypeKind::Interface || wanted.IsAssignableTo(TypeOf<Component>());
}

}  // namespace

// ---- files, kinds, requests --------------------------------------------------------

std::string ResourceFile::Read() const {
  std::optional<std::string> content = source->Read(path);
  // The index can name a file that has since gone; the missing content becomes an error here.
  if (!content) throw IOException("The resource file '" + Describe() + "' cannot be read.");
  return std::move(*content);
}

Object* LoadedAsset::FindSub(std::string_view name) const {
  for (const auto& sub : subObjects) {
    if (sub->name() == name) return sub.get();
  }
  return nullptr;
}

bool AssetKind::Fits(const TypeInfo* wanted) const {
  if (!wanted || !resultType) return true;
  const TypeInfo& result = resultType();
  // A first filter by declared type, before loading. Both directions count: a data file fits a
  // request for the base Object, and also one for a specific DataObject subclass, since the file's
  // real type is not known yet.
  return result.IsAssignableTo(*wanted) || wanted->IsAssignableTo(result) || (alsoFits && alsoFits(*wanted));
}

ResourceRequest::ResourceRequest(Resources& store, std::string path, const TypeInfo* wanted, uint32_t latencyFrames)
    : AsyncOperation(latencyFrames), store_(store), path_(std::move(path)), wanted_(wanted) {}

// Uses Load, so a failure leaves the asset empty instead of throwing out of the operation.
void ResourceRequest::OnCompleting() { asset_ = store_.Load(path_, wanted_); }

// ---- the store ----------------------------------------------------------------------

Resources::Resources(Engine& engine) : engine_(engine) {
  if (!engine.config().resourceRoot.empty()) {
    AddSource(std::make_shared<DirectorySource>(engine.config().resourceRoot));
  }
  // Added after the folder, so their files replace the folder's at the same path and kind.
  for (const auto& source : engine.config().extraSources) AddSource(source);
  RegisterStandardKinds();
}

Resources::Resources(Engine& engine, std::vector<std::shared_ptr<ResourceSource>> sources) : engine_(engine) {
  for (auto& source : sources) AddSource(std::move(source));
  RegisterStandardKinds();
}

// The order matters: files of different kinds at one path are tried in registration order, so a
// prefab comes before data and data before text.
void Resources::RegisterStandardKinds() {
  RegisterKind({"prefab", {".prefab.json"}, &TypeOf<SceneObject>, true, &TemplateAlsoFits, &LoadTemplate});
  RegisterKind({"data", {".asset.json"}, &TypeOf<DataObject>, true, nullptr, &LoadData});
  RegisterKind({"text", {".txt", ".json", ".bytes"}, &TypeOf<TextAsset>, true, nullptr, &LoadText});
  // Has no loader. Registering the suffix keeps scene files from being taken as text through
  // ".json", and FindFile can still locate them.
  RegisterKind({"scene", {".scene.json"}, nullptr, false, nullptr, nullptr});
  AdoptLibraryKinds();
}

void Resources::RegisterLibraryKind(AssetKind kind) {
  LibraryKinds& library = TheLibraryKinds();
  std::lock_guard lock(library.mutex);
  for (const auto& k : library.kinds) {
    // The first registration of a name wins; repeats are ignored, unlike in RegisterKind, which
    // throws.
    if (k.name == kind.name) return;
  }
  library.kinds.push_back(std::move(kind));
  library.count.store(library.kinds.size(), std::memory_order_release);
}

void Resources::AdoptLibraryKinds() {
  LibraryKinds& library = TheLibraryKinds();
  std::lock_guard lock(library.mutex);
  // Counts entries looked at, including those skipped because the name is taken. Otherwise it
  // would never reach the library's count and the index would look stale forever.
  for (; libraryKinds_ < library.kinds.size(); ++libraryKinds_) {
    if (!FindKind(library.kinds[libraryKinds_].name)) RegisterKind(library.kinds[libraryKinds_]);
  }
}

Resources::~Resources() {
  // Objects that refer to each other would keep each other alive past the engine.
  for (auto& weak : everLoaded_) {
    // The list holds weak pointers, so it also reaches objects that left the cache but are still
    // alive somewhere, and skips those already freed.
    if (auto object = weak.lock()) ReleaseReferences(*object);
  }
  cache_.clear();
}

std::string Resources::Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change, so the result has the same length as the input. BuildIndex relies
    // on this when it uses lengths found in the lower-cased path to cut the original.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

void Resources::AddSource(std::shared_ptr<ResourceSource> source) {
  if (!source) throw ArgumentNullException("source");
  sources_.push_back(std::move(source));
  // Only marks the index stale; the next lookup lists the source, and listing errors surface
  // there.
  indexed_ = false;
}

void Resources::RegisterKind(AssetKind kind) {
  for (auto& s : kind.suffixes) s = Lower(s);
  if (FindKind(kind.name)) throw ArgumentException("The resource kind '" + kind.name + "' is already registered.");
  // Allocated separately so its address survives growth of the list: indexed files and cache keys
  // hold pointers to it.
  kinds_.push_back(std::make_unique<AssetKind>(std::move(kind)));
  indexed_ = false;
}

const AssetKind* Resources::FindKind(std::string_view name) const {
  for (const auto& k : kinds_) {
    if (k->name == name) return k.get();
  }
  return nullptr;
}

bool Resources::IndexStale() const {
  // An atomic read, so the check made by each lookup needs no lock on the shared list.
  if (TheLibraryKinds().count.load(std::memory_order_acquire) != libraryKinds_) return true;
  if (!indexed_ || indexedVersions_.size() != sources_.size()) return true;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i]->Version() != indexedVersions_[i]) return true;
  }
  return false;
}

void Resources::EnsureIndex() {
  if (IndexStale()) BuildIndex();
}

// Works in local variables and installs them at the end, so a throw leaves the old index in place
// and still marked stale. A successful rebuild invalidates pointers handed out by FindFile and
// Files.
void Resources::BuildIndex() {
  AdoptLibraryKinds();
  std::map<std::string, std::vector<ResourceFile>> index;
  std::vector<std::uint64_t> versions;
  for (const auto& source : sources_) {
    // Read before the listing: a change in between leaves an old number recorded and causes one
    // more rebuild, where the other order could miss it.
    versions.push_back(source->Version());
    // Started afresh for each source: two files with one key and kind are an error within a
    // source, but an override across sources.
    std::map<std::pair<const AssetKind*, std::string>, std::string> seen;
    for (const std::string& path : source->List()) {
      const std::string lower = Lower(path);
      const AssetKind* kind = nullptr;
      std::size_t suffix = 0;
      for (const auto& k : kinds_) {
        for (const auto& s : k->suffixes) {
          // The longest suffix wins: "a.prefab.json" ends with ".json" (5) and ".prefab.json" (12)
          // and becomes a prefab. A file named just ".json" matches nothing, as its key would be
          // empty.
          if (s.size() > suffix && lower.size() > s.size() && lower.ends_with(s)) {
            kind = k.get();
            suffix = s.size();
          }
        }
      }
      // Files with an unknown extension are left out without an error.
      if (!kind) continue;
      ResourceFile file;
      file.source = source.get();
      file.path = path;
      file.key = lower.substr(0, lower.size() - suffix);
      const std::size_t slash = path.rfind('/');
      const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
      // For "prefabs/Avatar.prefab.json" the name starts at 8 and 26 - 12 - 8 = 6 characters
      // remain: "Avatar", in its original case, while the key is "prefabs/avatar".
      file.stem = path.substr(nameStart, path.size() - suffix - nameStart);
      file.kind = kind;

      auto [it, fresh] = seen.try_emplace({kind, file.key}, path);
      if (!fresh) {
        const std::string a = source->Describe(it->second);
        const std::string b = source->Describe(path);
        // Tells "A.txt" beside "a.txt" from "a.txt" beside "a.json", which are different files of
        // the same kind at one key.
        if (Lower(it->second) == lower) {
          throw IOException("The resource files '" + a + "' and '" + b + "' differ only in case.");
        }
        throw IOException("The resource files '" + a + "' and '" + b + "' are both " + kind->name +
                          " resources at the path '" + file.key + "'.");
      }
      auto& files = index[file.key];
      auto same = std::find_if(files.begin(), files.end(), [&](const ResourceFile& f) { return f.kind == kind; });
      if (same != files.end()) {
        *same = std::move(file);  // a later source wins
      } else {
        files.push_back(std::move(file));
      }
    }
  }
  auto order = [this](const AssetKind* k) {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i].get() == k) return i;
    }
    return kinds_.size();
  };
  for (auto& [key, files] : index) {
    std::sort(files.begin(), files.end(),
              [&](const ResourceFile& a, const ResourceFile& b) { return order(a.kind) < order(b.kind); });
  }
  index_ = std::move(index);
  indexedVersions_ = std::move(versions);
  indexed_ = true;
}

// The pointer leads into the index and is valid until the next rebuild; copy the file before
// loading anything.
const ResourceFile* Resources::FindFile(std::string_view path, std::string_view kind) {
  EnsureIndex();
  auto it = index_.find(Lower(NormalisePath(path)));
  if (it == index_.end()) return nullptr;
  for (const auto& f : it->second) {
    if (f.kind->name == kind) return &f;
  }
  return nullptr;
}

std::vector<const ResourceFile*> Resources::Files() {
  EnsureIndex();
  std::vector<const ResourceFile*> out;
  for (const auto& [key, files] : index_) {
    for (const auto& f : files) out.push_back(&f);
  }
  return out;
}

bool Resources::Exists(std::string_view path) {
  EnsureIndex();
  auto it = index_.find(Lower(NormalisePath(path)));
  if (it == index_.end()) return false;
  // A path with only a scene file does not exist in this sense, since the store cannot load it.
  return std::any_of(it->second.begin(), it->second.end(), [](const ResourceFile& f) { return f.kind->loadable; });
}

void Resources::Track(const std::shared_ptr<Object>& object) {
  if (object) everLoaded_.push_back(object);
}

LoadedAsset* Resources::LoadFile(const ResourceFile& file) {
  if (!file.kind->loadable || !file.kind->load) {
    throw NotSupportedException("Resources of kind '" + file.kind->name + "' are not loaded by the resource store.");
  }
  const CacheKey key{file.kind, file.key};
  // The entry goes in before the loader runs, so a nested load of the same file finds it instead
  // of recursing. Nested loads may add entries meanwhile; references into a std::map stay valid.
  auto [it, fresh] = cache_.try_emplace(key);
  LoadedAsset& entry = it->second;
  if (!fresh) {
    // No main object yet means there is nothing to hand back to the inner request. Once it is
    // published, the inner caller gets the unfinished entry.
    if (!entry.main) throw JsonException(file.Describe() + ": the file refers to itself while it is being loaded.");
    return &entry;
  }
  try {
    file.kind->load(*this, file, entry, [&entry](const std::shared_ptr<Object>& main) { entry.main = main; });
    if (!entry.main) throw InvalidOperationException("The loader of '" + file.Describe() + "' produced nothing.");
  } catch (...) {
    // Objects of a failed load are tracked as well, since others may already hold them. Erasing
    // the entry lets a later request try the file again.
    Track(entry.main);
    for (const auto& sub : entry.subObjects) Track(sub);
    cache_.erase(key);
    throw;
  }
  // Set only after the loader has returned: SweepUnused skips entries without it, and TemplateFor
  // refuses them.
  entry.complete = true;
  Track(entry.main);
  for (const auto& sub : entry.subObjects) Track(sub);
  return &entry;
}

AssetRef<Object> Resources::Fit(const LoadedAsset& asset, const TypeInfo* wanted) const {
  const std::shared_ptr<Object>& main = asset.main;
  const Object& mainObject = *main;  // typeid of *main would count as a call
  if (!wanted || RuntimeTypeOf(typeid(mainObject)).IsAssignableTo(*wanted)) return AssetRef<Object>(main);
  if (auto* root = dynamic_cast<SceneObject*>(main.get())) {
    for (std::size_t i = 0; i < root->componentCount(); ++i) {
      Component* c = root->GetComponentAt(i);
      const TypeInfo* type = FindRuntimeTypeOf(typeid(*c));
      // The returned pointer aims at the component but shares ownership with the template, so
      // holding it keeps the whole hierarchy alive. Only the root's own components are searched,
      // not its children's.
      if (type && type->IsAssignableTo(*wanted)) return AssetRef<Object>(std::shared_ptr<Object>(main, c));
    }
  }
  return {};
}

AssetRef<Object> Resources::LoadOrThrow(std::string_view path, const TypeInfo* wanted) {
  EnsureIndex();
  auto it = index_.find(Lower(NormalisePath(path)));
  if (it != index_.end()) {
    // Copied: loading may re-index when a source changes meanwhile.
    const std::vector<ResourceFile> files = it->second;
    for (const ResourceFile& file : files) {
      if (!file.kind->loadable || !file.kind->Fits(wanted)) continue;
      // A file can pass the filter by declared type and still hold the wrong object; then the next
      // file at the path is tried.
      if (auto fitted = Fit(*LoadFile(file), wanted)) return fitted;
    }
  }
  throw NotFoundException("No resource at '" + std::string(path) + "'" +
                          (wanted ? " is a " + wanted->FullName() : std::string()) + ".");
}

AssetRef<Object> Resources::Load(std::string_view path, const TypeInfo* wanted) {
  try {
    return LoadOrThrow(path, wanted);
  } catch (const NotFoundException&) {
    return {};
  } catch (...) {
    engine_.ReportException(std::current_exception(), nullptr);
    return {};
  }
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const TypeInfo* wanted) {
  // The path is copied into a string because the request outlives this call and the caller's view
  // may not.
  auto request = std::make_shared<ResourceRequest>(*this, std::string(path), wanted);
  engine_.StartOperation(request);
  return request;
}

std::vector<AssetRef<Object>> Resources::LoadAll(std::string_view folder, const TypeInfo* wanted) {
  EnsureIndex();
  std::string prefix = Lower(NormalisePath(folder));
  // The slash keeps the folder "ui" from matching "uikit/button". An empty folder matches every
  // path, and subfolders are included.
  if (!prefix.empty()) prefix += '/';
  std::vector<const ResourceFile*> files;
  for (const auto& [key, list] : index_) {
    if (!key.starts_with(prefix)) continue;
    for (const auto& f : list) {
      if (f.kind->loadable && f.kind->Fits(wanted)) files.push_back(&f);
    }
  }
  // Copied for the same reason as in LoadOrThrow: a load may rebuild the index under these
  // pointers.
  const std::vector<ResourceFile> chosen = [&] {
    std::vector<ResourceFile> copy;
    for (const auto* f : files) copy.push_back(*f);
    return copy;
  }();
  std::vector<AssetRef<Object>> out;
  for (const ResourceFile& file : chosen) {
    LoadedAsset* asset = nullptr;
    try {
      asset = LoadFile(file);
    } catch (...) {
      // One bad file is reported and skipped, and the rest are still loaded.
      engine_.ReportException(std::current_exception(), nullptr);
      continue;
    }
    if (auto main = Fit(*asset, wanted)) out.push_back(std::move(main));
    for (const auto& sub : asset->subObjects) {
      const Object& subObject = *sub;
      if (!wanted || RuntimeTypeOf(typeid(subObject)).IsAssignableTo(*wanted)) out.push_back(AssetRef<Object>(sub));
    }
  }
  return out;
}

// Walks the whole cache and matches main objects and sub-objects by address; a component of a
// template is not found.
const LoadedAsset* Resources::Owner(const Object& object) const {
  for (const auto& [key, asset] : cache_) {
    if (asset.main.get() == &object) return &asset;
    for (const auto& sub : asset.subObjects) {
      if (sub.get() == &object) return &asset;
    }
  }
  return nullptr;
}

const SceneObject& Resources::TemplateFor(std::string_view path) {
  const ResourceFile* file = FindFile(path, "prefab");
  if (!file) throw JsonException("no template '" + std::string(path) + "' (a *.prefab.json resource).");
  LoadedAsset* asset = LoadFile(*file);
  // An unfinished entry means this template is still being built further up the call stack, so
  // expanding it would never end.
  if (!asset->complete) throw JsonException("the template '" + std::string(path) + "' contains an instance of itself.");
  return static_cast<const SceneObject&>(*asset->main);
}

void Resources::Drop(std::map<CacheKey, LoadedAsset>::iterator it, bool destroy) {
  // Moved out and erased before any hook runs: a hook then sees a cache without this asset and may
  // change it without disturbing this one.
  LoadedAsset asset = std::move(it->second);
  cache_.erase(it);
  auto finish = [&](const std::shared_ptr<Object>& object) {
    if (destroy) {
      DestroyNow(object.get());
      // Clears the references after destruction, so objects that point at each other can be freed.
      ReleaseReferences(*object);
    } else {
      // Unloading only forgets the asset: holders keep a working object, and a later load builds a
      // new one.
      NotifyUnloaded(*object);
    }
  };
  finish(asset.main);
  for (const auto& sub : asset.subObjects) finish(sub);
}

void Resources::Unload(const Object& asset) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    LoadedAsset& entry = it->second;
    if (entry.main.get() == &asset) {
      Drop(it, false);
      return;
    }
    auto sub = std::find_if(entry.subObjects.begin(), entry.subObjects.end(),
                            [&](const std::shared_ptr<Object>& p) { return p.get() == &asset; });
    if (sub != entry.subObjects.end()) {
      // Kept alive past the erase, which may drop the last reference, so the hook gets a live
      // object. The main object and the other sub-objects stay cached.
      std::shared_ptr<Object> held = std::move(*sub);
      entry.subObjects.erase(sub);
      NotifyUnloaded(*held);
      return;
    }
  }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnused() {
  auto operation = std::make_shared<SweepOperation>(*this);
  engine_.StartOperation(operation);
  return operation;
}

std::size_t Resources::SweepUnused() {
  // Swept before the assets, so that what this frees no longer counts as holding one.
  std::size_t swept = engine_.SweepHeap();
  // Dropping an asset releases what it held, which may free others: until nothing changes.
  // Destruction hooks may change the cache, so each drop starts the walk again.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      // Unfinished entries are skipped first, because their main object may still be null and
      // IsHeld would dereference it.
      if (!it->second.complete || IsHeld(it->second)) continue;
      // Counted before the drop, which erases the entry: a main object with three sub-objects adds
      // 4.
      swept += 1 + it->second.subObjects.size();
      Drop(it, true);
      changed = true;
      break;
    }
  }
  return swept + engine_.SweepHeap();
}

}  // namespace tv::platform
