// Automatic layout. Elements report sizes (ILayoutElement); controllers place
// rectangles (ILayoutController): groups place their children, self
// controllers (fitters) their own rectangle. A rect marked for rebuild queues
// the topmost enclosing group; the canvas update runs, for each queued root,
// the four passes in order: horizontal input (children before parents),
// horizontal placement (parents before children), vertical input, vertical
// placement. Every pass is public and virtual so derived groups change only
// the parts they need.
#pragma once

#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/layout_element.hpp"

namespace tv::platform {

class RectTransform;
class SceneObject;

// Places rectangles; the horizontal step runs before the vertical one.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};
// A controller of its own rectangle (placed before a group on the same object).
class ILayoutSelfController : public ILayoutController {};
// An element that may ask the layout system to leave it alone.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
TV_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
        LowerRight)

struct RectOffset {
  TV_REFLECTABLE(RectOffset);

 public:
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// The effective sizes of a rectangle: among its enabled layout elements, the
// highest priority that has an opinion wins, the largest value within it.
struct LayoutUtility {
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);  // at least the minimum
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
  static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
  static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
  static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
  static float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
  static float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
  // `which`: 0 minimum, 1 preferred, 2 flexible. `fallback` when no element has an opinion.
  static float GetLayoutProperty(const RectTransform& rect, int axis, int which, float fallback);
};

// The queue of rects awaiting a layout rebuild (an engine service; the canvas
// update runs it before graphics rebuild, so meshes see settled sizes).
class LayoutRebuilder final : public EngineService {
 public:
  static LayoutRebuilder& Of(Engine& engine);
  static LayoutRebuilder* Current();
  explicit LayoutRebuilder(Engine& engine);

  // Queues the topmost enclosing layout group of `rect` (or `rect` itself when
  // it controls layout). Marks made while a rebuild runs are dropped: the
  // placement's own rect changes would otherwise requeue it forever.
  static void MarkLayoutForRebuild(RectTransform& rect);
  // All four passes on the subtree of `rect` now.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);

  void Queue(RectTransform& rect);
  void Forget(const RectTransform& rect);
  bool IsQueued(const RectTransform& rect) const;
  std::size_t queuedCount() const { return queue_.size(); }
  // Runs every queued rebuild (the canvas update calls it).
  void PerformLayout();
  bool rebuilding() const { return rebuilding_; }
  int lastRebuildCount() const { return lastRebuildCount_; }

  static void Rebuild(RectTransform& rect);

 private:
  std::vector<Ref<RectTransform>> queue_;
  std::vector<Ref<RectTransform>> working_;
  bool rebuilding_ = false;
  int lastRebuildCount_ = 0;
};

// Authored sizes for a rectangle, overriding what its other elements report
// (priority 1). A negative value is no opinion.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
  TV_REFLECTABLE(LayoutElement);

 public:
  LayoutElement() = default;
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  bool ignoreLayout() const override { return ignoreLayout_; }
  virtual void set_minWidth(float v) { Set(minWidth_, v); }
  virtual void set_minHeight(float v) { Set(minHeight_, v); }
  virtual void set_preferredWidth(float v) { Set(preferredWidth_, v); }
  virtual void set_preferredHeight(float v) { Set(preferredHeight_, v); }
  virtual void set_flexibleWidth(float v) { Set(flexibleWidth_, v); }
  virtual void set_flexibleHeight(float v) { Set(flexibleHeight_, v); }
  void set_layoutPriority(int v);
  void set_ignoreLayout(bool v);
  // Queues the parent's layout (the element's sizes feed it).
  virtual void SetDirty();

 protected:
  void OnEnable() override { SetDirty(); }
  // Disabled, it no longer counts as enabled; its parent must still hear of it.
  void OnDisable() override;
  void OnTransformParentChanged() override { SetDirty(); }

  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
  bool ignoreLayout_ = false;

 private:
  void Set(float& field, float v);
};

// The base of groups: the children it lays out (active, not ignoring layout,
// in sibling order), padding, child alignment, and placement along an axis.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
  TV_REFLECTABLE(LayoutGroup);

 public:
  LayoutGroup() = default;

  // The first input pass collects the children; derived groups call it first.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  void SetLayoutHorizontal() override = 0;
  void SetLayoutVertical() override = 0;

  float minWidth() const override { return totalMinSize_[0]; }
  float preferredWidth() const override { return totalPreferredSize_[0]; }
  float flexibleWidth() const override { return totalFlexibleSize_[0]; }
  float minHeight() const override { return totalMinSize_[1]; }
  float preferredHeight() const override { return totalPreferredSize_[1]; }
  float flexibleHeight() const override { return totalFlexibleSize_[1]; }
  int layoutPriority() const override { return 0; }

  const RectOffset& padding() const { return padding_; }
  void set_padding(RectOffset value);
  TextAnchor childAlignment() const { return childAlignment_; }
  void set_childAlignment(TextAnchor value);

  RectTransform& rectTransform() const;
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  // What the group last drove, per child: the properties it set (see Driven).
  enum Driven : unsigned { kAnchors = 1, kAnchoredPosition = 2, kSizeDelta = 4, kPivot = 8, kRotation = 16 };
  struct DrivenEntry {
    RectTransform* rect;
    unsigned properties;
  };
  const std::vector<DrivenEntry>& drivenProperties() const { return tracker_; }
  void ClearDriven() { tracker_.clear(); }
  void AddDriven(RectTransform& rect, unsigned properties);

  // Queues the group's layout.
  virtual void SetDirty();

 protected:
  // Where content of `requiredSpaceWithoutPadding` starts along `axis` after
  // padding and alignment.
  virtual float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis by the child alignment (vertical 0 is the top).
  float GetAlignmentOnAxis(int axis) const;
  virtual void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Anchors the child to the top left and places it `pos` in from that
  // corner along `axis`, with `size` (or its current size when negative).
  virtual void SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size = -1);
  // Position only (no size drive), scaled by `scaleFactor`.
  virtual void SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float size, float scaleFactor);
  float GetTotalMinSize(int axis) const { return totalMinSize_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferredSize_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexibleSize_[axis]; }
  bool isRootLayoutGroup() const;

  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnRectChanged() override;
  void OnTransformParentChanged() override { SetDirty(); }
  // A child came, went, moved or was switched on or off.
  void OnTransformChildrenChanged() override { SetDirty(); }

  RectOffset padding_{};
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;

 private:
  float totalMinSize_[2]{0, 0}, totalPreferredSize_[2]{0, 0}, totalFlexibleSize_[2]{0, 0};
  std::vector<DrivenEntry> tracker_;
};

// A row or a column: spacing, whether it sizes its children along each axis
// and whether children share out the free space.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  TV_REFLECTABLE(HorizontalOrVerticalLayoutGroup);

 public:
  HorizontalOrVerticalLayoutGroup() = default;

  float spacing() const { return spacing_; }
  void set_spacing(float value);
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void set_childForceExpandWidth(bool v);
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void set_childForceExpandHeight(bool v);
  bool childControlWidth() const { return childControlWidth_; }
  void set_childControlWidth(bool v);
  bool childControlHeight() const { return childControlHeight_; }
  void set_childControlHeight(bool v);
  bool childScaleWidth() const { return childScaleWidth_; }
  void set_childScaleWidth(bool v);
  bool childScaleHeight() const { return childScaleHeight_; }
  void set_childScaleHeight(bool v);
  bool reverseArrangement() const { return reverseArrangement_; }
  void set_reverseArrangement(bool v);

 protected:
  // The group's sizes along `axis` from its children's; `isVertical` names the stacking axis.
  virtual void CalcAlongAxis(int axis, bool isVertical);
  // Places the children along `axis`, sharing out space beyond the preferred
  // sizes by flexibility.
  virtual void SetChildrenAlongAxis(int axis, bool isVertical);
  void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool childForceExpand, float& min,
                     float& preferred, float& flexible) const;

  float spacing_ = 0;
  bool childForceExpandWidth_ = true, childForceExpandHeight_ = true;
  bool childControlWidth_ = true, childControlHeight_ = true;
  bool childScaleWidth_ = false, childScaleHeight_ = false;
  bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TV_REFLECTABLE(HorizontalLayoutGroup);

 public:
  HorizontalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TV_REFLECTABLE(VerticalLayoutGroup);

 public:
  VerticalLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
TV_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
enum class GridAxis { Horizontal = 0, Vertical = 1 };
TV_ENUM(GridAxis, Horizontal, Vertical)
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
TV_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

// Fixed-size cells filled from a start corner along a start axis.
class GridLayoutGroup : public LayoutGroup {
  TV_REFLECTABLE(GridLayoutGroup);

 public:
  GridLayoutGroup() = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  Vector2 cellSize() const { return cellSize_; }
  void set_cellSize(Vector2 v);
  Vector2 spacing() const { return spacing_; }
  void set_spacing(Vector2 v);
  GridCorner startCorner() const { return startCorner_; }
  void set_startCorner(GridCorner v);
  GridAxis startAxis() const { return startAxis_; }
  void set_startAxis(GridAxis v);
  GridConstraint constraint() const { return constraint_; }
  void set_constraint(GridConstraint v);
  int constraintCount() const { return constraintCount_; }
  void set_constraintCount(int v);

 protected:
  virtual void SetCellsAlongAxis(int axis);

  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  GridCorner startCorner_ = GridCorner::UpperLeft;
  GridAxis startAxis_ = GridAxis::Horizontal;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
TV_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

// Sizes its own rectangle to its minimum or preferred size per axis.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
  TV_REFLECTABLE(ContentSizeFitter);

 public:
  ContentSizeFitter() = default;
  void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
  void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
  FitMode horizontalFit() const { return horizontalFit_; }
  void set_horizontalFit(FitMode v);
  FitMode verticalFit() const { return verticalFit_; }
  void set_verticalFit(FitMode v);
  virtual void SetDirty();

 protected:
  virtual void HandleSelfFittingAlongAxis(int axis);
  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnRectChanged() override { SetDirty(); }

  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
TV_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

// Keeps its rectangle at an aspect ratio (width / height), by one of its sizes
// or by fitting inside or around its parent.
class AspectRatioFitter : public Behaviour, public ILayoutSelfController {
  TV_REFLECTABLE(AspectRatioFitter);

 public:
  AspectRatioFitter() = default;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}
  AspectMode aspectMode() const { return aspectMode_; }
  void set_aspectMode(AspectMode v);
  float aspectRatio() const { return aspectRatio_; }
  void set_aspectRatio(float v);
  // Applies the ratio now (done when enabled, on changes and on rect changes).
  virtual void UpdateRect();
  virtual void SetDirty() { UpdateRect(); }

 protected:
  float GetSizeDeltaToProduceSize(float size, int axis) const;
  Vector2 GetParentSize() const;
  void OnEnable() override { SetDirty(); }
  void OnRectChanged() override;

  AspectMode aspectMode_ = AspectMode::None;
  float aspectRatio_ = 1;

 private:
  bool updating_ = false;
};

}  // namespace tv::platform
