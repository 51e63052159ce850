// Canvases and canvas groups. A root canvas in a screen-space mode lies in the
// screen's pixel space: its rectangle covers the screen (divided by the scale
// factor, its scale the factor), so its children's world corners are screen
// points. World-space canvases keep their authored rectangle and are seen
// through their world camera.
//
// The graphics a canvas draws are those below it that no nested canvas takes,
// in hierarchy order (later ones drawn over earlier ones).
#pragma once

#include <vector>

#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

class Camera;
class Graphic;
class SceneObject;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
TV_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas : public Behaviour {
  TV_REFLECTABLE(Canvas);

 public:
  Canvas() = default;

  RenderMode renderMode() const { return renderMode_; }
  void set_renderMode(RenderMode mode);
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int order) { sortingOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void set_overrideSorting(bool value) { overrideSorting_ = value; }
  Camera* worldCamera() const { return worldCamera_.get(); }
  void set_worldCamera(Camera* camera);
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float factor);
  // Sprite pixels per UI unit that draw one to one (images divide by it).
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void set_referencePixelsPerUnit(float value) { referencePixelsPerUnit_ = value; }

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The order the canvas draws in: that of the sorting group it stands in
  // (sorting_group.hpp), else its own when it is a root or overrides
  // sorting, else that of the canvas it is nested in.
  int renderOrder() const;

  // The nearest enabled canvas on the object or its ancestors, or null.
  static Canvas* Of(const SceneObject& object);

  // Its graphics in drawing order (clears `out` first; allocation-free once warm).
  void GetGraphics(std::vector<Graphic*>& out) const;

  // Makes a screen-space root cover the screen again (done when enabled and
  // when the screen size or scale factor changes).
  void FitToScreen();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Ref<Camera> worldCamera_;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
  int fittedWidth_ = -1, fittedHeight_ = -1;
};

// A group's alpha, interactable and raycast-blocking flags apply to its object
// and everything below it, up to a group that ignores its parents. Every
// change, and enabling or disabling the group, reaches OnCanvasGroupChanged of
// the behaviours on its object and below.
class CanvasGroup : public Behaviour {
  TV_REFLECTABLE(CanvasGroup);

 public:
  CanvasGroup() = default;

  float alpha() const { return alpha_; }
  void set_alpha(float value);
  bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void set_blocksRaycasts(bool value);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void set_ignoreParentGroups(bool value);

  // The chain's verdicts at an object: the product of the alphas, and whether
  // every group lets raycasts through / allows interaction.
  static float AlphaAt(const SceneObject& object);
  static bool BlocksRaycastsAt(const SceneObject& object);
  static bool InteractableAt(const SceneObject& object);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace tv::platform
