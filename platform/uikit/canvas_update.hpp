// The toolkit's per-engine drawing state. Graphics marked dirty queue here;
// the canvas-update phase runs the layout queue, then rebuilds each queued
// graphic's dirty parts into its renderer (nothing is queued when nothing is
// dirty, so a quiet frame does no work). The render phase records the frame
// snapshot. It also owns the white texture and the default UI materials.
#pragma once

#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"
#include "platform/render/texture.hpp"
#include "platform/uikit/frame_snapshot.hpp"

namespace tv::platform {

class Canvas;
class Graphic;

class CanvasUpdateRegistry final : public EngineService {
 public:
  static CanvasUpdateRegistry& Of(Engine& engine);
  // None without an engine (or before anything asked for it).
  static CanvasUpdateRegistry* Current();

  explicit CanvasUpdateRegistry(Engine& engine);

  // Queues the graphic for the next canvas update (once). Queued during a
  // rebuild: the next frame's update.
  void RegisterForRebuild(Graphic& graphic);
  void Unregister(Graphic& graphic);
  bool IsQueued(const Graphic& graphic) const;
  std::size_t queuedCount() const;

  // Runs the canvas update now (tests; the phase hook calls it too).
  void PerformUpdate();
  // Records the snapshot now (the render phase calls it too).
  void RecordSnapshot();
  const FrameSnapshot& lastSnapshot() const { return snapshot_; }
  // Graphics rebuilt by the last canvas update.
  int lastRebuildCount() const { return lastRebuildCount_; }

  // A 4x4 white texture: what an image without a sprite or texture draws.
  Texture2D* whiteTexture();
  // The default UI material (shader "UI/Default").
  Material* defaultMaterial();
  // The default for sprites with a separate alpha texture (shader "UI/DefaultETC1").
  Material* etc1DefaultMaterial();

 private:
  Engine& engine_;
  std::vector<Graphic*> queue_;
  std::vector<Graphic*> rebuilding_;
  std::vector<Canvas*> canvasOrder_;
  std::vector<Graphic*> graphics_;
  FrameSnapshot snapshot_;
  int lastRebuildCount_ = 0;
  AssetRef<Texture2D> white_;
  AssetRef<Material> default_;
  AssetRef<Material> etc1_;
};

}  // namespace tv::platform
