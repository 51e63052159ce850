// Shared pieces of the scene, resource and cloning tests: the fixture's engine
// with its in-memory resources, and registered test types with authored fields
// of every kind the loader handles.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/authored_event.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {

// A behaviour with authored fields of each kind, and a journal of its hooks
// ("<object>.<hook>").
class Gadget : public Behaviour {
  TV_REFLECTABLE(Gadget);

 public:
  int count = 0;
  float speed = 1.f;
  std::string label;
  Vector3 offset;
  Color tint;
  Ref<SceneObject> target;
  Ref<Gadget> peer;
  Ref<Transform> anchor;
  std::vector<Ref<SceneObject>> list;
  AssetRef<TextAsset> text;
  AssetRef<SceneObject> spawn;
  AuthoredEvent onClick;
  int ticks = 0;  // run-time only
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void Say(std::string what) { calls.push_back("Say " + what); }

  // Runs inside every Gadget's OnCreate (tests set it with Override).
  static std::function<void(Gadget&)>& CreateHook() {
    static std::function<void(Gadget&)> hook;
    return hook;
  }

 protected:
  void OnCreate() override {
    Note("OnCreate");
    if (CreateHook()) CreateHook()(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) const { Journal().push_back(sceneObject().name() + "." + hook); }
};

// Keeps a derived form of its authored list, rebuilt after each load.
class Tally : public Behaviour, public ISerialisationCallbacks {
  TV_REFLECTABLE(Tally);

 public:
  std::vector<int> values;
  int total = 0;  // derived
  int saves = 0;
  void OnBeforeSave() override { ++saves; }
  void OnAfterLoad() override {
    total = 0;
    for (int v : values) total += v;
    Journal().push_back("Tally.OnAfterLoad");
  }
};

// A table with rows that point at each other and back at their table.
class Row;
class Table : public DataObject, public ISerialisationCallbacks {
  TV_REFLECTABLE(Table);

 public:
  // Shares its simple name with the top-level Part.
  struct Part {
    TV_REFLECTABLE(Part);
    int size = 0;
  };

  std::vector<AssetRef<Row>> rows;
  std::string title;
  std::size_t indexed = 0;  // derived
  void OnBeforeSave() override {}
  void OnAfterLoad() override {
    indexed = rows.size();
    Journal().push_back("Table.OnAfterLoad");
  }

 protected:
  void OnEnable() override { Journal().push_back(name() + ".OnEnable"); }
  void OnDisable() override { Journal().push_back(name() + ".OnDisable"); }
};

class Row : public DataObject {
  TV_REFLECTABLE(Row);

 public:
  int value = 0;
  AssetRef<Table> table;
  AssetRef<Row> next;

 protected:
  void OnEnable() override { Journal().push_back(name() + ".OnEnable"); }
};

// A component type that cannot be made.
class Part : public Behaviour {
  TV_REFLECTABLE(Part);

 public:
  virtual void Use() = 0;
};

void RegisterLoaderTestTypes();

class LoaderTest : public EngineTest {
 protected:
  LoaderTest() { RegisterLoaderTestTypes(); }

  void Add(std::string path, std::string content) { Files().Add(std::move(path), std::move(content)); }
  Resources& Store() { return engine().GetResources(); }
  Scenes& SceneList() { return engine().GetScenes(); }
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

}  // namespace tv::platform::testing
