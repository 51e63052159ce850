// The component on a panel scene's root object: what the UI manager reads
// when it loads the scene (data storages, the scene's own event system,
// occluders, canvases, raycasters). Framework raycasters register themselves
// here while they exist; the authored raycasters are the legacy list, stored
// under the older key "raycasters".
#pragma once

#include <optional>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class Canvas;
class EventSystem;
class StandardRaycaster;
}  // namespace tv::platform

namespace tv::ui {

class GraphicRaycaster;
class Occluder;
class UiDataStorage;
class UiPopulator;

class UiPanel : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(UiPanel);

 public:
  UiPanel() = default;

  platform::Ref<UiDataStorage> dataStorage;
  platform::Ref<platform::EventSystem> eventSystem;
  // Absent is a broken scene; present and empty is a panel without shared data.
  std::optional<std::vector<platform::Ref<UiDataStorage>>> secondaryDataStorageList;
  std::vector<platform::Ref<Occluder>> occluders;
  std::vector<platform::Ref<platform::Canvas>> canvases;
  std::vector<platform::Ref<platform::StandardRaycaster>> legacyRaycasters;

  UiDataStorage* PrimaryDataStorage() const;
  const std::optional<std::vector<platform::Ref<UiDataStorage>>>& SecondaryDataStorage() const {
    return secondaryDataStorageList;
  }
  platform::EventSystem* RemovableEventSystem() const;
  const std::vector<platform::Ref<Occluder>>& OccluderList() const { return occluders; }
  const std::vector<GraphicRaycaster*>& RaycasterList() const { return raycasters; }
  const std::vector<platform::Ref<platform::StandardRaycaster>>& LegacyRaycasterList() const {
    return legacyRaycasters;
  }
  const std::vector<platform::Ref<platform::Canvas>>& CanvasList() const { return canvases; }

  void OnRaycasterAdded(GraphicRaycaster* raycaster);
  // The first occurrence.
  void OnRaycasterRemoved(GraphicRaycaster* raycaster);

  // Editor hooks: nothing at run time.
  static void RegisterElement(UiPopulator* populator) { (void)populator; }
  static void RegisterDataStorage(UiDataStorage* storage) { (void)storage; }

 private:
  std::vector<GraphicRaycaster*> raycasters;
};

}  // namespace tv::ui
