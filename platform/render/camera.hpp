// A camera: a behaviour whose object's pose is the eye. Headless there is no
// drawing; what the game needs is the projection maths, so rays through screen
// points (touches) are exact. The view covers the whole device screen, or the
// whole target texture when it has one.
//
// Render() draws once on request, enabled or not: the null device clears the
// target texture by the clear flags and records which objects the culling
// mask let through (render_texture.hpp).
#pragma once

#include <cstdint>
#include <utility>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/render_texture.hpp"

namespace tv::platform {

// What the camera renders into its depth texture, as flags.
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return DepthTextureMode(int(a) | int(b));
}

class Camera : public Behaviour {
  TV_REFLECTABLE(Camera);

 public:
  Camera() = default;

  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return nearClipPlane_; }
  void set_nearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void set_farClipPlane(float distance) { farClipPlane_ = distance; }
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units, when orthographic.
  float orthographicSize() const { return orthographicSize_; }
  void set_orthographicSize(float value) { orthographicSize_ = value; }

  // Rendering switches: high dynamic range, multi-sample anti-aliasing,
  // occlusion culling (all on by default, as the engine has them).
  bool allowHDR() const { return allowHDR_; }
  void set_allowHDR(bool value) { allowHDR_ = value; }
  bool allowMSAA() const { return allowMSAA_; }
  void set_allowMSAA(bool value) { allowMSAA_ = value; }
  bool useOcclusionCulling() const { return useOcclusionCulling_; }
  void set_useOcclusionCulling(bool value) { useOcclusionCulling_ = value; }
  DepthTextureMode depthTextureMode() const { return depthTextureMode_; }
  void set_depthTextureMode(DepthTextureMode mode) { depthTextureMode_ = mode; }

  // The part of the screen it draws into, normalised (0..1 from the bottom
  // left). Headless nothing is drawn, so the projection maths keep covering
  // the whole screen.
  Rect rect() const { return rect_; }
  void set_rect(Rect value) { rect_ = value; }

  // What a render clears first, and to which colour (the engine's defaults:
  // the skybox, which headless clears to the background colour too; the
  // background is the null frame buffer's colour at 5 of 255 alpha).
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void set_clearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void set_backgroundColor(Color colour) { backgroundColor_ = colour; }
  // One bit per layer the camera sees; -1 (every bit) by default.
  std::int32_t cullingMask() const { return cullingMask_; }
  void set_cullingMask(std::int32_t mask) { cullingMask_ = mask; }
  // Whether the mask holds that layer (0 to 31; false outside).
  bool Sees(int layer) const;

  // Where a render goes; none: the screen. The camera keeps the texture
  // alive while it is set.
  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void set_targetTexture(AssetRef<RenderTexture> texture) { targetTexture_ = std::move(texture); }

  // Renders once now (whatever the enabled flag): Skybox and SolidColor fill
  // the target texture with the background colour, Depth and Nothing leave
  // its pixels; the record lists every active object on a layer of the mask.
  void Render();
  int renderCount() const { return renderCount_; }
  // The last Render() of this camera (frame 0 before the first).
  const CameraRenderRecord& lastRender() const { return lastRender_; }

  // The target texture's size when there is one, else the screen of the
  // running engine, in pixels (0 without an engine).
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height; 1 for an empty screen.
  float aspect() const;

  // The ray from the near plane through a screen point (pixels, origin at the
  // bottom left; z is ignored) in world space.
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ScreenPointToRay(Vector2 position) const { return ScreenPointToRay(Vector3(position.x, position.y, 0)); }

  // Points between world space and the view. Viewport points run 0..1 across
  // the view (origin at the bottom left), screen points in pixels; z is the
  // distance in front of the camera along its forward axis, in world units.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

 private:
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  bool allowHDR_ = true;
  bool allowMSAA_ = true;
  bool useOcclusionCulling_ = true;
  DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
  Rect rect_{0, 0, 1, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.192157f, 0.301961f, 0.474510f, 0.0196078f};
  std::int32_t cullingMask_ = -1;
  AssetRef<RenderTexture> targetTexture_;
  int renderCount_ = 0;
  CameraRenderRecord lastRender_;
};

}  // namespace tv::platform
