/*
 * Chooses the sprite, colour, material and scale that are in force, and builds from them both the
 * mesh and the answer to whether a point hits the image. Overrides live beside the base values and
 * win while set, so clearing one brings the base value back. Setters mark the graphic dirty, and
 * the mesh is made later, in OnPopulateMesh. Drawing and hit testing both go through MeshInput,
 * which keeps the clickable shape in step with the drawn one. Loaded fields bypass the setters, so
 * OnAfterLoad puts them in range.
 */
#include "ui/widgets/tarvolin_image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/data_value.hpp"

namespace tv::ui {

TV_TYPE(TarvolinImage, platform::MaskableGraphic, "Tarvolin.UI", TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_FIELD(m_Sprite, TV_STORED_NAMES("m_Frame"))
  TV_FIELD(alpha)
  TV_FIELD(m_Type)
  TV_FIELD(m_PreserveAspect)
  TV_FIELD(m_FillCenter)
  TV_FIELD(m_FillMethod)
  TV_FIELD(m_FillAmount)
  TV_FIELD(m_FillClockwise)
  TV_FIELD(m_FillOrigin)
  TV_FIELD(m_AutoPixelsPerUnit)
  TV_FIELD(pixelScale)
  TV_FIELD(spritePixelScale)
TV_TYPE_END

namespace {

constexpr const char* kLogCategory = "Tarvolin.UI.TarvolinImage";

using platform::AssetRef;
using platform::Color;
using platform::Vector2;
using platform::Vector4;

}  // namespace

// ---- setters ---------------------------------------------------------------------

void TarvolinImage::set_sprite(AssetRef<platform::Sprite> value) {
  if (SetPropertyUtility::SetStruct(m_Sprite, value)) SetAllDirty();
}
void TarvolinImage::set_overrideSprite(AssetRef<platform::Sprite> value) {
  if (SetPropertyUtility::SetStruct(m_OverrideSprite, value)) SetAllDirty();
}
void TarvolinImage::set_overrideEmptySprite(bool value) {
  if (SetPropertyUtility::SetStruct(useEmptySprite, value)) SetAllDirty();
}
void TarvolinImage::set_overrideColour(std::optional<Color> value) {
  // Equal when both are empty or both hold the same colour. The values are read only when both
  // exist, since the first test has failed if just one does.
  const bool same = m_OverrideColour.has_value() == value.has_value() &&
                    (!value || Vector4(*m_OverrideColour) == Vector4(*value));
  if (same) return;
  m_OverrideColour = value;
  SetAllDirty();
}
void TarvolinImage::set_overrideMaterial(AssetRef<platform::Material> value) {
  if (SetPropertyUtility::SetStruct(m_OverrideMaterial, value)) SetAllDirty();
}
void TarvolinImage::set_type(Type value) {
  // The mode plays no part in choosing the texture or material, so only the vertices are marked,
  // unlike the sprite setters above.
  if (SetPropertyUtility::SetStruct(m_Type, value)) SetVerticesDirty();
}
void TarvolinImage::set_preserveAspect(bool value) {
  if (SetPropertyUtility::SetStruct(m_PreserveAspect, value)) SetVerticesDirty();
}
void TarvolinImage::set_fillCenter(bool value) {
  if (SetPropertyUtility::SetStruct(m_FillCenter, value)) SetVerticesDirty();
}
void TarvolinImage::set_fillClockwise(bool value) {
  if (SetPropertyUtility::SetStruct(m_FillClockwise, value)) SetVerticesDirty();
}
void TarvolinImage::set_fillOrigin(int value) {
  if (SetPropertyUtility::SetStruct(m_FillOrigin, value)) SetVerticesDirty();
}
void TarvolinImage::set_fillMethod(FillMethod value) {
  if (SetPropertyUtility::SetStruct(m_FillMethod, value)) {
    SetVerticesDirty();
    // The origin's range depends on the method: 3 is valid for a radial fill but not for a
    // horizontal one. A caller changing both must therefore set the method first, or the origin is
    // lost.
    m_FillOrigin = 0;
  }
}
void TarvolinImage::set_fillAmount(float value) {
  // Clamped before the comparison, so passing 1.5 to an image already at 1 changes nothing.
  if (SetPropertyUtility::SetStruct(m_FillAmount, std::clamp(value, 0.0f, 1.0f))) SetVerticesDirty();
}
void TarvolinImage::set_autoPixelsPerUnit(bool value) {
  if (SetPropertyUtility::SetStruct(m_AutoPixelsPerUnit, value)) SetAllDirty();
}

// ---- effective values ----------------------------------------------------------------

Color TarvolinImage::color() const {
  // The alpha field scales the override colour as well as the base one: a colour alpha of 0.5 with
  // alpha 0.5 gives 0.25. Writing this result back as the base colour would apply the factor
  // twice.
  Color c = m_OverrideColour ? *m_OverrideColour : platform::MaskableGraphic::color();
  c.a *= alpha;
  return c;
}

// The override comes first, then the graphic's own material. Failing both, a sprite whose alpha
// lies in a separate texture gets the material for that, if an engine is current, and otherwise
// the default is used.
platform::Material* TarvolinImage::material() const {
  if (platform::Material* m = m_OverrideMaterial.get()) return m;
  if (platform::Material* own = materialRef().get()) return own;
  if (const platform::Sprite* s = activeSprite(); s && s->associatedAlphaSplitTexture()) {
    if (platform::Engine* engine = platform::Engine::TryCurrent()) {
      return platform::CanvasUpdateRegistry::Of(*engine).etc1DefaultMaterial();
    }
  }
  return defaultMaterial();
}

platform::Texture2D* TarvolinImage::mainTexture() const {
  // A sprite without a texture gives null here; the base texture is used only when there is no
  // active sprite.
  if (const platform::Sprite* s = activeSprite()) return s->texture().get();
  return platform::MaskableGraphic::mainTexture();
}

platform::Sprite* TarvolinImage::activeSprite() const {
  // The empty flag beats both sprites, which is how an image can be blanked without losing either.
  if (useEmptySprite) return nullptr;
  return m_OverrideSprite ? m_OverrideSprite.get() : m_Sprite.get();
}

bool TarvolinImage::hasBorder() const {
  const platform::Sprite* s = activeSprite();
  if (!s) return false;
  const Vector4 b = s->border();
  return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

// The number of sprite pixels per unit of the rectangle, by which sizes are divided. Without the
// automatic mode, a sprite of 200 on a canvas reference of 100 gives 2, so 64 pixels span 32 units
// at a PixelScale of 1.
float TarvolinImage::pixelsPerUnit() const {
  const platform::Sprite* s = activeSprite();
  const platform::Canvas* c = canvas();
  const float reference = c && c->referencePixelsPerUnit() > 0 ? c->referencePixelsPerUnit() : 100;
  if (m_AutoPixelsPerUnit && s) {
    const platform::Rect r = GetPixelAdjustedRect();
    // A rectangle of no extent along an axis says nothing about that axis.
    const float rH = r.height > 0 ? s->rect().height / r.height : 0;
    const float rW = r.width > 0 ? s->rect().width / r.width : 0;
    // If the sprite exceeds the rectangle on either axis, the larger ratio is used: a 200 by 100
    // sprite in a 100 by 100 rectangle has ratios 2 and 1, giving 2. A sprite that fits takes the
    // fixed ratio below, whatever its own pixels per unit.
    if (rH > 1 || rW > 1) return std::max(rH, rW) / PixelScale();
    return 100 / reference / PixelScale();
  }
  const float spritePixelsPerUnit = s ? s->pixelsPerUnit() : 100;
  return spritePixelsPerUnit / reference / PixelScale();
}

Vector4 TarvolinImage::GetInnerUv() const {
  const platform::Sprite* s = activeSprite();
  return s ? s->InnerUv() : Vector4::zero;
}

Vector4 TarvolinImage::GetUv() const {
  const platform::Sprite* s = activeSprite();
  return s ? s->OuterUv() : Vector4::zero;
}

// ---- size --------------------------------------------------------------------------

void TarvolinImage::SetNativeSize() {
  const platform::Sprite* s = activeSprite();
  platform::RectTransform* rect = rectTransform();
  if (!s || !rect) return;
  // Read before the rectangle is altered, because in automatic mode the value depends on its
  // present size.
  const float ppu = pixelsPerUnit();
  // With both anchors at one point, sizeDelta is the whole size and not an addition to the span
  // between them.
  rect->set_anchorMax(rect->anchorMin());
  rect->set_sizeDelta(Vector2(s->rect().width / ppu, s->rect().height / ppu));
  SetAllDirty();
}

float TarvolinImage::preferredWidth() const {
  const platform::Sprite* s = activeSprite();
  if (!s) return 0;
  // Sliced and tiled images fill extra room by stretching or repeating, so they ask for the
  // sprite's minimum size and not its full rectangle.
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return s->MinSize().x / pixelsPerUnit();
  return s->rect().width / pixelsPerUnit();
}

float TarvolinImage::preferredHeight() const {
  const platform::Sprite* s = activeSprite();
  if (!s) return 0;
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return s->MinSize().y / pixelsPerUnit();
  return s->rect().height / pixelsPerUnit();
}

// ---- drawing -----------------------------------------------------------------------

void TarvolinImage::UpdateMaterial() {
  platform::MaskableGraphic::UpdateMaterial();
  const platform::Sprite* s = activeSprite();
  if (!s) {
    canvasRenderer().SetAlphaTexture(nullptr);
  } else if (s->associatedAlphaSplitTexture()) {
    canvasRenderer().SetAlphaTexture(s->associatedAlphaSplitTexture().get());
  }
}

// Gathers the effective values, not the raw fields: the colour already includes overrides and
// alpha, and the scale follows the canvas. The input holds a plain pointer to the sprite, so it is
// built for immediate use and not kept.
platform::SpriteMeshInput TarvolinImage::MeshInput(const platform::Sprite& s) const {
  platform::SpriteMeshInput in;
  in.sprite = &s;
  in.rect = GetPixelAdjustedRect();
  const platform::RectTransform* rect = rectTransform();
  // Without a rect transform, the adjusted rectangle and a centred pivot stand in.
  in.transformRect = rect ? rect->rect() : in.rect;
  in.pivot = rect ? rect->pivot() : Vector2(0.5f, 0.5f);
  in.colour = platform::Color32(color());
  in.pixelsPerUnit = pixelsPerUnit();
  in.preserveAspect = m_PreserveAspect;
  in.fillCenter = m_FillCenter;
  // A cast by number, so both enums must keep the same values in the same order.
  in.fillMethod = static_cast<platform::SpriteFillMethod>(m_FillMethod);
  in.fillAmount = m_FillAmount;
  in.fillClockwise = m_FillClockwise;
  in.fillOrigin = m_FillOrigin;
  in.uv = GetUv();
  return in;
}

void TarvolinImage::OnPopulateMesh(platform::VertexHelper& vh) {
  const platform::Sprite* s = activeSprite();
  if (!s) {
    platform::MaskableGraphic::OnPopulateMesh(vh);
    return;
  }
  const platform::SpriteMeshInput in = MeshInput(*s);
  switch (m_Type) {
    case Type::Simple: platform::SpriteMesh::Simple(vh, in); break;
    case Type::Sliced: platform::SpriteMesh::Sliced(vh, in); break;
    case Type::Tiled:
      // The mesh is still drawn when capped, with larger tiles; the log tells which image it was.
      if (platform::SpriteMesh::Tiled(vh, in).capped) {
        platform::Logger::Get().Log(
            platform::LogType::Error, kLogCategory,
            "Too many sprite tiles on Image \"" + name() +
                "\". The tile size will be increased. To lift the limit, give the sprite's texture the repeat wrap "
                "mode, keep it out of atlases and give it no border.",
            this);
      }
      break;
    case Type::Filled: platform::SpriteMesh::Filled(vh, in); break;
  }
}

// Tests the sprite's alpha under the pointer. A threshold of 0 or less accepts any point before
// any work is done, and one above 1 rejects any, since alpha cannot reach it. Where there is
// nothing to sample, the point is accepted.
bool TarvolinImage::IsRaycastLocationValid(Vector2 screenPoint, const platform::Camera* eventCamera) const {
  if (m_AlphaHitTestMinimumThreshold <= 0) return true;
  if (m_AlphaHitTestMinimumThreshold > 1) return false;
  const platform::Sprite* s = activeSprite();
  const platform::RectTransform* rect = rectTransform();
  if (!s || !rect) return true;
  Vector2 local;
  if (!platform::RectGeometry::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local)) {
    return false;
  }
  const platform::SpriteMeshInput in = MeshInput(*s);
  // The point arrives relative to the pivot and is moved to count from the lower-left corner: with
  // width 100 and pivot 0.5, x = -50 becomes 0.
  local.x += rect->pivot().x * in.rect.width;
  local.y += rect->pivot().y * in.rect.height;
  local = platform::SpriteMesh::MapToSpritePixels(local, in, static_cast<platform::SpriteMesh::Mode>(m_Type));
  const platform::Texture2D* texture = s->texture().get();
  // A zero dimension would be a divisor below.
  if (!texture || texture->width() == 0 || texture->height() == 0) return true;
  if (!texture->isReadable()) {
    platform::Logger::Get().Log(platform::LogType::Error, kLogCategory,
                                "Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture "
                                "cannot be read. Mark the texture readable, or set the threshold to 0.",
                                this);
    return true;
  }
  const platform::Rect textureRect = s->textureRect();
  // From sprite pixels to the texture's 0 to 1 range: a sprite starting at 64 in a texture 256
  // wide, sampled at 32, gives 96 / 256 = 0.375.
  const float u = (textureRect.x + local.x) / static_cast<float>(texture->width());
  const float v = (textureRect.y + local.y) / static_cast<float>(texture->height());
  return texture->GetPixelBilinear(u, v).a >= m_AlphaHitTestMinimumThreshold;
}

// ---- loading -------------------------------------------------------------------------

void TarvolinImage::OnAfterLoad() {
  const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
  // Linear fills have two origins, 0 and 1, and the others four, 0 to 3. Anything outside falls
  // back to 0, not to the nearest end.
  if (m_FillOrigin < 0 || (linear && m_FillOrigin > 1) || (!linear && m_FillOrigin > 3)) m_FillOrigin = 0;
  m_FillAmount = std::clamp(m_FillAmount, 0.0f, 1.0f);
  const bool unitSpriteScale =
      std::fabs(spritePixelScale - 1) <= 1e-6f * std::max({1.0f, std::fabs(spritePixelScale)});
  // A scale of 0 or less would divide by zero; it is left for PixelScale to ignore.
  if (pixelScale != 1 && pixelScale > 0 && unitSpriteScale) {
    // Moves the scale into the other field as its reciprocal: pixelScale 2 becomes
    // spritePixelScale 0.5. Resetting pixelScale to 1 keeps a second load from converting again,
    // and a spritePixelScale that already differs from 1 is not overwritten.
    spritePixelScale = 1 / pixelScale;
    pixelScale = 1;
  }
}

}  // namespace tv::ui
