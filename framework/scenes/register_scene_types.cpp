/*
 * Enters the scene manager's types into the reflection registry in one call. The nested State enum
 * needs the type info that adding SceneManager returns, so the class is added before its enum.
 */
#include "framework/scenes/register_scene_types.hpp"

#include "framework/scenes/scene_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterSceneTypes(platform::TypeRegistry& registry) {
  registry.Add<IScene>();
  const platform::TypeInfo& sceneManager = registry.Add<SceneManager>();
  registry.AddEnum<SceneManager::State>(sceneManager);
  registry.Add<SceneLoadedNotification>();
  registry.Add<NotificationBeforeLoadSceneAssets>();
  registry.Add<NotificationLoadSceneAssetsComplete>();
  registry.Add<NotificationSceneTransitionComplete>();
  registry.Add<SceneNestedObject>();
}

}  // namespace tv::framework
