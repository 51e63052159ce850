/*
 * Layout groups that settle their direction, spacing or cell size from the screen or a reference
 * rectangle, and one that fans its children around a centre. The linear groups pick an axis for
 * each layout pass and leave the arithmetic to the toolkit base. The scaled groups refresh
 * spacing, and in one case padding, at the start of the horizontal input pass, so that pass must
 * run before the others. The grid chooses its sizes on enabling, and the radial group places its
 * children itself in Calculate.
 */
#include "ui/widgets/layout_groups.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(TarvolinLayoutGroup, platform::HorizontalOrVerticalLayoutGroup, "Tarvolin.UI")
  TV_FIELD(mode)
TV_TYPE_END

TV_TYPE(ScaledTarvolinLayoutGroup, TarvolinLayoutGroup, "Tarvolin.UI")
  TV_FIELD(unscaledSpacing)
  TV_FIELD(unscaledPadding)
  TV_FIELD(scaleMode)
  TV_FIELD(referenceTransform)
  TV_FIELD(targetSize)
TV_TYPE_END

TV_TYPE(ScaledHorizontalLayoutGroup, platform::HorizontalLayoutGroup, "Tarvolin.UI")
  TV_FIELD(referenceTransform)
  TV_FIELD(mode)
  TV_FIELD(targetSize)
  TV_FIELD(unscaledSpacing)
TV_TYPE_END

TV_TYPE(ScaledVerticalLayoutGroup, platform::VerticalLayoutGroup, "Tarvolin.UI")
  TV_FIELD(referenceTransform)
  TV_FIELD(mode)
  TV_FIELD(targetSize)
  TV_FIELD(unscaledSpacing)
TV_TYPE_END

TV_TYPE(TarvolinGridLayoutGroup, platform::GridLayoutGroup, "Tarvolin.UI")
  TV_FIELD(mode)
  TV_FIELD(portraitCellSize)
  TV_FIELD(landscapeCellSize)
  TV_FIELD(portraitSpacing)
  TV_FIELD(landscapeSpacing)
TV_TYPE_END

TV_TYPE(RadialLayoutGroup, platform::LayoutGroup, "Tarvolin.UI")
  TV_FIELD(angle)
  TV_FIELD(angleOffset)
  TV_FIELD(segmentRatio)
TV_TYPE_END

// ---- TarvolinLayoutGroup --------------------------------------------------------

bool TarvolinLayoutGroup::Vertical() const {
  // The answer is not stored: the unrotated modes ask for the screen's orientation on each call,
  // so a turned screen takes effect at the next layout. VerticalUnrotated gives a column in
  // portrait and a row in landscape.
  switch (mode) {
    case Mode::Vertical: return true;
    case Mode::Horizontal: return false;
    case Mode::VerticalUnrotated: return !ScreenIsLandscape();
    case Mode::HorizontalUnrotated: return ScreenIsLandscape();
  }
  throw NotImplementedException("The layout group mode " + std::to_string(static_cast<int>(mode)) +
                                          " is not implemented.");
}

void TarvolinLayoutGroup::CalculateLayoutInputHorizontal() {
  // The LayoutGroup step runs in this pass alone, before anything is measured; the vertical pass
  // goes straight to CalcAlongAxis.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, Vertical());
}

void TarvolinLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, Vertical()); }
void TarvolinLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, Vertical()); }
void TarvolinLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, Vertical()); }

// ---- scaled groups ----------------------------------------------------------------

namespace {

// Nearest whole number, halves to even (the current rounding mode is the default one).
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void ScaledTarvolinLayoutGroup::CalculateLayoutInputHorizontal() {
  const float scale = Scale();
  // The results go into the base class's fields while the authored values stay untouched, so
  // repeated layouts do not multiply the scale up. Anything set directly on spacing_ or padding_
  // is overwritten here.
  spacing_ = unscaledSpacing * scale;
  // Padding is whole numbers, so it is rounded: at scale 1.5, 5 becomes 7.5 and then 8, while 3
  // becomes 4.5 and then 4. Spacing keeps its fraction.
  padding_.left = RoundHalfEven(static_cast<float>(unscaledPadding.left) * scale);
  padding_.right = RoundHalfEven(static_cast<float>(unscaledPadding.right) * scale);
  padding_.top = RoundHalfEven(static_cast<float>(unscaledPadding.top) * scale);
  padding_.bottom = RoundHalfEven(static_cast<float>(unscaledPadding.bottom) * scale);
  TarvolinLayoutGroup::CalculateLayoutInputHorizontal();
}

void ScaledHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Set before the base class measures, so that the measured width includes the new spacing.
  // Padding is not scaled in this group.
  spacing_ = unscaledSpacing * Scale();
  HorizontalLayoutGroup::CalculateLayoutInputHorizontal();
}

void ScaledVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Although the spacing acts vertically, it is set in the horizontal pass, which comes first.
  spacing_ = unscaledSpacing * Scale();
  VerticalLayoutGroup::CalculateLayoutInputHorizontal();
}

// ---- TarvolinGridLayoutGroup ------------------------------------------------------

void TarvolinGridLayoutGroup::OnEnable() {
  // Chosen before the base class enables, so a layout started there finds the right sizes. A
  // screen turned later does not change them until the group is enabled again; other modes keep
  // the authored cell size and spacing.
  if (mode == Mode::Orientation) {
    const bool landscape = ScreenIsLandscape();
    cellSize_ = landscape ? landscapeCellSize : portraitCellSize;
    spacing_ = landscape ? landscapeSpacing : portraitSpacing;
  }
  GridLayoutGroup::OnEnable();
}

// ---- RadialLayoutGroup ------------------------------------------------------------

std::size_t RadialLayoutGroup::ChildCount() const { return sceneObject().childCount(); }

std::size_t RadialLayoutGroup::ActiveChildCount() const {
  const platform::SceneObject& o = sceneObject();
  std::size_t active = 0;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    // This test must match the one in Calculate, or the step would not fit the number of children
    // placed.
    if (o.GetChild(i)->IsActiveSelf()) ++active;
  }
  return active;
}

std::size_t RadialLayoutGroup::SegmentCount() const {
  const std::size_t active = ActiveChildCount();
  // A complete group has one segment per child: four children over 360 degrees stand 90 apart, and
  // the last does not land on the first. Otherwise children sit at both ends, so four over 90
  // degrees have three segments of 30. The minimum of 1 keeps Calculate from dividing by zero.
  if (Complete()) return std::max<std::size_t>(1, active);
  return std::max<std::size_t>(1, active == 0 ? 0 : active - 1);
}

platform::RectTransform* RadialLayoutGroup::GetChild(std::size_t index) const {
  // The index counts inactive children too, and the result is null for a child with a plain
  // transform.
  return dynamic_cast<platform::RectTransform*>(&sceneObject().GetChild(index)->transform());
}

void RadialLayoutGroup::OnEnable() {
  LayoutGroup::OnEnable();
  Calculate();
}

void RadialLayoutGroup::Calculate() {
  ClearDriven();
  float a = angleOffset;
  const float step = angle / static_cast<float>(SegmentCount());
  const platform::SceneObject& o = sceneObject();
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    platform::SceneObject* child = o.GetChild(i);
    // Skipped without advancing the angle, so an inactive child leaves no gap.
    if (!child->IsActiveSelf()) continue;
    platform::RectTransform* rt = GetChild(i);
    if (!rt) continue;  // a plain transform has no anchors to drive
    AddDriven(*rt, kAnchoredPosition | kAnchors | kPivot);
    rt->set_localPosition({0, 0, 0});
    // With a segmentRatio of 1 the anchors run from 0.25 to 0.75 across and from the middle to the
    // top edge. The pivot at the bottom centre then lies on the group's centre, so the rotation
    // swings the child around it.
    rt->set_anchorMin({0.5f - segmentRatio * 0.25f, 0.5f});
    rt->set_anchorMax({0.5f + segmentRatio * 0.25f, 1});
    rt->set_pivot({0.5f, 0});
    rt->set_localRotation(platform::Quaternion::Euler(0, 0, -a));
    a += step;
  }
}

}  // namespace tv::ui
