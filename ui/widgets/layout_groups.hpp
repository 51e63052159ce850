// The framework's layout groups: a row-or-column whose direction may follow
// the screen orientation, groups whose spacing and padding scale with a
// reference rectangle, a grid whose cells follow the orientation, and a
// radial fan. Each changes only the passes named below; the rest is the
// toolkit's.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/widgets/layout_elements.hpp"

namespace tv::ui {

// A row or a column chosen per pass from `mode` (the unrotated modes follow
// the screen: vertical on a portrait screen, horizontal on a landscape one).
class TarvolinLayoutGroup : public platform::HorizontalOrVerticalLayoutGroup {
  TV_REFLECTABLE(TarvolinLayoutGroup);

 public:
  enum class Mode { Vertical = 0, Horizontal = 1, VerticalUnrotated = 2, HorizontalUnrotated = 3 };
  TV_NESTED_ENUM(Mode, Vertical, Horizontal, VerticalUnrotated, HorizontalUnrotated)

  TarvolinLayoutGroup() = default;

  Mode mode = Mode::Vertical;

  // Whether children stack vertically; a mode outside the enumeration is not implemented.
  bool Vertical() const;
  bool Landscape() const { return ScreenIsLandscape(); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Spacing and padding follow the scale rule, set at the start of each rebuild.
class ScaledTarvolinLayoutGroup : public TarvolinLayoutGroup {
  TV_REFLECTABLE(ScaledTarvolinLayoutGroup);

 public:
  using ScaleMode = ui::ScaleMode;
  ScaledTarvolinLayoutGroup() = default;

  float unscaledSpacing = 0;
  platform::RectOffset unscaledPadding{};
  ScaleMode scaleMode = ScaleMode::Unscaled;
  platform::Ref<platform::RectTransform> referenceTransform;
  float targetSize = 1;

  float Scale() const { return LayoutScale(referenceTransform, scaleMode, targetSize); }

  void CalculateLayoutInputHorizontal() override;
};

// A row whose spacing follows the scale rule.
class ScaledHorizontalLayoutGroup : public platform::HorizontalLayoutGroup {
  TV_REFLECTABLE(ScaledHorizontalLayoutGroup);

 public:
  using Mode = ScaleMode;
  ScaledHorizontalLayoutGroup() = default;

  platform::Ref<platform::RectTransform> referenceTransform;
  Mode mode = Mode::Unscaled;
  float targetSize = 1;
  float unscaledSpacing = 0;

  float Scale() const { return LayoutScale(referenceTransform, mode, targetSize); }

  void CalculateLayoutInputHorizontal() override;
};

// A column whose spacing follows the scale rule.
class ScaledVerticalLayoutGroup : public platform::VerticalLayoutGroup {
  TV_REFLECTABLE(ScaledVerticalLayoutGroup);

 public:
  using Mode = ScaleMode;
  ScaledVerticalLayoutGroup() = default;

  platform::Ref<platform::RectTransform> referenceTransform;
  Mode mode = Mode::Unscaled;
  float targetSize = 1;
  float unscaledSpacing = 0;

  float Scale() const { return LayoutScale(referenceTransform, mode, targetSize); }

  void CalculateLayoutInputHorizontal() override;
};

// A grid that, in orientation mode, takes its cell size and spacing for the
// screen's orientation when enabled.
class TarvolinGridLayoutGroup : public platform::GridLayoutGroup {
  TV_REFLECTABLE(TarvolinGridLayoutGroup);

 public:
  enum class Mode { Default = 0, Orientation = 1 };
  TV_NESTED_ENUM(Mode, Default, Orientation)

  TarvolinGridLayoutGroup() = default;

  Mode mode = Mode::Default;
  platform::Vector2 portraitCellSize{100, 100};
  platform::Vector2 landscapeCellSize{100, 100};
  platform::Vector2 portraitSpacing{0, 0};
  platform::Vector2 landscapeSpacing{0, 0};

  bool Landscape() const { return ScreenIsLandscape(); }

 protected:
  void OnEnable() override;
};

// Fans its active children out from its centre like spokes: each reaches from
// the centre to the top edge and is turned clockwise by its angle.
class RadialLayoutGroup : public platform::LayoutGroup {
  TV_REFLECTABLE(RadialLayoutGroup);

 public:
  RadialLayoutGroup() = default;

  float angle = 360;
  float angleOffset = 0;
  float segmentRatio = 1;

  std::size_t ChildCount() const;
  // Children whose own object is active, whatever their parents.
  std::size_t ActiveChildCount() const;
  bool Complete() const { return angle >= 360 - kLayoutEpsilon; }
  std::size_t SegmentCount() const;
  platform::RectTransform* GetChild(std::size_t index) const;

  // Places the children now.
  virtual void Calculate();

  void CalculateLayoutInputHorizontal() override { Calculate(); }
  void CalculateLayoutInputVertical() override { Calculate(); }
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

 protected:
  void OnEnable() override;
};

}  // namespace tv::ui
