/*
 * Four variants of the toolkit image, each stepping into a different stage of drawing. The skew
 * lets the base image build its mesh and then moves the vertices. The gradient writes its
 * rectangle during the geometry update and its tints during the material update, both into a
 * material copy owned by that image, while the greyscale variant hands out the shared material
 * itself. Both get the shared material from one loader, which keeps it in a static slot that a
 * registered reset empties. The auto-adjusting image recomputes its multiplier before the base
 * class draws or answers a preferred size.
 */
#include "ui/widgets/image_effects.hpp"

#include <algorithm>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/static_state.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

TV_TYPE(SkewImage, platform::Image, "Tarvolin.UI")
  TV_FIELD(skewingMode)
  TV_FIELD(uniformSide)
  TV_FIELD(skewAngle)
  TV_RUNTIME_FIELD(maxDimensions)
TV_TYPE_END

TV_TYPE(GradientImage, platform::Image, "Tarvolin.UI")
  TV_FIELD(primaryTint)
  TV_FIELD(secondaryTint)
TV_TYPE_END

TV_TYPE(GreyscaleImage, platform::Image, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(AutoAdjustImage, platform::Image, "Tarvolin.UI")
  TV_FIELD(autoPixelsPerUnit)
TV_TYPE_END

namespace {

// A material loaded once per engine from the resource store; a missing one
// falls back to a bare material of the shader, so the images still draw.
platform::Material* SharedMaterial(platform::AssetRef<platform::Material>& slot, bool& registered,
                                   const char* path, const char* shader) {
  // The slot can be emptied and filled again many times, but its reset is registered once, so the
  // flag stays set when the slot is cleared. The lambda holds the slot by reference, so callers
  // must pass one with static lifetime.
  if (!registered) {
    registered = true;
    platform::StaticState::Register([&slot] { slot = nullptr; });
  }
  if (!slot) {
    if (platform::Engine* engine = platform::Engine::TryCurrent()) {
      slot = engine->GetResources().Load<platform::Material>(path);
    }
    if (!slot) {
      platform::Logger::Get().Log(platform::LogType::Warning, "Tarvolin.UI",
                                  std::string("The material '") + path + "' is missing; images draw without it.");
      // The fallback is kept in the slot as well, so the warning is logged once per fill, and the
      // load is not tried again until the slot is cleared.
      slot = platform::Material::Create(shader);
    }
  }
  return slot.get();
}

}  // namespace

// ---- SkewImage -----------------------------------------------------------------------

float SkewImage::Distance(float p, float min, float max, UniformSide side) {
  switch (side) {
    // On a mesh from -50 to 50, the end at 50 gives 50 and the end at -50 gives -50, so the two
    // ends move in opposite directions by equal amounts.
    case UniformSide::Center: return p > 0 ? (p + max) * 0.5f : (p + min) * 0.5f;
    // On the same mesh the end at 50 gives 0 and stays put, while the end at -50 gives 100.
    case UniformSide::SideOne: return max - p;
    case UniformSide::SideTwo: return max + p;
  }
  // An unnamed value reads as its number.
  throw NotImplementedException("No such state was found: " + std::to_string(static_cast<int>(side)));
}

void SkewImage::OnCreate() {
  platform::Image::OnCreate();
  // Read once here, so the skew's extent does not follow a later resize by itself.
  if (const platform::RectTransform* rect = rectTransform()) maxDimensions = rect->rect().size();
}

void SkewImage::OnPopulateMesh(platform::VertexHelper& vh) {
  platform::Image::OnPopulateMesh(vh);
  // An empty mesh has no vertex 0 to start the bounds from.
  if (vh.currentIndexCount() == 0) return;
  const bool horizontal = skewingMode == SkewMode::Horizontal;
  if (!horizontal && skewingMode != SkewMode::Vertical) return;
  // The coordinate that decides the shift: y for a horizontal skew, x for a vertical one.
  const auto along = [horizontal](const platform::UIVertex& v) { return horizontal ? v.position.y : v.position.x; };
  float min = along(vh.PopulateUIVertex(0));
  float max = min;
  for (int i = 1; i < vh.currentVertCount(); ++i) {
    const float p = along(vh.PopulateUIVertex(i));
    min = std::min(min, p);
    max = std::max(max, p);
  }
  // Every vertex on one line: nothing to shear (and no span to divide by).
  if (max == min) return;
  const float extent = horizontal ? maxDimensions.x : maxDimensions.y;
  // At 45 degrees, with a width of 200 and a mesh 100 high, the scale is 2. SideOne then shifts
  // the lowest vertices by 100 * 2 = 200, the whole width, and 22.5 degrees shifts them by 100.
  const float scale = skewAngle / maxSkewAngle * extent / (max - min);
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    platform::UIVertex v = vh.PopulateUIVertex(i);
    // The shift changes the other coordinate, not the one Distance reads, so the bounds measured
    // above hold for the whole loop.
    const float shift = scale * Distance(along(v), min, max, uniformSide);
    if (horizontal) {
      v.position.x += shift;
    } else {
      v.position.y += shift;
    }
    vh.SetUIVertex(v, i);
  }
}

// ---- GradientImage -------------------------------------------------------------------

platform::Material* GradientImage::cachedDefaultMaterial() {
  // These statics belong to this function, so the gradient slot is separate from the greyscale
  // one.
  static platform::AssetRef<platform::Material> shared;
  static bool registered = false;
  return SharedMaterial(shared, registered, kMaterialPath, "UI/DefaultGradient");
}

platform::Material* GradientImage::defaultMaterial() const {
  // The copy is needed because the two update methods write this image's rectangle and tints into
  // it; written to the shared material, they would show on other gradient images too.
  if (!clonedMaterial) {
    platform::Material* shared = cachedDefaultMaterial();
    clonedMaterial = platform::Material::Copy(*shared);
  }
  return clonedMaterial.get();
}

void GradientImage::UpdateGeometry() {
  platform::Image::UpdateGeometry();
  const platform::Rect r = GetPixelAdjustedRect();
  const platform::RectTransform* rect = rectTransform();
  const platform::Vector2 anchored = rect ? rect->anchoredPosition() : platform::Vector2::zero;
  // The anchored position moves the rectangle's origin: x of -50 with an anchored x of 120 is sent
  // as 70. Width and height go unchanged.
  defaultMaterial()->SetVector("_Rectangle", platform::Vector4(r.x + anchored.x, r.y + anchored.y, r.width, r.height));
}

void GradientImage::UpdateMaterial() {
  platform::Image::UpdateMaterial();
  platform::Material* own = defaultMaterial();
  // The tints are copied here, so a changed tint field reaches the material when this next runs.
  own->SetColor("_Color", primaryTint);
  own->SetColor("_SecondaryColor", secondaryTint);
}

// ---- GreyscaleImage ------------------------------------------------------------------

platform::Material* GreyscaleImage::cachedDefaultMaterial() {
  static platform::AssetRef<platform::Material> shared;
  static bool registered = false;
  return SharedMaterial(shared, registered, kMaterialPath, "UI/DefaultGreyscale");
}

// No copy is made because nothing here varies per image; a property set on this material affects
// all images that draw with it.
platform::Material* GreyscaleImage::defaultMaterial() const { return cachedDefaultMaterial(); }

// ---- AutoAdjustImage -----------------------------------------------------------------

platform::Vector4 AutoAdjustImage::GetInnerUv() const {
  const platform::Sprite* s = activeSprite();
  return s ? s->InnerUv() : platform::Vector4::zero;
}

platform::Vector4 AutoAdjustImage::GetUv() const {
  const platform::Sprite* s = activeSprite();
  return s ? s->OuterUv() : platform::Vector4::zero;
}

void AutoAdjustImage::UpdatePixelsPerUnit() {
  const platform::Sprite* s = activeSprite();
  // Leaving early keeps the last multiplier; switching autoPixelsPerUnit off does not put it back
  // to 1.
  if (!autoPixelsPerUnit || !s) return;
  const platform::Rect r = GetPixelAdjustedRect();
  const float rH = r.height > 0 ? s->rect().height / r.height : 0;
  const float rW = r.width > 0 ? s->rect().width / r.width : 0;
  // A 100 by 100 sprite drawn 80 wide and 50 high gives ratios 1.25 and 2, so the multiplier is 2.
  // Drawn at 200 by 200 both are 0.5 and it stays 1. An axis with no size counts as 0, which
  // avoids dividing by zero.
  pixelsPerUnitMultiplier_ = (rH > 1 || rW > 1) ? std::max(rH, rW) : 1;
}

void AutoAdjustImage::UpdateGeometry() {
  UpdatePixelsPerUnit();
  platform::Image::UpdateGeometry();
}

float AutoAdjustImage::preferredWidth() const {
  // Answering a size updates the multiplier first, as drawing does.
  const_cast<AutoAdjustImage*>(this)->UpdatePixelsPerUnit();
  return platform::Image::preferredWidth();
}

float AutoAdjustImage::preferredHeight() const {
  const_cast<AutoAdjustImage*>(this)->UpdatePixelsPerUnit();
  return platform::Image::preferredHeight();
}

}  // namespace tv::ui
