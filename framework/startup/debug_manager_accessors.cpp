// DebugManager's views of its initialiser: the debug folder sits below start-up, so
// they are defined here, where the scene initialiser is known.
#include "framework/debug/debug_manager.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework {

SceneInitialiser* DebugManager::sceneInitialiser() const {
  IInitialiser* current = initialiser();
  if (current == nullptr) return nullptr;
  auto* scene = dynamic_cast<SceneInitialiser*>(current);
  if (scene == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return scene;
}

SaveGameManager& DebugManager::saveGameManager() const {
  SceneInitialiser* scene = sceneInitialiser();
  if (scene == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
  return scene->saveGameManager();
}

}  // namespace tv::framework
