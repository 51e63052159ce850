// The authored-file loader: scenes (*.scene.json), templates (*.prefab.json) and
// data assets (*.asset.json), all JSON with comments.
//
// Scene and template files:
//   { "kind": "scene", "name": "Game",          // kind optional; a name must match the file
//     "objects": [                               // roots in order (a template has exactly one)
//       { "id": 1, "name": "Road", "tag": "Untagged", "layer": 0, "active": true,
//         "transform": { "id": 5, "position": [0, 0, 0], "euler": [0, 0, 0], "scale": [1, 1, 1] },
//                      // or "rotation": [x, y, z, w] instead of "euler"
//         "components": [ { "id": 2, "type": "TileController", "enabled": true,
//                           "fields": { "baseTile": {"ref": 11}, "tileCount": 3 } } ],
//         "children": [ ... ] },
//       { "id": 30, "prefab": "prefabs/avatar", "name": "Avatar",   // a template instance
//         "overrides": [ { "path": "Model", "component": "Animator", "field": "speed", "value": 1.0 },
//                        { "path": "Model", "active": false } ],
//         "children": [ ... ], "components": [ ... ] } ] }       // added to the instance root
// Ids are file-local (objects, transforms, components); "layer" is a number or a layer
// name of the project; "rect" is reserved for rect transforms.
//
// Data asset files:
//   { "kind": "asset", "type": "UiDataStorageAsset", "id": 1, "fields": { ... },
//     "objects": [ { "id": 2, "type": "UiDataStorageNodeButton", "name": "upgrade", "fields": { ... } } ] }
//
// Loading creates every object and component (constructors only), sets authored
// fields through the reflection codecs once every object exists, calls OnAfterLoad
// on ISerialisationCallbacks implementers, and (for scenes, WakeScene) then wakes the
// active objects. Unknown types, keys and fields, values of the wrong kind and
// dangling references are JsonExceptions "<file>: <object path>: <Type>.<field>: <what>".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect/json.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

class Component;
class DataObject;
class Resources;
class Scene;
class SceneObject;
struct LoadedAsset;

// Parses an authored file. JsonException "<file>: malformed JSON: <reason>".
Json ParseAuthoredJson(std::string_view text, const std::string& file);

// The simple or full name of a registered type; JsonException when unknown or ambiguous.
const TypeInfo& FindAuthoredType(std::string_view name);

class SceneBuilder {
 public:
  using Publish = std::function<void(const std::shared_ptr<Object>&)>;

  SceneBuilder(Resources& store, std::string file);
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // A scene file into `scene` (created asleep): every object in file order, fields set,
  // nothing woken.
  void BuildScene(const Json& doc, Scene& scene);
  // After BuildScene: every root's active flags first, then the activation walk of
  // each active root in order.
  void WakeScene();
  const std::vector<SceneObject*>& roots() const { return roots_; }

  // A template file: a detached hierarchy; `publish` gets the root as soon as it exists.
  std::shared_ptr<SceneObject> BuildTemplate(const Json& doc, const std::string& stem, const Publish& publish);
  // A data-asset file: the main object (named after the file) and its sub-objects;
  // OnEnable runs on each once every field is set.
  void BuildData(const Json& doc, const std::string& stem, LoadedAsset& out, const Publish& publish);

 private:
  class Context;
  struct ComponentRecord {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    std::string where;
  };
  struct InstanceRecord {
    SceneObject* root;
    const Json* overrides;
    std::string where;
  };

  [[noreturn]] void Fail(const std::string& where, const std::string& detail) const;
  void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, const std::string& where) const;
  void CheckHeader(const Json& doc, std::string_view kind, std::initializer_list<std::string_view> allowed) const;
  const Json& Objects(const Json& doc) const;
  void RegisterId(const Json& entry, Object& object, const std::string& where,
                  const std::shared_ptr<Object>& shared = nullptr);

  SceneObject* CreateObject(const Json& entry, SceneObject* parent, const std::string& parentPath, int depth);
  SceneObject* NewObject(std::string name, SceneObject* parent);
  SceneObject* NewInstance(const SceneObject& original, SceneObject* parent);
  void ApplyObjectKeys(const Json& entry, SceneObject& object, const std::string& where);
  void ApplyTransform(const Json& value, SceneObject& object, const std::string& where);
  void ApplyRect(const Json& value, SceneObject& object, const std::string& where);
  void AddComponents(const Json& list, SceneObject& object, const std::string& where);
  void AddChildren(const Json& list, SceneObject& object, const std::string& where, int depth);
  void SetFields(const TypeInfo& type, void* self, const Json& fields, const std::string& where);
  void SetField(const TypeInfo& type, void* self, std::string_view key, const Json& value, const std::string& where);
  void ApplyOverrides(const InstanceRecord& instance);
  void ReadAllFields();
  void AfterLoad(Object& object);
  // The concrete registered type, derived from `base`, that an entry names in "type".
  const TypeInfo& EntryType(const Json& entry, const TypeInfo& base, const std::string& what,
                            const std::string& where) const;
  std::shared_ptr<DataObject> NewData(const Json& entry, const std::string& where);

  Resources& store_;
  std::string file_;
  std::unique_ptr<Context> ctx_;
  Scene* scene_ = nullptr;
  bool detached_ = false;
  std::shared_ptr<SceneObject> templateRoot_;
  std::vector<SceneObject*> roots_;
  std::vector<ComponentRecord> components_;
  std::vector<InstanceRecord> instances_;
  std::vector<Component*> overridden_;  // instance components whose fields an override set
  Publish publish_;
  std::string defaultName_;
};

}  // namespace tv::platform
