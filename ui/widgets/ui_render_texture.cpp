/*
 * Renders prefabs into textures through one private scene that holds a disabled camera and a
 * canvas. The manager builds that scene when a target is first created and unloads it when the
 * last one is released. A target starts inactive, gets its texture and prefab instance from the
 * setup method that matches its kind, and is then rendered: the manager activates it, copies its
 * settings to the camera, draws once and deactivates it. Targets share the camera, canvas and
 * layer, so being active only during their own render keeps them out of each other's pictures.
 */
#include "ui/widgets/ui_render_texture.hpp"

#include <vector>

#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

TV_TYPE(UiRenderTextureManager, framework::Manager, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiRenderTexture, framework::FrameworkBehaviour, "Tarvolin.UI")
TV_TYPE_END

// ---- manager ------------------------------------------------------------------------

framework::SceneInitialiser* UiRenderTextureManager::SceneInitialiser() const {
  framework::IInitialiser* current = initialiser();
  // No initialiser gives null, which Prepare reports itself; one of another kind is an error here.
  if (current == nullptr) return nullptr;
  auto* scene = dynamic_cast<framework::SceneInitialiser*>(current);
  if (scene == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return scene;
}

framework::SceneManager* UiRenderTextureManager::SceneManager() const {
  framework::SceneInitialiser* scene = SceneInitialiser();
  return scene ? scene->sceneManager() : nullptr;
}

void UiRenderTextureManager::Prepare() {
  platform::Engine& engine = platform::Engine::Current();
  const int layer = engine.Project().LayerIndex(RenderLayerName);
  if (layer < 0) {
    throw InvalidOperationException("UiRenderTextureManager requires an assigned layer called \"" + RenderLayerName +
                                    "\"");
  }
  framework::SceneManager* scenes = SceneManager();
  if (scenes == nullptr) throw InvalidOperationException("UiRenderTextureManager needs a scene manager to prepare");
  // The scene of the last release goes at the end of its unload; until then
  // the name is taken. Checked first, so a refusal leaves nothing behind.
  if (engine.GetScenes().Find(RenderSceneName) != nullptr) {
    throw InvalidOperationException("UiRenderTextureManager cannot prepare while the scene \"" + RenderSceneName +
                                    "\" is still unloading");
  }
  renderLayer_ = layer;

  platform::SceneObject* cameraObject = platform::SceneObject::Create(CameraObjectName);
  platform::SceneObject* canvasObject = platform::SceneObject::Create(CanvasObjectName);
  scene_ = scenes->CreateScene(RenderSceneName, true, {cameraObject, canvasObject});

  auto* camera = cameraObject->AddComponent<platform::Camera>();
  canvasObject->AddComponent<platform::RectTransform>();
  auto* canvas = canvasObject->AddComponent<platform::Canvas>();
  canvasObject->AddComponent<platform::StandardRaycaster>();

  cameraObject->set_layer(renderLayer_);
  canvasObject->set_layer(renderLayer_);
  // A disabled camera draws only when Render asks it to.
  camera->set_enabled(false);
  camera->set_clearFlags(platform::CameraClearFlags::SolidColor);
  // Alpha 0 leaves the texture transparent where nothing is drawn.
  camera->set_backgroundColor(platform::Color(0, 0, 0, 0));
  // One bit per layer: layer 5 gives 32. The shift is unsigned so that layer 31 does not overflow
  // a signed int.
  camera->set_cullingMask(static_cast<std::int32_t>(1u << renderLayer_));

  canvas->set_renderMode(platform::RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(camera);

  renderCamera_ = platform::Ref<platform::Camera>(camera);
  renderCanvas_ = platform::Ref<platform::Canvas>(canvas);
}

void UiRenderTextureManager::Finish() {
  // RenderAndRelease can hand the texture to a caller who keeps it, so the camera lets go of it
  // before the scene's delayed unload.
  if (platform::Camera* camera = renderCamera_.get()) camera->set_targetTexture(nullptr);
  // The scene's objects go with the unload, not before it.
  if (std::shared_ptr<framework::IScene> scene = std::move(scene_)) scene->Unload(false);
  scene_.reset();
  renderCamera_.reset();
  renderCanvas_.reset();
}

UiRenderTexture* UiRenderTextureManager::CreateRenderTexture(bool ui, bool persistDeactivate) {
  if (!Prepared()) Prepare();
  platform::Camera* camera = renderCamera_.get();
  platform::Canvas* canvas = renderCanvas_.get();
  // Someone destroyed the scene's objects: a fresh scene is the only way on.
  if (camera == nullptr || canvas == nullptr) {
    // Finish first drops the references to the old scene. Prepare can still refuse, because that
    // scene's name stays taken until its unload ends.
    Finish();
    Prepare();
    camera = renderCamera_.get();
    canvas = renderCanvas_.get();
  }

  platform::SceneObject* object = scene_->CreateSceneObject(TargetObjectName);
  auto* target = object->AddComponent<UiRenderTexture>();
  if (ui) {
    // Decided at creation; the setup methods check it and refuse the wrong kind.
    target->ui_ = true;
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetParent(&canvas->transform(), false);
    rect->set_localScale(platform::Vector3::one);
    rect->set_localPosition(platform::Vector3::zero);
    rect->set_anchoredPosition(platform::Vector2(0, 0));
    // Anchors at opposite corners and a size delta of zero stretch the target over the whole
    // canvas, whatever its size.
    rect->set_anchorMin(platform::Vector2(0, 0));
    rect->set_anchorMax(platform::Vector2(1, 1));
    rect->set_pivot(platform::Vector2(0.5f, 0.5f));
    rect->set_sizeDelta(platform::Vector2(0, 0));
  } else {
    object->transform().SetParent(&camera->transform(), true);
  }
  object->set_layer(renderLayer_);
  // Stays off until Render switches it on for one draw.
  object->SetActive(false);

  RegisterManagedBehaviour<UiRenderTextureManager>(target);
  if (persistDeactivate) PersistManagedObject(framework::ManagedHandle(target));
  return target;
}

void UiRenderTextureManager::Release(UiRenderTexture& renderTexture) {
  ReleaseManagedObject(framework::ManagedHandle(&renderTexture));
  // The count is read after the release, so giving back the last target also ends the scene; the
  // next CreateRenderTexture builds another.
  if (Prepared() && ManagedCount() == 0) Finish();
}

void UiRenderTextureManager::Render(UiRenderTexture& target) {
  platform::Camera* camera = renderCamera_.get();
  if (!Prepared() || camera == nullptr) {
    throw InvalidOperationException("UiRenderTextureManager has no render scene to render in");
  }
  platform::SceneObject& object = target.sceneObject();
  object.SetActive(true);
  // The camera is shared, so the settings are written again for each render rather than once at
  // setup. The size matters only to an orthographic camera, the field of view only to a
  // perspective one.
  camera->set_nearClipPlane(target.Near());
  camera->set_farClipPlane(target.Far());
  camera->set_targetTexture(target.Texture());
  camera->set_orthographic(target.Orthographic());
  camera->set_orthographicSize(target.OrthographicSize());
  camera->set_fieldOfView(target.Fov());
  camera->Render();
  object.SetActive(false);
}

platform::SceneObject* UiRenderTextureManager::SetupRenderTexture(UiRenderTexture& renderTexture) {
  const platform::SceneObject* prefab = renderTexture.Prefab().get();
  if (prefab == nullptr) throw ArgumentNullException("targetPrefab");
  platform::Transform& parent = renderTexture.transform();
  // The offset is added to the parent's world position: a parent at (0, 0, 10) with offset (0, 1,
  // 0) puts the instance at (0, 1, 10).
  platform::SceneObject* instance = platform::Instantiate(*prefab, parent.position() + renderTexture.Offset(),
                                                          renderTexture.Rotation(), &parent);
  const int layer = renderLayer_;
  // The camera's mask holds only renderLayer_, so a part left on another layer of the prefab would
  // not be drawn.
  instance->ForEachInSubtree([layer](platform::SceneObject& part) { part.set_layer(layer); }, true);
  return instance;
}

void UiRenderTextureManager::OnShutdown() {
  framework::Manager::OnShutdown();
  // Releasing the last target may have ended the scene already; otherwise it goes here.
  if (Prepared()) Finish();
}

// ---- target -------------------------------------------------------------------------

UiRenderTextureManager& UiRenderTexture::LiveManager() const {
  UiRenderTextureManager* owner = manager();
  // A released target has no manager, so setup and render calls on it stop here instead of
  // following a null pointer.
  if (owner == nullptr) throw InvalidOperationException("The render texture target has been released");
  return *owner;
}

void UiRenderTexture::CommonSetup(int width, int height, const platform::AssetRef<platform::SceneObject>& targetPrefab,
                                  platform::Vector3 targetOffset, platform::Quaternion targetRotation,
                                  float cameraNearClip, float cameraFarClip) {
  UiRenderTextureManager& owner = LiveManager();
  if (!targetPrefab) throw ArgumentNullException("targetPrefab");
  // Made before anything changes: a refused size leaves the target as it was.
  auto texture = std::make_shared<platform::RenderTexture>(width, height, 16);
  texture_ = platform::AssetRef<platform::RenderTexture>(std::move(texture));
  // SetupRenderTexture reads the prefab, offset and rotation back from the target, so they are
  // stored before it is called below.
  prefab_ = targetPrefab;
  offset_ = targetOffset;
  rotation_ = targetRotation;
  near_ = cameraNearClip;
  far_ = cameraFarClip;
  if (platform::SceneObject* previous = prefabInstance_.get()) {
    // Out of every render before its queued destruction comes.
    previous->SetActive(false);
    platform::Destroy(previous);
  }
  // Cleared before the new instance is made, so a failing SetupRenderTexture leaves no reference
  // to the one being destroyed.
  prefabInstance_.reset();
  prefabInstance_ = platform::Ref<platform::SceneObject>(owner.SetupRenderTexture(*this));
}

void UiRenderTexture::Setup(int width, int height, const platform::AssetRef<platform::SceneObject>& targetPrefab,
                            platform::Vector3 targetOffset, platform::Quaternion targetRotation, float cameraNearClip,
                            float cameraFarClip, float cameraFov) {
  // Checked before CommonSetup, so a call on the wrong kind changes nothing.
  if (ui_) throw InvalidOperationException("Cannot call Setup() on a UI render texture");
  CommonSetup(width, height, targetPrefab, targetOffset, targetRotation, cameraNearClip, cameraFarClip);
  fov_ = cameraFov;
}

void UiRenderTexture::SetupOrthographic(int width, int height,
                                        const platform::AssetRef<platform::SceneObject>& targetPrefab,
                                        platform::Vector3 targetOffset, platform::Quaternion targetRotation,
                                        float cameraNearClip, float cameraFarClip, float cameraSize) {
  if (ui_) throw InvalidOperationException("Cannot call SetupOrthographic() on a UI render texture");
  CommonSetup(width, height, targetPrefab, targetOffset, targetRotation, cameraNearClip, cameraFarClip);
  orthographicSize_ = cameraSize;
  // Makes the camera in Render project by size instead of by field of view.
  orthographic_ = true;
}

void UiRenderTexture::SetupUi(int width, int height, const platform::AssetRef<platform::SceneObject>& uiPrefabTarget) {
  if (!ui_) throw InvalidOperationException("Cannot call SetupUi() on a non-UI render texture");
  // A UI target takes no offset or rotation from the caller; its clip distances are fixed at 50
  // and 150 and its field of view at 45.
  CommonSetup(width, height, uiPrefabTarget, platform::Vector3::zero, platform::Quaternion::identity, 50, 150);
  fov_ = 45;
}

void UiRenderTexture::Render() { LiveManager().Render(*this); }

platform::AssetRef<platform::RenderTexture> UiRenderTexture::RenderAndRelease() {
  UiRenderTextureManager& owner = LiveManager();
  owner.Render(*this);
  // The caller's own reference is taken before the release, so the picture outlives the target.
  platform::AssetRef<platform::RenderTexture> texture = texture_;
  owner.Release(*this);
  return texture;
}

void UiRenderTexture::OnShutdown() {
  // Destroy only queues the removal, so the base can still finish its shutdown on this object. The
  // prefab instance is a child of it and goes with it.
  platform::Destroy(&sceneObject());
  framework::ManagedBehaviour<UiRenderTextureManager>::OnShutdown();
}

}  // namespace tv::ui
