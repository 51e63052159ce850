// Scene-object templates (a 3D model, or a piece of UI) rendered into textures
// the interface can show, for example as portraits.
//
// UiRenderTextureManager keeps a private persistent render scene,
// "uirendertexturescene", from the first target to the last release: one
// camera that renders only when asked and sees only the project's
// "RenderTexture" layer, and one canvas for UI targets. Each UiRenderTexture
// is a target on that scene that owns its texture and the template instance;
// it stays inactive except while it renders, so the camera only ever sees one.
//
//   UiRenderTexture* target = renderTextures.CreateRenderTexture(false, false);
//   target->Setup(256, 256, avatarTemplate, Vector3(0, -1, 3), Quaternion::identity, 0.3f, 10, 30);
//   AssetRef<RenderTexture> portrait = target->RenderAndRelease();   // the target is gone, the texture stays
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/managers/managed_object.hpp"
#include "framework/managers/manager.hpp"
#include "framework/scenes/scene_interface.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/render_texture.hpp"

namespace tv::platform {
class Camera;
class Canvas;
}  // namespace tv::platform

namespace tv::framework {
class SceneInitialiser;
class SceneManager;
}  // namespace tv::framework

namespace tv::ui {

class UiRenderTexture;

class UiRenderTextureManager : public framework::Manager {
  TV_REFLECTABLE(UiRenderTextureManager);

 public:
  // The layer the project must define; the render scene's objects live on it.
  static inline const std::string RenderLayerName = "RenderTexture";
  static inline const std::string RenderSceneName = "uirendertexturescene";
  static inline const std::string CameraObjectName = "RenderTexture Camera";
  static inline const std::string CanvasObjectName = "RenderTexture Canvas";
  static inline const std::string TargetObjectName = "RenderTexture Target";

  UiRenderTextureManager() = default;

  // The render scene exists.
  bool Prepared() const { return scene_ != nullptr; }
  platform::Camera* renderCamera() const { return renderCamera_.get(); }
  platform::Canvas* renderCanvas() const { return renderCanvas_.get(); }
  int renderLayer() const { return renderLayer_; }
  const std::shared_ptr<framework::IScene>& scene() const { return scene_; }

  // The initialiser as a scene initialiser (InvalidCastException for another
  // kind; none without one) and its scene manager.
  framework::SceneInitialiser* SceneInitialiser() const;
  framework::SceneManager* SceneManager() const;

  // A new inactive target, preparing the render scene first when needed
  // (InvalidOperationException "UiRenderTextureManager requires an assigned
  // layer called "RenderTexture"" when the project has no such layer; nothing
  // is created then). With `persistDeactivate` it survives the manager's
  // deactivation.
  UiRenderTexture* CreateRenderTexture(bool ui, bool persistDeactivate);
  // Ends the target (its object and instance are destroyed); the last
  // release tears the render scene down.
  void Release(UiRenderTexture& renderTexture);
  // Renders the target into its texture now.
  void Render(UiRenderTexture& target);
  // Instantiates the target's template under it, everything on the render layer.
  platform::SceneObject* SetupRenderTexture(UiRenderTexture& renderTexture);

 protected:
  // The render scene goes with the manager.
  void OnShutdown() override;

 private:
  void Prepare();
  void Finish();

  std::shared_ptr<framework::IScene> scene_;
  platform::Ref<platform::Camera> renderCamera_;
  platform::Ref<platform::Canvas> renderCanvas_;
  int renderLayer_ = -1;
};

class UiRenderTexture : public framework::ManagedBehaviour<UiRenderTextureManager> {
  TV_REFLECTABLE(UiRenderTexture);

 public:
  UiRenderTexture() = default;

  const platform::AssetRef<platform::SceneObject>& Prefab() const { return prefab_; }
  // Instance position relative to the target's position.
  platform::Vector3 Offset() const { return offset_; }
  platform::Quaternion Rotation() const { return rotation_; }
  bool Orthographic() const { return orthographic_; }
  // Half the height of the orthographic view.
  float OrthographicSize() const { return orthographicSize_; }
  float Near() const { return near_; }
  float Far() const { return far_; }
  // Vertical field of view in degrees.
  float Fov() const { return fov_; }
  platform::SceneObject* PrefabInstance() const { return prefabInstance_.get(); }
  const platform::AssetRef<platform::RenderTexture>& Texture() const { return texture_; }
  bool Ui() const { return ui_; }

  // Perspective setup of a non-UI target: a new width x height texture with a
  // 16-bit depth buffer and a new instance of the template (the previous one
  // goes). InvalidOperationException "Cannot call Setup() on a UI render
  // texture" for a UI target; ArgumentNullException for no template; the
  // target is unchanged then.
  void Setup(int width, int height, const platform::AssetRef<platform::SceneObject>& targetPrefab,
             platform::Vector3 targetOffset, platform::Quaternion targetRotation, float cameraNearClip,
             float cameraFarClip, float cameraFov);
  // Orthographic setup of a non-UI target ("Cannot call SetupOrthographic() on
  // a UI render texture" for a UI target).
  void SetupOrthographic(int width, int height, const platform::AssetRef<platform::SceneObject>& targetPrefab,
                         platform::Vector3 targetOffset, platform::Quaternion targetRotation, float cameraNearClip,
                         float cameraFarClip, float cameraSize);
  // Setup of a UI target: no offset or rotation, clip planes 50 and 150, field
  // of view 45 ("Cannot call SetupUi() on a non-UI render texture" otherwise).
  void SetupUi(int width, int height, const platform::AssetRef<platform::SceneObject>& uiPrefabTarget);
  // Marks the target as a UI target.
  void ConfigureForUi() { ui_ = true; }

  // Renders into the texture now. InvalidOperationException once released.
  void Render();
  // Renders, releases the target and hands back the texture, which stays the
  // caller's.
  platform::AssetRef<platform::RenderTexture> RenderAndRelease();

  // Destroys the target's object (the instance with it), then the managed base's shutdown.
  void OnShutdown() override;

 private:
  friend class UiRenderTextureManager;
  void CommonSetup(int width, int height, const platform::AssetRef<platform::SceneObject>& targetPrefab,
                   platform::Vector3 targetOffset, platform::Quaternion targetRotation, float cameraNearClip,
                   float cameraFarClip);
  UiRenderTextureManager& LiveManager() const;

  platform::AssetRef<platform::SceneObject> prefab_;
  platform::Vector3 offset_;
  platform::Quaternion rotation_ = platform::Quaternion::identity;
  bool orthographic_ = false;
  float orthographicSize_ = 0;
  float near_ = 0;
  float far_ = 0;
  float fov_ = 0;
  platform::Ref<platform::SceneObject> prefabInstance_;
  platform::AssetRef<platform::RenderTexture> texture_;
  bool ui_ = false;
};

}  // namespace tv::ui
