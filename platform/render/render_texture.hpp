// A texture a camera renders into: its size, the bits of its depth buffer and
// its colour pixels on the CPU (RGBA8, rows bottom first, as Texture2D keeps
// them). Headless nothing is drawn, so a render fills the pixels with the
// camera's clear colour and leaves a record of what the camera saw, which the
// texture keeps after the camera and what it rendered are gone.
//
//   auto texture = std::make_shared<RenderTexture>(256, 256, 16);
//   camera.set_targetTexture(texture);
//   camera.Render();
//   texture->GetPixel(0, 0);            // the camera's background colour
//   texture->lastRender().visibleObjects;
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

class Camera;
class RenderTexture;
class SceneObject;

// What a camera clears before it draws (the engine's numbering).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
TV_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

// One render of one camera, as the null device saw it.
struct CameraRenderRecord {
  // The engine frame it ran in (0: no render yet).
  std::uint64_t frame = 0;
  Ref<Camera> camera;
  // None: the render went to the screen.
  Ref<RenderTexture> target;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor;
  std::int32_t cullingMask = -1;
  // Every object active in hierarchy whose layer the mask holds: loaded scenes
  // in order, then the kept-across-loads scene, depth-first in each.
  std::vector<Ref<SceneObject>> visibleObjects;

  // Whether that object was among the visible ones.
  bool Saw(const SceneObject& object) const;
};

class RenderTexture : public Object {
  TV_REFLECTABLE(RenderTexture);

 public:
  // Depth buffer bits the engine offers.
  static constexpr int kDepthBits[] = {0, 16, 24, 32};

  // ArgumentOutOfRangeException for a negative size, one of more than 2^28
  // pixels, or a depth that is not 0, 16, 24 or 32. Transparent black when made.
  RenderTexture(int width, int height, int depth);

  int width() const { return width_; }
  int height() const { return height_; }
  // Bits of the depth buffer.
  int depth() const { return depth_; }

  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // IndexOutOfRangeException outside the texture.
  Color32 GetPixel(int x, int y) const;
  // Every pixel that colour (what a clear does).
  void Fill(Color32 colour);

  // Renders that went into this texture, and the last of them.
  int renderCount() const { return renderCount_; }
  const CameraRenderRecord& lastRender() const { return lastRender_; }

 private:
  friend class Camera;
  void Record(const CameraRenderRecord& record);

  int width_;
  int height_;
  int depth_;
  std::vector<Color32> pixels_;
  int renderCount_ = 0;
  CameraRenderRecord lastRender_;
};

}  // namespace tv::platform
