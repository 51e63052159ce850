// Helpers for the publisher's software: a placeholder that keeps the
// publisher's cross-promotion view over a rectangle of the game's canvas, and
// a loader that puts the publisher's SDK object into the scene.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::tmpl::MariskHelper {

class MariskCrossPromo : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(MariskCrossPromo);

 public:
  MariskCrossPromo() = default;

  // The game's canvas and the placeholder rectangle in it.
  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::RectTransform> rectTransform;
  // The publisher's cross-promotion canvas, instantiated at start.
  platform::AssetRef<platform::SceneObject> canvasCrossPromoPrefab;
  platform::Ref<platform::Canvas> canvasCrossPromo;
  // The instance's first child, kept on the placeholder every frame.
  platform::Ref<platform::RectTransform> mariskCrossPromo;

  // Instantiates the canvas and takes its first child rectangle
  // (InvalidCastException when that child is no rectangle).
  void OnStart() override;
  // Puts the view's pivot on the placeholder's pivot, in screen space.
  framework::UpdateState OnUpdate() override;

  // The view shows whatever the publisher's software decides.
  void Show(bool show) { (void)show; }
};

class PelmoryLoader : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(PelmoryLoader);

 public:
  PelmoryLoader() = default;

  // The publisher's SDK object.
  platform::AssetRef<platform::SceneObject> pelmoryPrefab;

  // Instantiates the SDK object, then removes the loader's own object.
  void OnCreate() override;
};

}  // namespace tv::tmpl::MariskHelper
