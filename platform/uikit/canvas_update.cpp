/*
 * Rebuilds dirty graphics once per canvas-update phase and then, in the render phase, copies what
 * they draw into one flat frame snapshot. Graphics enter the queue through RegisterForRebuild,
 * guarded by a flag stored on the graphic itself; PerformUpdate swaps the queue out, settles
 * layout, and rebuilds what is still enabled. RecordSnapshot orders the enabled canvases and
 * appends their meshes and glyphs to shared arrays, with offsets telling the renderers apart. The
 * queues hold raw pointers, so a graphic must be unregistered before it goes away.
 */
#include "platform/uikit/canvas_update.hpp"

#include <algorithm>

#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/toolkit_state.hpp"

namespace tv::platform {

// ---- FrameSnapshot ---------------------------------------------------------------

const RendererSnapshot* FrameSnapshot::Find(const Graphic& graphic) const {
  // A linear search. The returned pointer refers into the vector, so it does not outlast the next
  // recording.
  for (const RendererSnapshot& r : renderers) {
    if (r.graphic.get() == &graphic) return &r;
  }
  return nullptr;
}

std::size_t FrameSnapshot::DrawingRendererCount() const {
  std::size_t n = 0;
  for (const RendererSnapshot& r : renderers) n += r.indexCount > 0 ? 1 : 0;
  return n;
}

// Clearing a vector keeps its capacity, so later frames of similar size need no new storage.
void FrameSnapshot::Clear() {
  canvases.clear();
  renderers.clear();
  vertices.clear();
  indices.clear();
  glyphs.clear();
}

// ---- CanvasUpdateRegistry ----------------------------------------------------------

CanvasUpdateRegistry::CanvasUpdateRegistry(Engine& engine) : engine_(engine) {
  // Canvases fit the screen first (their hook is added first), so a size
  // change is rebuilt in the same frame.
  UiToolkitState::Of(engine);
  // The hooks capture this registry, so it must live as long as the engine can run them.
  engine.AddPhaseHook(Phase::CanvasUpdate, [this] { PerformUpdate(); });
  engine.AddPhaseHook(Phase::Render, [this] { RecordSnapshot(); });
}

CanvasUpdateRegistry& CanvasUpdateRegistry::Of(Engine& engine) {
  if (auto* registry = engine.FindService<CanvasUpdateRegistry>()) return *registry;
  return engine.AddService(std::make_unique<CanvasUpdateRegistry>(engine));
}

CanvasUpdateRegistry* CanvasUpdateRegistry::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindService<CanvasUpdateRegistry>() : nullptr;
}

void CanvasUpdateRegistry::RegisterForRebuild(Graphic& graphic) {
  // The flag prevents duplicates without searching the queue.
  if (graphic.queued_) return;
  graphic.queued_ = true;
  queue_.push_back(&graphic);
}

void CanvasUpdateRegistry::Unregister(Graphic& graphic) {
  if (!graphic.queued_) return;
  graphic.queued_ = false;
  for (Graphic*& g : queue_) {
    // Entries are nulled rather than erased, because one graphic's rebuild may unregister another
    // while PerformUpdate is walking the list. Readers of both lists therefore skip nulls.
    if (g == &graphic) g = nullptr;
  }
  for (Graphic*& g : rebuilding_) {
    if (g == &graphic) g = nullptr;
  }
}

bool CanvasUpdateRegistry::IsQueued(const Graphic& graphic) const { return graphic.queued_; }

std::size_t CanvasUpdateRegistry::queuedCount() const {
  return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](Graphic* g) { return g; }));
}

void CanvasUpdateRegistry::PerformUpdate() {
  lastRebuildCount_ = 0;
  // Runs before the empty check, so graphics that layout marks dirty are rebuilt in this same
  // update.
  if (auto* layout = engine_.FindService<LayoutRebuilder>()) layout->PerformLayout();
  if (queue_.empty()) return;
  // What is queued while these rebuild waits for the next update.
  rebuilding_.swap(queue_);
  // The swap handed over the other vector's storage; emptying it keeps the capacity for reuse.
  queue_.clear();
  // Layout first: sizes settle before meshes are built from them.
  for (Graphic* g : rebuilding_) {
    if (g && g->layoutDirty_) g->RebuildLayout();
  }
  for (std::size_t i = 0; i < rebuilding_.size(); ++i) {
    Graphic* g = rebuilding_[i];
    if (!g) continue;
    // Must be reset before the rebuild, since RegisterForRebuild ignores a graphic that still
    // carries the flag.
    g->queued_ = false;
    rebuilding_[i] = nullptr;
    // A graphic disabled while waiting leaves the queue without being rebuilt or counted.
    if (g->IsDestroyed() || !g->isActiveAndEnabled()) continue;
    // A dirty mark made by this rebuild queues the graphic again for the next frame.
    Lifecycle::Guard(g, [g] { g->Rebuild(); });
    ++lastRebuildCount_;
  }
  rebuilding_.clear();
}

void CanvasUpdateRegistry::RecordSnapshot() {
  // Cleared before the state check, so without toolkit state the snapshot is empty rather than
  // left over from an earlier frame.
  snapshot_.Clear();
  snapshot_.frame = engine_.Times().frameCount;
  UiToolkitState* state = UiToolkitState::Current();
  if (!state) return;
  canvasOrder_.clear();
  for (Canvas* c : state->canvases) {
    if (c->isActiveAndEnabled()) canvasOrder_.push_back(c);
  }
  // Insertion sort: stable and allocation-free for the few canvases there are.
  for (std::size_t i = 1; i < canvasOrder_.size(); ++i) {
    Canvas* c = canvasOrder_[i];
    const int order = c->renderOrder();
    std::size_t j = i;
    // The strict comparison keeps ties in list order: orders 3, 1, 3 become 1 followed by the two
    // 3s as they stood.
    while (j > 0 && canvasOrder_[j - 1]->renderOrder() > order) {
      canvasOrder_[j] = canvasOrder_[j - 1];
      --j;
    }
    canvasOrder_[j] = c;
  }
  for (Canvas* c : canvasOrder_) {
    CanvasSnapshot cs;
    cs.canvas = Ref<Canvas>(c);
    cs.sortingOrder = c->renderOrder();
    cs.firstRenderer = snapshot_.renderers.size();
    c->GetGraphics(graphics_);
    for (Graphic* g : graphics_) {
      // GetGraphics also returns disabled graphics, so they are dropped here.
      if (!g->isActiveAndEnabled()) continue;
      const CanvasRenderer& cr = g->canvasRenderer();
      if (cr.cull) continue;
      RendererSnapshot rs;
      rs.graphic = Ref<Graphic>(g);
      rs.localToWorld = g->transform().localToWorldMatrix();
      // Offsets are taken before the append. Mesh indices are copied unchanged, so they count from
      // firstVertex, not from the start of the shared array.
      rs.firstVertex = snapshot_.vertices.size();
      rs.vertexCount = cr.mesh().vertices.size();
      rs.firstIndex = snapshot_.indices.size();
      rs.indexCount = cr.mesh().indices.size();
      snapshot_.vertices.insert(snapshot_.vertices.end(), cr.mesh().vertices.begin(), cr.mesh().vertices.end());
      snapshot_.indices.insert(snapshot_.indices.end(), cr.mesh().indices.begin(), cr.mesh().indices.end());
      rs.firstGlyph = snapshot_.glyphs.size();
      rs.glyphCount = cr.glyphs().size();
      snapshot_.glyphs.insert(snapshot_.glyphs.end(), cr.glyphs().begin(), cr.glyphs().end());
      rs.texture = Ref<Texture2D>(cr.GetTexture());
      rs.material = Ref<Material>(cr.GetMaterial());
      rs.tint = cr.GetColor();
      // Group alpha is read at recording time, so a fading group shows up without its graphics'
      // meshes being rebuilt.
      rs.alpha = cr.GetAlpha() * CanvasGroup::AlphaAt(g->sceneObject());
      rs.clipping = cr.hasRectClipping();
      rs.clipRect = cr.clipRect();
      snapshot_.renderers.push_back(rs);
    }
    // If four renderers were recorded before this canvas and it added three, it holds first 4 and
    // count 3. A canvas that draws nothing still gets an entry, with count 0.
    cs.rendererCount = snapshot_.renderers.size() - cs.firstRenderer;
    snapshot_.canvases.push_back(cs);
  }
}

Texture2D* CanvasUpdateRegistry::whiteTexture() {
  if (!white_) {
    // Made on first request and owned by the registry; callers get a plain pointer. The 16 pixels
    // below fill the 4x4 size.
    white_ = AssetRef<Texture2D>(std::make_shared<Texture2D>(4, 4));
    white_->set_name("UnityWhite");
    white_->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
  }
  return white_.get();
}

Material* CanvasUpdateRegistry::defaultMaterial() {
  // Created once and handed to each caller, so changing a property on it affects everything that
  // uses the default.
  if (!default_) default_ = Material::Create("UI/Default");
  return default_.get();
}

Material* CanvasUpdateRegistry::etc1DefaultMaterial() {
  if (!etc1_) etc1_ = Material::Create("UI/DefaultETC1");
  return etc1_.get();
}

}  // namespace tv::platform
