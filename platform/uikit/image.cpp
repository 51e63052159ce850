/*
 * Draws and measures an image from its active sprite, and falls back to the plain graphic when
 * there is none. Setters mark only what a real change needs: another sprite marks layout, vertices
 * and material, a shape setting the vertices alone. On a rebuild OnPopulateMesh packs the settings
 * into a SpriteMeshInput and passes it to the mesh builder for the image's type. The raycast test
 * fills the same input to map a screen point back to a sprite pixel, so drawing and hit testing
 * share one set of numbers.
 */
#include "platform/uikit/image.hpp"

#include <algorithm>

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/set_if_different.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Image, tv::platform::MaskableGraphic, "Engine")
  tv_b_.template Field<&Image::sprite_>("sprite", TV_PRIVATE);
  tv_b_.template Field<&Image::type_>("type", TV_PRIVATE);
  tv_b_.template Field<&Image::preserveAspect_>("preserveAspect", TV_PRIVATE);
  tv_b_.template Field<&Image::fillCenter_>("fillCenter", TV_PRIVATE);
  tv_b_.template Field<&Image::fillMethod_>("fillMethod", TV_PRIVATE);
  tv_b_.template Field<&Image::fillAmount_>("fillAmount", TV_PRIVATE);
  tv_b_.template Field<&Image::fillClockwise_>("fillClockwise", TV_PRIVATE);
  tv_b_.template Field<&Image::fillOrigin_>("fillOrigin", TV_PRIVATE);
  tv_b_.template Field<&Image::pixelsPerUnitMultiplier_>("pixelsPerUnitMultiplier", TV_PROTECTED);
TV_TYPE_END

void Image::set_sprite(AssetRef<Sprite> value) {
  // A sprite brings its own size, mesh and texture, so all three kinds of dirt are needed.
  if (SetIfDifferent(sprite_, value)) SetAllDirty();
}
void Image::set_overrideSprite(AssetRef<Sprite> value) {
  if (SetIfDifferent(overrideSprite_, value)) SetAllDirty();
}
void Image::set_type(Type value) {
  if (SetIfDifferent(type_, value)) SetVerticesDirty();
}
void Image::set_preserveAspect(bool value) {
  if (SetIfDifferent(preserveAspect_, value)) SetVerticesDirty();
}
void Image::set_fillCenter(bool value) {
  if (SetIfDifferent(fillCenter_, value)) SetVerticesDirty();
}
// Set the method before the origin: a real change of method puts the origin back to 0, and an
// origin set earlier is lost.
void Image::set_fillMethod(FillMethod value) {
  if (SetIfDifferent(fillMethod_, value)) {
    SetVerticesDirty();
    fillOrigin_ = 0;
  }
}
void Image::set_fillAmount(float value) {
  // Clamped before the comparison, so setting 1.5 on an image already at 1 marks nothing.
  if (SetIfDifferent(fillAmount_, std::clamp(value, 0.0f, 1.0f))) SetVerticesDirty();
}
void Image::set_fillClockwise(bool value) {
  if (SetIfDifferent(fillClockwise_, value)) SetVerticesDirty();
}
void Image::set_fillOrigin(int value) {
  if (SetIfDifferent(fillOrigin_, value)) SetVerticesDirty();
}
void Image::set_pixelsPerUnitMultiplier(float value) {
  // The floor keeps the multiplier above zero, because sizes are divided by the factor it goes
  // into.
  if (SetIfDifferent(pixelsPerUnitMultiplier_, std::max(0.01f, value))) SetVerticesDirty();
}

bool Image::hasBorder() const {
  const Sprite* s = activeSprite();
  if (!s) return false;
  const Vector4 b = s->border();
  return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

// A sprite with 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
// pixels become 32 units. A missing canvas, or a reference of zero or less, counts as 100, which
// keeps the division defined.
float Image::pixelsPerUnit() const {
  const Sprite* s = activeSprite();
  const float spritePixelsPerUnit = s ? s->pixelsPerUnit() : 100;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : 100;
  return reference > 0 ? spritePixelsPerUnit / reference : spritePixelsPerUnit / 100;
}

// The sprite's texture comes before the material's; the base order applies only when the sprite
// has none.
Texture2D* Image::mainTexture() const {
  if (const Sprite* s = activeSprite(); s && s->texture()) return s->texture().get();
  return MaskableGraphic::mainTexture();
}

// The image's own material wins, then the split-alpha material for a sprite that keeps its alpha
// in a second texture, then the default. Without a current engine the split-alpha step falls
// through to the default.
Material* Image::material() const {
  if (Material* own = materialRef().get()) return own;
  if (const Sprite* s = activeSprite(); s && s->associatedAlphaSplitTexture()) {
    if (Engine* engine = Engine::TryCurrent()) return CanvasUpdateRegistry::Of(*engine).etc1DefaultMaterial();
  }
  return defaultMaterial();
}

void Image::UpdateMaterial() {
  MaskableGraphic::UpdateMaterial();
  const Sprite* s = activeSprite();
  if (!s) {
    canvasRenderer().SetAlphaTexture(nullptr);
  } else if (s->associatedAlphaSplitTexture()) {
    canvasRenderer().SetAlphaTexture(s->associatedAlphaSplitTexture().get());
  }
}

void Image::SetNativeSize() {
  const Sprite* s = activeSprite();
  RectTransform* rect = rectTransform();
  if (!s || !rect) return;
  const float ppu = multipliedPixelsPerUnit();
  // Bringing the anchors together first makes sizeDelta the full size, independent of the parent.
  // A sprite 128 pixels wide with a factor of 2 then becomes 64 units wide.
  rect->set_anchorMax(rect->anchorMin());
  rect->set_sizeDelta(Vector2(s->rect().width / ppu, s->rect().height / ppu));
  SetAllDirty();
}

// Sliced and tiled images ask only for the sprite's minimum size, since their middle can stretch
// or repeat; the other types ask for the full sprite. Without a sprite the answer is 0.
float Image::preferredWidth() const {
  const Sprite* s = activeSprite();
  if (!s) return 0;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return s->MinSize().x / multipliedPixelsPerUnit();
  return s->rect().width / multipliedPixelsPerUnit();
}

float Image::preferredHeight() const {
  const Sprite* s = activeSprite();
  if (!s) return 0;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return s->MinSize().y / multipliedPixelsPerUnit();
  return s->rect().height / multipliedPixelsPerUnit();
}

SpriteMeshInput Image::MeshInput(const Sprite& s) const {
  SpriteMeshInput in;
  in.sprite = &s;
  in.rect = GetPixelAdjustedRect();
  const RectTransform* rect = rectTransform();
  in.transformRect = rect ? rect->rect() : in.rect;
  in.pivot = rect ? rect->pivot() : Vector2(0.5f, 0.5f);
  in.colour = Color32(color());
  in.pixelsPerUnit = multipliedPixelsPerUnit();
  in.preserveAspect = preserveAspect_;
  in.fillCenter = fillCenter_;
  // The cast relies on both enums using the same numbers for the same methods.
  in.fillMethod = static_cast<SpriteFillMethod>(fillMethod_);
  in.fillAmount = fillAmount_;
  in.fillClockwise = fillClockwise_;
  in.fillOrigin = fillOrigin_;
  in.uv = s.OuterUv();
  return in;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  const Sprite* s = activeSprite();
  if (!s) {
    MaskableGraphic::OnPopulateMesh(vh);
    return;
  }
  const SpriteMeshInput in = MeshInput(*s);
  switch (type_) {
    case Type::Simple: SpriteMesh::Simple(vh, in); break;
    case Type::Sliced: SpriteMesh::Sliced(vh, in); break;
    case Type::Tiled:
      // The error is logged on each mesh build that hits the tile limit, not just the first.
      if (SpriteMesh::Tiled(vh, in).capped) {
        Logger::Get().Log(LogType::Error, "Engine.UI",
                          "Too many sprite tiles on Image \"" + name() +
                              "\". The tile size will be increased. To remove the limit on the number of tiles, "
                              "make the sprite's texture repeat and give the sprite no border.",
                          this);
      }
      break;
    case Type::Filled: SpriteMesh::Filled(vh, in); break;
  }
}

// A threshold of 0 or less accepts every point without touching the texture. Above 1 nothing
// passes, as alpha ends at 1.
bool Image::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
  if (alphaHitTestMinimumThreshold_ <= 0) return true;
  if (alphaHitTestMinimumThreshold_ > 1) return false;
  const Sprite* s = activeSprite();
  const RectTransform* rect = rectTransform();
  if (!s || !rect) return true;
  Vector2 local;
  if (!RectGeometry::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local)) return false;
  const SpriteMeshInput in = MeshInput(*s);
  // The local point is measured from the pivot, and the sprite mapping wants it from the lower
  // left corner. With a width of 100 and a pivot of 0.5, x = -50 becomes 0.
  local.x += rect->pivot().x * in.rect.width;
  local.y += rect->pivot().y * in.rect.height;
  local = SpriteMesh::MapToSpritePixels(local, in, static_cast<SpriteMesh::Mode>(type_));
  const Texture2D* texture = s->texture().get();
  if (!texture || texture->width() == 0 || texture->height() == 0) return true;
  if (!texture->isReadable()) {
    Logger::Get().Log(LogType::Error, "Engine.UI",
                      "Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be "
                      "read. Make the texture readable, or set the threshold to 0.",
                      this);
    // Pixels that cannot be read leave the whole rectangle hittable.
    return true;
  }
  const Rect textureRect = s->textureRect();
  // The sprite may be one region of a larger texture, so its offset is added before dividing. An
  // offset of 64 and a local x of 16 in a texture 256 wide give u = 0.3125.
  const float u = (textureRect.x + local.x) / static_cast<float>(texture->width());
  const float v = (textureRect.y + local.y) / static_cast<float>(texture->height());
  return texture->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold_;
}

}  // namespace tv::platform
