/*
 * Builds scenes, templates and data assets from parsed JSON files. SceneBuilder works in passes:
 * it creates the objects and components and registers their ids, then fills in fields and
 * overrides, and then runs the load callbacks, so a reference may point to something further down
 * in the file. References are resolved by the nested Context, either from the id table or through
 * the resource store. Problems in the file surface as JsonException with the file and the place in
 * it. A scene stays asleep after BuildScene until WakeScene is called.
 */
#include "platform/engine/asset_loader.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::platform {
namespace {

// Deeper nesting than this is taken for a broken file rather than risking the stack.
constexpr int kMaxDepth = 256;

std::string KindName(const Json& in) { return in.is_number() ? "number" : in.type_name(); }

std::string TargetName(const ReferenceTarget& target) { return detail::SimpleTypeName(target.type); }

std::string ExceptionMessage(const std::exception& e) {
  std::string text = ExceptionText(e);
  return text;
}

// Gives null for an object that is neither a scene object nor a component, such as a data object,
// and for a null pointer, because both casts then fail.
SceneObject* OwnerObject(Object* o) {
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->sceneObject();
  return nullptr;
}

// The object itself when it fits, else its scene object or one of that object's
// components, as editors bind a field to an object of the wrong kind.
Object* Fitting(Object* o, const ReferenceTarget& target) {
  // The order matters: the object named in the file wins over its owner, and the owner over its
  // components. A scene object given to a field of a component type therefore yields its first
  // component that fits.
  if (target.accepts(*o)) return o;
  SceneObject* owner = OwnerObject(o);
  if (!owner) return nullptr;
  if (target.accepts(*owner)) return owner;
  for (std::size_t i = 0; i < owner->componentCount(); ++i) {
    Component* c = owner->GetComponentAt(i);
    if (target.accepts(*c)) return c;
  }
  return nullptr;
}

// The index-th component of the object whose type is (or derives from) the named type.
Component* ComponentByName(const SceneObject& object, std::string_view typeName, std::size_t index) {
  // Throws when the type name is unknown or ambiguous, so a null result means just that the object
  // has no such component.
  const TypeInfo& type = FindAuthoredType(typeName);
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    const TypeInfo* t = FindRuntimeTypeOf(typeid(*c));
    // The index goes down on a match only, as the earlier tests cut the expression short. With
    // index 1, the first match lowers it to 0 and the second is returned. Components whose type is
    // not registered are passed over.
    if (t && t->IsAssignableTo(type) && index-- == 0) return c;
  }
  return nullptr;
}

// A misspelt key would otherwise be ignored silently. The message carries no file or place, as the
// code that reads the field catches it and adds both.
void CheckReferenceKeys(const Json& in, std::initializer_list<std::string_view> allowed) {
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
      throw JsonException("unknown key '" + it.key() + "' in a reference.");
    }
  }
}

// The returned reference points into the JSON value, so that value has to outlive it.
const std::string& Text(const Json& in, std::string_view key, std::string_view owner) {
  auto it = in.find(key);
  if (it == in.end() || !it->is_string()) {
    throw JsonException(std::string(owner) + " needs \"" + std::string(key) + "\" as a text.");
  }
  return it->get_ref<const std::string&>();
}

}  // namespace

Json ParseAuthoredJson(std::string_view text, const std::string& file) {
  try {
    // The last two arguments make the parser throw on errors and accept comments in the text.
    return Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // The library starts its messages with a bracketed tag such as
    // "[json.exception.parse_error.101] ". Everything up to and including "] " is cut off, which
    // leaves the plain reason.
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    throw JsonException(file + ": malformed JSON: " + what);
  }
}

const TypeInfo& FindAuthoredType(std::string_view name) {
  TypeRegistry& registry = TypeRegistry::Instance();
  // A dot or plus sign marks a full name. If that lookup finds nothing, the name is still tried as
  // a simple name below before it is reported as unknown.
  if (name.find('.') != std::string_view::npos || name.find('+') != std::string_view::npos) {
    if (const TypeInfo* t = registry.FindByFullName(name)) return *t;
  }
  std::vector<const TypeInfo*> found = registry.FindBySimpleName(name);
  if (found.size() == 1) return *found.front();
  if (found.empty()) throw JsonException("unknown type '" + std::string(name) + "'.");
  // A nested type is written "Outer+Inner"; a bare name means the one top-level type.
  const TypeInfo* topLevel = nullptr;
  int topLevelCount = 0;
  for (const TypeInfo* t : found) {
    if (t->declaringType == nullptr) {
      topLevel = t;
      ++topLevelCount;
    }
  }
  // With a top-level Item and a nested Outer+Item, "Item" means the first. With two top-level
  // ones, or with several nested ones alone, the name is ambiguous and the error lists the
  // candidates.
  if (topLevelCount == 1) return *topLevel;
  std::string names;
  for (const TypeInfo* t : found) names += (names.empty() ? "" : ", ") + t->FullName();
  throw JsonException("the type name '" + std::string(name) + "' is ambiguous (" + names + "); give the full name.");
}

// ---- references ----------------------------------------------------------------------

class SceneBuilder::Context final : public ObjectCodecContext {
 public:
  // The raw pointer does not own its object. An empty shared pointer marks an object of a scene or
  // template, which ReadAssetReference refuses. The place is kept for error messages, such as
  // naming the first user of a duplicate id.
  struct Entry {
    Object* object;
    std::shared_ptr<Object> shared;  // objects of a data-asset file
    std::string where;
  };

  explicit Context(Resources& store) : store_(store) {}

  // One table for the whole file: objects, transforms and components share the same range of ids.
  // Objects that come with an instantiated template are not entered with it, so they are reached
  // by "path" from the instance's id.
  std::map<std::int64_t, Entry> ids;

  // The lenient form of reference: when the named object does not fit the field, its scene object
  // or a sibling component may. The result is a plain pointer and does not keep the object alive.
  Object* ReadReference(const Json& in, const ReferenceTarget& target) override {
    CheckForm(in, target);
    if (in.contains("ref")) return Fit(Local(in), target);
    return AssetShared(in, target).get();
  }

  std::shared_ptr<Object> ReadAssetReference(const Json& in, const ReferenceTarget& target) override {
    CheckForm(in, target);
    if (!in.contains("ref")) return AssetShared(in, target);
    // A strong reference accepts neither "path" nor "component", and the object itself must fit.
    // Nothing is searched around it, unlike in ReadReference.
    CheckReferenceKeys(in, {"ref"});
    const Entry& entry = Find(in["ref"]);
    if (!entry.shared) {
      throw JsonException("'" + entry.object->ToString() +
                          "' is not an asset; a strong reference needs {\"asset\": path} or the id of an object of "
                          "this asset file.");
    }
    if (!target.accepts(*entry.object)) throw NotA(*entry.object, target);
    return entry.shared;
  }

 private:
  static void CheckForm(const Json& in, const ReferenceTarget& target) {
    // Comparing the two lookups for equality rejects both bad forms at once: {} has neither key
    // and {"ref": 1, "asset": "a"} has both.
    if (!in.is_object() || (in.contains("ref") == in.contains("asset"))) {
      if (in.is_object()) throw JsonException("a reference holds either \"ref\" or \"asset\".");
      codec::ThrowKind(in, "a reference ({\"ref\": id} or {\"asset\": path}) or null", TargetName(target));
    }
  }

  static JsonException NotA(const Object& o, const ReferenceTarget& target) {
    return JsonException("'" + o.ToString() + "' is not a " + TargetName(target) + ".");
  }

  static Object* Fit(Object* o, const ReferenceTarget& target) {
    if (Object* fitting = Fitting(o, target)) return fitting;
    throw JsonException("'" + o->ToString() + "' is not a " + TargetName(target) + " and has none.");
  }

  // Ids are looked up when fields are read, by which time the objects and components of the file
  // have been created, so a missing id is a real error and not a matter of order.
  const Entry& Find(const Json& id) const {
    if (!id.is_number_integer()) throw JsonException("\"ref\" must be an integer id, found " + KindName(id) + ".");
    auto it = ids.find(id.get<std::int64_t>());
    if (it == ids.end()) {
      throw JsonException("dangling reference: no object or component has the id " + id.dump() + " in this file.");
    }
    return it->second;
  }

  // The keys narrow the result step by step. {"ref": 7, "path": "Arm/Hand", "component": "Light"}
  // starts at object 7, goes down to Hand and ends at the first Light on it. Leaving a key out
  // skips its step.
  Object* Local(const Json& in) {
    CheckReferenceKeys(in, {"ref", "path", "component"});
    Object* o = Find(in["ref"]).object;
    if (auto path = in.find("path"); path != in.end()) {
      if (!path->is_string()) throw JsonException("\"path\" must be a text, found " + KindName(*path) + ".");
      // The id may belong to a component; the path then starts at the scene object it sits on. An
      // empty path means that object itself.
      SceneObject* base = OwnerObject(o);
      if (!base) throw JsonException("\"path\" needs the id of a scene object.");
      const std::string& p = path->get_ref<const std::string&>();
      Transform* t = p.empty() ? &base->transform() : base->transform().Find(p);
      if (!t) throw JsonException("no object at the path '" + p + "' under '" + base->name() + "'.");
      o = &t->sceneObject();
    }
    if (auto component = in.find("component"); component != in.end()) {
      if (!component->is_string()) {
        throw JsonException("\"component\" must be a type name, found " + KindName(*component) + ".");
      }
      SceneObject* owner = OwnerObject(o);
      Component* c = owner ? ComponentByName(*owner, component->get<std::string>(), 0) : nullptr;
      if (!c) {
        throw JsonException("'" + (owner ? owner->name() : o->ToString()) + "' has no component " +
                            component->get<std::string>() + ".");
      }
      o = c;
    }
    return o;
  }

  // Finds an object in another file, either the file's main object or, with "sub", one of its
  // named sub-objects. The shared pointer returned keeps the asset alive.
  std::shared_ptr<Object> AssetShared(const Json& in, const ReferenceTarget& target) {
    CheckReferenceKeys(in, {"asset", "sub"});
    const std::string& path = Text(in, "asset", "an asset reference");
    const TypeInfo* wanted = FindRuntimeTypeOf(target.type);
    auto sub = in.find("sub");
    if (sub == in.end()) {
      AssetRef<Object> found;
      try {
        found = store_.LoadOrThrow(path, wanted);
      } catch (const NotFoundException&) {
        // Turned into a JsonException so that it is reported like other mistakes in the file, with
        // the name of the field that holds the reference.
        throw JsonException("no resource '" + path + "' that is a " + TargetName(target) + ".");
      }
      const std::shared_ptr<Object>& p = found.shared();
      Object* fitting = Fitting(p.get(), target);
      if (!fitting) throw NotA(*p, target);
      // This constructor shares ownership with p but points to the fitting object. A reference to
      // a component of a template thus keeps the whole template alive, though the component has no
      // shared pointer of its own.
      return std::shared_ptr<Object>(p, fitting);
    }
    if (!sub->is_string()) throw JsonException("\"sub\" must be a name, found " + KindName(*sub) + ".");
    const std::string& name = sub->get_ref<const std::string&>();
    for (const ResourceFile* file : store_.Files()) {
      // The path is compared in lower case, so its spelling does not matter there. Several files
      // may share a key, so the search goes on until one of them holds a match.
      if (file->key != Resources::Lower(path) || !file->kind->loadable) continue;
      LoadedAsset* asset = store_.LoadFile(*file);
      for (const auto& object : asset->subObjects) {
        // The name must match exactly, case included. A sub-object with the right name but the
        // wrong type is passed over, so another of the same name can still be found.
        if (object->name() == name && target.accepts(*object)) return object;
      }
    }
    throw JsonException("no sub-object '" + name + "' of '" + path + "' that is a " + TargetName(target) + ".");
  }

  Resources& store_;
};

// ---- the builder -------------------------------------------------------------------

SceneBuilder::SceneBuilder(Resources& store, std::string file)
    : store_(store), file_(std::move(file)), ctx_(std::make_unique<Context>(store)) {}

// Defined here because Context is a complete type only in this file, and destroying the member
// that holds it needs the full definition.
SceneBuilder::~SceneBuilder() = default;

// Does not return, and the callers depend on that: they use pointers and iterators right after a
// failed check without testing them again. The message reads file, place, detail, and the place is
// left out for problems of the file as a whole.
void SceneBuilder::Fail(const std::string& where, const std::string& detail) const {
  throw JsonException(file_ + ": " + (where.empty() ? "" : where + ": ") + detail);
}

void SceneBuilder::CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed,
                             const std::string& where) const {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
      Fail(where, "unknown key '" + it.key() + "'.");
    }
  }
}

void SceneBuilder::CheckHeader(const Json& doc, std::string_view kind,
                               std::initializer_list<std::string_view> allowed) const {
  if (!doc.is_object()) Fail("", "expected a JSON object at the top, found " + KindName(doc) + ".");
  CheckKeys(doc, allowed, "");
  // The key may be missing, but if present it has to match, so a scene file loaded as a template
  // is caught before anything is created.
  if (auto k = doc.find("kind"); k != doc.end() && (!k->is_string() || *k != kind)) {
    Fail("", "\"kind\" is " + k->dump() + " in a " + std::string(kind) + " file.");
  }
}

const Json& SceneBuilder::Objects(const Json& doc) const {
  // A missing list counts as empty. The static array gives the returned reference something
  // lasting to point to. In the other case it points into the document, which must therefore
  // outlive the build.
  static const Json empty = Json::array();
  auto it = doc.find("objects");
  if (it == doc.end()) return empty;
  if (!it->is_array()) Fail("", "\"objects\" must be an array, found " + KindName(*it) + ".");
  return *it;
}

void SceneBuilder::RegisterId(const Json& entry, Object& object, const std::string& where,
                              const std::shared_ptr<Object>& shared) {
  auto it = entry.find("id");
  // An id is optional; an entry without one simply cannot be named in a "ref".
  if (it == entry.end()) return;
  if (!it->is_number_integer()) Fail(where, "\"id\" must be an integer, found " + KindName(*it) + ".");
  const std::int64_t id = it->get<std::int64_t>();
  // try_emplace leaves an existing entry alone, so on a duplicate the iterator still leads to the
  // first holder and the message can say where that is.
  auto [at, fresh] = ctx_->ids.try_emplace(id, Context::Entry{&object, shared, where});
  if (!fresh) Fail(where, "the id " + std::to_string(id) + " is already used by " + at->second.where + ".");
}

// Objects of an asleep scene or a template are never active in hierarchy while
// they are built, so nothing made here runs a hook.
SceneObject* SceneBuilder::NewObject(std::string name, SceneObject* parent) {
  if (parent) return SceneObject::Create(std::move(name), parent->transform());
  if (!detached_) return SceneObject::CreateIn(*scene_, std::move(name));
  // A template's root has no scene and no parent, so this member holds it during the build. It is
  // passed to publish_ at once, before its components and children exist.
  templateRoot_ = SceneObject::CreateDetached(std::move(name));
  if (publish_) publish_(templateRoot_);
  return templateRoot_.get();
}

SceneObject* SceneBuilder::NewInstance(const SceneObject& original, SceneObject* parent) {
  if (parent) return Instantiate(original, &parent->transform(), false);
  if (!detached_) return InstantiateIn(original, *scene_);
  // A template whose root is an instance of another: cloned under a holder, then
  // taken out as the new template's root.
  std::shared_ptr<SceneObject> holder = SceneObject::CreateDetached("(loading)");
  Instantiate(original, &holder->transform(), false);
  // Ownership leaves the child slot first, then the empty slot is removed, then the parent link is
  // cleared. Skipping the last step would leave the new root pointing at the holder, which goes
  // out of scope on return.
  std::unique_ptr<SceneObject> owned = std::move(holder->children_.back());
  holder->children_.pop_back();
  owned->parent_ = nullptr;
  templateRoot_ = std::shared_ptr<SceneObject>(std::move(owned));
  if (publish_) publish_(templateRoot_);
  return templateRoot_.get();
}

SceneObject* SceneBuilder::CreateObject(const Json& entry, SceneObject* parent, const std::string& parentPath,
                                        int depth) {
  // Used in messages until the real name is known. A bad second-level entry is reported as
  // "Root/(object)", for example.
  const std::string unnamed = parentPath.empty() ? std::string("(object)") : parentPath + "/(object)";
  if (depth > kMaxDepth) Fail(parentPath, "objects are nested too deeply.");
  if (!entry.is_object()) Fail(unnamed, "an object entry must be a JSON object, found " + KindName(entry) + ".");
  auto nameIt = entry.find("name");
  if (nameIt != entry.end() && !nameIt->is_string()) {
    Fail(unnamed, "\"name\" must be a text, found " + KindName(*nameIt) + ".");
  }
  const bool instance = entry.contains("prefab");
  SceneObject* o = nullptr;
  std::string where;
  if (instance) {
    const Json& prefab = entry["prefab"];
    if (!prefab.is_string()) Fail(unnamed, "\"prefab\" must be a resource path, found " + KindName(prefab) + ".");
    const SceneObject* original = nullptr;
    try {
      original = &store_.TemplateFor(prefab.get<std::string>());
    } catch (const JsonException& e) {
      // The error comes from the template's own file; this adds the place in the present file that
      // asked for it.
      Fail(unnamed, e.Message());
    }
    o = NewInstance(*original, parent);
    // The clone's name is set in either case: to the one in the entry or, without it, to the
    // template's own name.
    o->set_name(nameIt != entry.end() ? nameIt->get<std::string>() : original->name());
    where = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
    // An instance may have "overrides" but not "rect", and a plain object the other way round. The
    // check comes after cloning here because the place it reports is built from the final name.
    CheckKeys(entry, {"id", "prefab", "name", "tag", "layer", "active", "transform", "overrides", "children", "components"},
              where);
  } else {
    // A nameless template root is named after its file, and another nameless object is called
    // "GameObject".
    const std::string name = nameIt != entry.end() ? nameIt->get<std::string>()
                             : (detached_ && !parent) ? defaultName_
                                                      : std::string("GameObject");
    where = parentPath.empty() ? name : parentPath + "/" + name;
    CheckKeys(entry, {"id", "name", "tag", "layer", "active", "transform", "rect", "components", "children"}, where);
    o = NewObject(name, parent);
  }
  RegisterId(entry, *o, where);
  ApplyObjectKeys(entry, *o, where);
  // The rectangle and the components are added before the transform values are applied, so
  // ApplyTransform works on, and registers the id of, the transform the object ends up with.
  if (auto r = entry.find("rect"); r != entry.end()) ApplyRect(*r, *o, where);
  if (auto c = entry.find("components"); c != entry.end()) AddComponents(*c, *o, where);
  if (auto t = entry.find("transform"); t != entry.end()) ApplyTransform(*t, *o, where);
  // Overrides are put aside because their values may refer to objects not created yet. The record
  // keeps a pointer into the document, not a copy.
  if (auto ov = entry.find("overrides"); ov != entry.end()) instances_.push_back({o, &*ov, where});
  if (auto ch = entry.find("children"); ch != entry.end()) AddChildren(*ch, *o, where, depth);
  return o;
}

void SceneBuilder::ApplyObjectKeys(const Json& entry, SceneObject& object, const std::string& where) {
  const ProjectSettings& project = Engine::Current().Project();
  if (auto tag = entry.find("tag"); tag != entry.end()) {
    if (!tag->is_string()) Fail(where, "\"tag\" must be a text, found " + KindName(*tag) + ".");
    const std::string& t = tag->get_ref<const std::string&>();
    // Tags are checked against the project's list only when its settings were read from a file;
    // otherwise any text is accepted.
    if (project.fromFile && !project.IsTag(t)) Fail(where, "the tag '" + t + "' is not one of the project's tags.");
    object.set_tag(t);
  }
  if (auto layer = entry.find("layer"); layer != entry.end()) {
    int index = -1;
    if (layer->is_string()) {
      index = project.LayerIndex(layer->get<std::string>());
      if (index < 0) Fail(where, "the layer '" + layer->get<std::string>() + "' is not one of the project's layers.");
    } else if (layer->is_number_integer() && *layer >= 0 && *layer <= 31) {
      index = layer->get<int>();
    } else {
      Fail(where, "\"layer\" must be a layer name or a number from 0 to 31, found " + layer->dump() + ".");
    }
    object.set_layer(index);
  }
  if (auto active = entry.find("active"); active != entry.end()) {
    if (!active->is_boolean()) Fail(where, "\"active\" must be true or false, found " + KindName(*active) + ".");
    object.SetActive(active->get<bool>());
  }
}

void SceneBuilder::ApplyTransform(const Json& value, SceneObject& object, const std::string& where) {
  const std::string at = where + ": transform";
  if (!value.is_object()) Fail(at, "expected an object, found " + KindName(value) + ".");
  CheckKeys(value, {"id", "position", "euler", "rotation", "scale"}, at);
  // Both keys set the same local rotation, so with both present the one applied last would
  // silently win.
  if (value.contains("euler") && value.contains("rotation")) Fail(at, "give \"euler\" or \"rotation\", not both.");
  Transform& t = object.transform();
  // A key that is missing leaves its part of the transform alone. This matters for overrides,
  // where {"scale": ...} must keep the position and rotation of the template. The type of the
  // default value passed in selects how the JSON is read.
  auto apply = [&](const char* key, auto parsed, auto set) {
    if (!value.contains(key)) return;
    try {
      FieldTraits<decltype(parsed)>::Read(value[key], parsed, *ctx_);
    } catch (const JsonException& e) {
      Fail(at + "." + key, e.Message());
    }
    set(parsed);
  };
  apply("position", Vector3(), [&](Vector3 v) { t.set_localPosition(v); });
  apply("euler", Vector3(), [&](Vector3 v) { t.set_localEulerAngles(v); });
  apply("rotation", Quaternion(), [&](Quaternion q) { t.set_localRotation(q); });
  apply("scale", Vector3(), [&](Vector3 v) { t.set_localScale(v); });
  RegisterId(value, t, at);
}

void SceneBuilder::ApplyRect(const Json& value, SceneObject& object, const std::string& where) {
  const std::string at = where + ": rect";
  if (!value.is_object()) Fail(at, "expected an object, found " + KindName(value) + ".");
  CheckKeys(value, {"id", "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}, at);
  // The UI toolkit sits above this library: its rectangle transform is found by name.
  const TypeInfo* type = TypeRegistry::Instance().FindByFullName("Engine.RectTransform");
  if (!type) Fail(at, "rect transforms need the UI toolkit's types registered.");
  Component* rect = object.AddComponent(*type);
  RegisterId(value, *rect, at);
  // Anchors, pivot and size first: the anchored position is measured from them.
  for (const char* key : {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"}) {
    // Casting to void* gives the address of the complete object, which is what the field access of
    // its runtime type is measured from.
    if (auto it = value.find(key); it != value.end()) SetField(*type, dynamic_cast<void*>(rect), key, *it, where);
  }
  static const Json noFields = Json::object();
  // Recorded with an empty set of fields, since the values are already set. The record still
  // brings the component its load callback later on. The empty object is static because the record
  // keeps its address.
  components_.push_back({rect, type, &noFields, where});
}

void SceneBuilder::AddComponents(const Json& list, SceneObject& object, const std::string& where) {
  if (!list.is_array()) Fail(where, "\"components\" must be an array, found " + KindName(list) + ".");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    // The place is given by index until the type is known, as in "Root: components[2]", and by
    // type name after that.
    const std::string slot = where + ": components[" + std::to_string(i) + "]";
    if (!entry.is_object()) Fail(slot, "expected a component object, found " + KindName(entry) + ".");
    const TypeInfo* type = &EntryType(entry, TypeOf<Component>(), "component", slot);
    const std::string at = where + " (" + type->name + ")";
    CheckKeys(entry, {"id", "type", "enabled", "fields"}, at);
    Component* c = nullptr;
    try {
      c = object.AddComponent(*type);
    } catch (const std::exception& e) {
      // A component's constructor can throw anything derived from std::exception; it is reported
      // here with the object and type it belongs to.
      Fail(at, "constructing it failed: " + ExceptionMessage(e));
    }
    if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
      if (!enabled->is_boolean()) Fail(at, "\"enabled\" must be true or false, found " + KindName(*enabled) + ".");
      // The flag belongs to Behaviour, so a component of another kind cannot be given "enabled",
      // not even with the value true.
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!b) Fail(at, "'" + type->FullName() + "' has no enabled flag.");
      b->set_enabled(enabled->get<bool>());
    }
    RegisterId(entry, *c, at);
    static const Json noFields = Json::object();
    auto fields = entry.find("fields");
    // The fields wait until the other objects exist, so a reference in them can point forward. The
    // place stored is the object's alone, because SetField adds the type name itself.
    components_.push_back({c, type, fields == entry.end() ? &noFields : &*fields, where});
  }
}

void SceneBuilder::AddChildren(const Json& list, SceneObject& object, const std::string& where, int depth) {
  if (!list.is_array()) Fail(where, "\"children\" must be an array, found " + KindName(list) + ".");
  for (const Json& child : list) CreateObject(child, &object, where, depth + 1);
}

void SceneBuilder::SetField(const TypeInfo& type, void* self, std::string_view key, const Json& value,
                            const std::string& where) {
  const std::string at = where + ": " + type.name + "." + std::string(key);
  const FieldInfo* f = type.FindAuthoredField(key);
  // A field that exists but may not be set from a file gets a different message from one that does
  // not exist, which helps to tell a spelling mistake from a wrong use.
  if (!f || !f->authored) Fail(at, type.FindField(key) ? "not an authored field." : "unknown field.");
  if (!f->codec) Fail(at, "the field has no authored form.");
  // A field inherited from a base class is accessed through the base part of the object, which can
  // lie at another address than the object itself.
  void* owner = type.CastTo(self, *f->declaringType);
  try {
    // The codec itself, so the error names the field this loader's way.
    if (f->codec.value) {
      f->codec.value->read(value, f->codec.address(owner), *ctx_);
    } else {
      f->codec.read(owner, value, *ctx_);
    }
  } catch (const JsonException& e) {
    Fail(at, e.Message());
  } catch (const std::exception& e) {
    Fail(at, ExceptionMessage(e));
  }
}

void SceneBuilder::SetFields(const TypeInfo& type, void* self, const Json& fields, const std::string& where) {
  // Leaving "fields" out is fine, but writing null for it is not: it has to be an object, even an
  // empty one.
  if (!fields.is_object()) {
    Fail(where + " (" + type.name + ")", "\"fields\" must be an object, found " + KindName(fields) + ".");
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) SetField(type, self, it.key(), *it, where);
}

void SceneBuilder::ApplyOverrides(const InstanceRecord& instance) {
  if (!instance.overrides->is_array()) {
    Fail(instance.where, "\"overrides\" must be an array, found " + KindName(*instance.overrides) + ".");
  }
  for (std::size_t i = 0; i < instance.overrides->size(); ++i) {
    const Json& ov = (*instance.overrides)[i];
    const std::string at = instance.where + ": overrides[" + std::to_string(i) + "]";
    if (!ov.is_object()) Fail(at, "expected an override object, found " + KindName(ov) + ".");
    std::string path;
    if (auto p = ov.find("path"); p != ov.end()) {
      if (!p->is_string()) Fail(at, "\"path\" must be a text, found " + KindName(*p) + ".");
      path = p->get<std::string>();
    }
    // Paths are relative to the root of the instance, and a missing or empty path means the root
    // itself. Overrides run in list order, so the last of two for the same field wins.
    Transform* t = path.empty() ? &instance.root->transform() : instance.root->transform().Find(path);
    if (!t) Fail(at, "no object at the path '" + path + "' in the instance.");
    SceneObject& target = t->sceneObject();
    const std::string targetWhere = path.empty() ? instance.where : instance.where + "/" + path;
    // An override without "component" changes the object: name, tag, layer, active state or
    // transform. With it, a single field of one component is set. The two forms have separate key
    // lists, so they cannot be mixed in one entry.
    if (!ov.contains("component")) {
      CheckKeys(ov, {"path", "name", "tag", "layer", "active", "transform"}, at);
      if (auto name = ov.find("name"); name != ov.end()) {
        if (!name->is_string()) Fail(at, "\"name\" must be a text, found " + KindName(*name) + ".");
        target.set_name(name->get<std::string>());
      }
      ApplyObjectKeys(ov, target, targetWhere);
      if (auto tr = ov.find("transform"); tr != ov.end()) ApplyTransform(*tr, target, targetWhere);
      continue;
    }
    CheckKeys(ov, {"path", "component", "index", "field", "value"}, at);
    const Json& component = ov["component"];
    if (!component.is_string()) Fail(at, "\"component\" must be a type name, found " + KindName(component) + ".");
    std::size_t index = 0;
    if (auto ix = ov.find("index"); ix != ov.end()) {
      // Rejects -1 as well as 1.5. Without an index the first matching component is taken; 1 means
      // the second of the same type on that object.
      if (!ix->is_number_unsigned()) Fail(at, "\"index\" must be a number of 0 or more, found " + ix->dump() + ".");
      index = ix->get<std::size_t>();
    }
    Component* c = nullptr;
    try {
      c = ComponentByName(target, component.get<std::string>(), index);
    } catch (const JsonException& e) {
      Fail(at, e.Message());
    }
    if (!c) Fail(at, "'" + targetWhere + "' has no component " + component.get<std::string>() + ".");
    auto field = ov.find("field");
    if (field == ov.end() || !field->is_string()) Fail(at, "a component override needs \"field\" as a field name.");
    if (!ov.contains("value")) Fail(at, "a component override needs \"value\".");
    // The actual type of the component is used and not the one named in the file. Naming a base
    // class can thus find a derived component, and the derived class's fields can be set.
    SetField(RuntimeTypeOf(typeid(*c)), dynamic_cast<void*>(c), field->get<std::string>(), ov["value"], targetWhere);
    // Several overrides may hit the same component; this list keeps it once, so going through it
    // does not repeat the load callback.
    if (std::find(overridden_.begin(), overridden_.end(), c) == overridden_.end()) overridden_.push_back(c);
  }
}

// Overrides come after the plain fields, and the callbacks come last, so a callback sees final
// values both in its own object and in others of the file.
void SceneBuilder::ReadAllFields() {
  for (const ComponentRecord& r : components_) {
    SetFields(*r.type, dynamic_cast<void*>(r.component), *r.fields, r.where);
  }
  for (const InstanceRecord& i : instances_) ApplyOverrides(i);
  for (const ComponentRecord& r : components_) AfterLoad(*r.component);
  for (Component* c : overridden_) AfterLoad(*c);
}

void SceneBuilder::AfterLoad(Object& object) {
  auto* callbacks = dynamic_cast<ISerialisationCallbacks*>(&object);
  if (!callbacks) return;
  // Like a failing hook: reported with the object, and the load goes on.
  Lifecycle::Guard(&object, [&] { callbacks->OnAfterLoad(); });
}

void SceneBuilder::BuildScene(const Json& doc, Scene& scene) {
  scene_ = &scene;
  detached_ = false;
  CheckHeader(doc, "scene", {"kind", "name", "objects"});
  // The name is optional, but one that differs from the scene being built is an error, which
  // catches a file copied without being renamed.
  if (auto name = doc.find("name"); name != doc.end() && (!name->is_string() || *name != scene.name())) {
    Fail("", "\"name\" is " + name->dump() + " but the file is the scene '" + scene.name() + "'.");
  }
  const Json& objects = Objects(doc);
  // Roots are kept in file order, which is the order in which WakeScene later activates them.
  for (const Json& entry : objects) roots_.push_back(CreateObject(entry, nullptr, "", 0));
  ReadAllFields();
}

void SceneBuilder::WakeScene() {
  // Every object is active in hierarchy before the first hook runs.
  scene_->awake_ = true;
  for (SceneObject* root : roots_) {
    if (!root->IsDestroyed()) Lifecycle::SetFlags(*root, true);
  }
  for (SceneObject* root : roots_) {
    // Checked again because hooks are running by now: one on an earlier root may have destroyed or
    // deactivated this one.
    if (!root->IsDestroyed() && root->activeInHierarchy_) Lifecycle::RunActivation(*root);
  }
}

std::shared_ptr<SceneObject> SceneBuilder::BuildTemplate(const Json& doc, const std::string& stem,
                                                         const Publish& publish) {
  // These members have to be set before the first object is created, as NewObject and NewInstance
  // use them to decide where a root goes and what it is called.
  detached_ = true;
  scene_ = nullptr;
  publish_ = publish;
  defaultName_ = stem;
  CheckHeader(doc, "prefab", {"kind", "objects"});
  const Json& objects = Objects(doc);
  // A file without "objects" also ends here, as a missing list counts as one of size 0.
  if (objects.size() != 1) {
    Fail("", "a template holds exactly one root object, found " + std::to_string(objects.size()) + ".");
  }
  CreateObject(objects.front(), nullptr, "", 0);
  ReadAllFields();
  return templateRoot_;
}

const TypeInfo& SceneBuilder::EntryType(const Json& entry, const TypeInfo& base, const std::string& what,
                                        const std::string& where) const {
  auto typeIt = entry.find("type");
  if (typeIt == entry.end() || !typeIt->is_string()) Fail(where, "a " + what + " needs \"type\" as a type name.");
  const TypeInfo* type = nullptr;
  try {
    type = &FindAuthoredType(typeIt->get<std::string>());
  } catch (const JsonException& e) {
    Fail(where, "unknown " + what + " type: " + e.Message());
  }
  if (!type->IsAssignableTo(base)) Fail(where, "'" + type->FullName() + "' is not a " + what + " type.");
  // Checked before anything is constructed, so an abstract type gives a clear message with its
  // name instead of a failure during creation.
  if (!type->CanCreateDefault() || type->isAbstract) {
    Fail(where, "'" + type->FullName() + "' cannot be created: it is abstract or has no default constructor.");
  }
  return *type;
}

std::shared_ptr<DataObject> SceneBuilder::NewData(const Json& entry, const std::string& where) {
  const TypeInfo& type = EntryType(entry, TypeOf<DataObject>(), "data-object", where);
  try {
    std::shared_ptr<DataObject> d = NewDefaultAs<DataObject>(type);
    Lifecycle::StampType(*d);
    return d;
  } catch (const std::exception& e) {
    Fail(where, "constructing it failed: " + ExceptionMessage(e));
  }
}

void SceneBuilder::BuildData(const Json& doc, const std::string& stem, LoadedAsset& out, const Publish& publish) {
  CheckHeader(doc, "asset", {"kind", "id", "type", "fields", "objects"});
  const std::string mainWhere = stem;
  std::shared_ptr<DataObject> main = NewData(doc, mainWhere);
  main->set_name(stem);
  out.main = main;
  // At this point the fields still hold what the constructor gave them. Handing the object out
  // this early means it is known before reading fields can load other assets that may point back
  // to it.
  if (publish) publish(main);
  RegisterId(doc, *main, mainWhere, main);

  const Json& objects = Objects(doc);
  std::vector<std::pair<std::shared_ptr<DataObject>, std::string>> subs;
  // This loop creates and registers the sub-objects without reading their fields, so the main
  // object and the sub-objects can refer to each other in any direction.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Json& entry = objects[i];
    std::string where = "objects[" + std::to_string(i) + "]";
    if (!entry.is_object()) Fail(where, "expected a data object, found " + KindName(entry) + ".");
    if (auto name = entry.find("name"); name != entry.end()) {
      if (!name->is_string()) Fail(where, "\"name\" must be a text, found " + KindName(*name) + ".");
      where += " '" + name->get<std::string>() + "'";
    }
    CheckKeys(entry, {"id", "type", "name", "fields"}, where);
    std::shared_ptr<DataObject> sub = NewData(entry, where);
    if (auto name = entry.find("name"); name != entry.end()) sub->set_name(name->get<std::string>());
    // Unlike for scene objects, the shared pointer is passed along here, which is what allows
    // strong references to these objects by id.
    RegisterId(entry, *sub, where, sub);
    out.subObjects.push_back(sub);
    subs.emplace_back(std::move(sub), std::move(where));
  }

  // Takes the fields by the object's actual type. An entry without "fields" leaves the
  // constructor's values as they are.
  auto setFields = [&](DataObject& object, const Json& entry, const std::string& where) {
    if (auto fields = entry.find("fields"); fields != entry.end()) {
      SetFields(RuntimeTypeOf(typeid(object)), dynamic_cast<void*>(&object), *fields, where);
    }
  };
  setFields(*main, doc, mainWhere);
  // The two lists run in step because the loop above added exactly one sub-object per entry, so
  // index i means the same entry in both.
  for (std::size_t i = 0; i < subs.size(); ++i) setFields(*subs[i].first, objects[i], subs[i].second);
  // The check runs after the fields are filled in and before the load callbacks, so it sees the
  // values as written in the file and can stop the load.
  if (auto* checked = dynamic_cast<IAuthoredCheck*>(main.get())) {
    class Check final : public AuthoredCheck {
     public:
      Check(const SceneBuilder& builder, const Context& ctx, const std::string& mainWhere,
            std::shared_ptr<Object> mainObject)
          : builder_(builder), ctx_(ctx), mainWhere_(mainWhere), main_(std::move(mainObject)) {}
      std::shared_ptr<Object> Main() const override { return main_; }
      std::vector<const Object*> SubObjects() const override { return subs_; }
      std::vector<const Object*> subs_;
      [[noreturn]] void Fail(const Object& at, std::string_view typeName, std::string_view field,
                             const std::string& what) const override {
        // The object is looked up by address among the registered ids to find its place. One
        // without an id is not in the table, so its problem is reported at the main object.
        std::string where = mainWhere_;
        for (const auto& [id, entry] : ctx_.ids) {
          if (entry.object == &at) where = entry.where;
        }
        // Puts the type and, if given, the field before the problem, as in "Weapon.damage: must be
        // positive".
        std::string name(typeName);
        if (!field.empty()) name += "." + std::string(field);
        builder_.Fail(where, name + ": " + what);
      }

     private:
      const SceneBuilder& builder_;
      const Context& ctx_;
      const std::string& mainWhere_;
      std::shared_ptr<Object> main_;
    };
    Check check(*this, *ctx_, mainWhere, main);
    for (const auto& [sub, where] : subs) check.subs_.push_back(sub.get());
    checked->CheckAuthored(check);
  }
  AfterLoad(*main);
  for (auto& [sub, where] : subs) AfterLoad(*sub);
  // The notifications form a second round, so the first one goes out after the load callbacks of
  // the main object and its sub-objects have run.
  DataObject::NotifyLoaded(*main);
  for (auto& [sub, where] : subs) DataObject::NotifyLoaded(*sub);
}

}  // namespace tv::platform
