/*
 * Sizes and places rectangles from what their components ask for. A changed setting reaches
 * MarkLayoutForRebuild, which climbs to the outermost group of an unbroken chain and queues that
 * root once. PerformLayout later works through the queue with outer rectangles first, and Rebuild
 * makes four passes over each: horizontal inputs from the children up, horizontal placement from
 * the parent down, then both again for the vertical axis. The order matters, because a group
 * gathers its child list in the first pass and reuses it in the other three. Groups and fitters
 * read their sizes through LayoutUtility.
 */
#include "platform/uikit/layout.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::LayoutElement, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&LayoutElement::ignoreLayout_>("ignoreLayout", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::minWidth_>("minWidth", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::minHeight_>("minHeight", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::preferredWidth_>("preferredWidth", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::preferredHeight_>("preferredHeight", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::flexibleWidth_>("flexibleWidth", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::flexibleHeight_>("flexibleHeight", TV_PRIVATE);
  tv_b_.template Field<&LayoutElement::layoutPriority_>("layoutPriority", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::RectOffset, void, "Engine", TV_STRUCT)
  TV_FIELD(left)
  TV_FIELD(right)
  TV_FIELD(top)
  TV_FIELD(bottom)
TV_TYPE_END

TV_TYPE(tv::platform::LayoutGroup, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&LayoutGroup::padding_>("padding", TV_PRIVATE);
  tv_b_.template Field<&LayoutGroup::childAlignment_>("childAlignment", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::HorizontalOrVerticalLayoutGroup, tv::platform::LayoutGroup, "Engine")
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::spacing_>("spacing", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childForceExpandWidth_>("childForceExpandWidth", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childForceExpandHeight_>("childForceExpandHeight", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childControlWidth_>("childControlWidth", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childControlHeight_>("childControlHeight", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childScaleWidth_>("childScaleWidth", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::childScaleHeight_>("childScaleHeight", TV_PRIVATE);
  tv_b_.template Field<&HorizontalOrVerticalLayoutGroup::reverseArrangement_>("reverseArrangement", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::HorizontalLayoutGroup, tv::platform::HorizontalOrVerticalLayoutGroup, "Engine")
TV_TYPE_END
TV_TYPE(tv::platform::VerticalLayoutGroup, tv::platform::HorizontalOrVerticalLayoutGroup, "Engine")
TV_TYPE_END

TV_TYPE(tv::platform::GridLayoutGroup, tv::platform::LayoutGroup, "Engine")
  tv_b_.template Field<&GridLayoutGroup::cellSize_>("cellSize", TV_PRIVATE);
  tv_b_.template Field<&GridLayoutGroup::spacing_>("spacing", TV_PRIVATE);
  tv_b_.template Field<&GridLayoutGroup::startCorner_>("startCorner", TV_PRIVATE);
  tv_b_.template Field<&GridLayoutGroup::startAxis_>("startAxis", TV_PRIVATE);
  tv_b_.template Field<&GridLayoutGroup::constraint_>("constraint", TV_PRIVATE);
  tv_b_.template Field<&GridLayoutGroup::constraintCount_>("constraintCount", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::ContentSizeFitter, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&ContentSizeFitter::horizontalFit_>("horizontalFit", TV_PRIVATE);
  tv_b_.template Field<&ContentSizeFitter::verticalFit_>("verticalFit", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::AspectRatioFitter, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&AspectRatioFitter::aspectMode_>("aspectMode", TV_PRIVATE);
  tv_b_.template Field<&AspectRatioFitter::aspectRatio_>("aspectRatio", TV_PRIVATE);
TV_TYPE_END

namespace {

// Null when the object carries a plain transform instead of a rectangle one.
RectTransform* RectOf(const Component& c) { return dynamic_cast<RectTransform*>(&c.sceneObject().transform()); }
RectTransform* RectOf(const SceneObject& o) { return dynamic_cast<RectTransform*>(&o.transform()); }

// A component that takes part: behaviours only while active and enabled.
bool Live(const Component* c) {
  if (!c || c->IsDestroyed()) return false;
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return true;
}

template <class I, class F>
void ForEachLive(const SceneObject& o, F&& visit) {
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.GetComponentAt(i);
    if (!Live(c)) continue;
    if (auto* item = dynamic_cast<I*>(c)) visit(*item);
  }
}

// Decides both how far a mark climbs and how far the input passes descend, so the two agree on
// what a group is.
bool HasLiveGroup(const SceneObject& o) {
  bool any = false;
  ForEachLive<ILayoutGroup>(o, [&](ILayoutGroup&) { any = true; });
  return any;
}

bool HasLiveController(const SceneObject& o) {
  bool any = false;
  ForEachLive<ILayoutController>(o, [&](ILayoutController&) { any = true; });
  return any;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

// ---- LayoutUtility ---------------------------------------------------------------

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, int axis, int which, float fallback) {
  // `which` selects the property: 0 is minimum, 1 preferred, anything else flexible. The highest
  // priority wins, and among equals the largest value. With 30 and 50 at priority 0 and 20 at
  // priority 1, the result is 20. The fallback stays when no component has an opinion.
  float result = fallback;
  int maxPriority = INT_MIN;
  ForEachLive<ILayoutElement>(rect.sceneObject(), [&](ILayoutElement& e) {
    if (auto* ignorer = dynamic_cast<ILayoutIgnorer*>(&e); ignorer && ignorer->ignoreLayout()) return;
    float value;
    if (which == 0) value = axis == 0 ? e.minWidth() : e.minHeight();
    else if (which == 1) value = axis == 0 ? e.preferredWidth() : e.preferredHeight();
    else value = axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
    // Tested before the priority, so a high-priority component that leaves this property at -1
    // does not hide the values of lower ones.
    if (value < 0) return;  // no opinion
    const int priority = e.layoutPriority();
    if (priority > maxPriority) {
      result = value;
      maxPriority = priority;
    } else if (priority == maxPriority && value > result) {
      result = value;
    }
  });
  return result;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return GetLayoutProperty(rect, axis, 0, 0); }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  // Preferred never drops below minimum: a minimum of 80 and a preferred size of 50 give 80.
  return std::max(GetLayoutProperty(rect, axis, 0, 0), GetLayoutProperty(rect, axis, 1, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) { return GetLayoutProperty(rect, axis, 2, 0); }

// ---- LayoutRebuilder -------------------------------------------------------------

LayoutRebuilder::LayoutRebuilder(Engine&) {
  // The two lists trade places in PerformLayout, so both get room up front and keep it from one
  // run to the next.
  queue_.reserve(64);
  working_.reserve(64);
}

LayoutRebuilder& LayoutRebuilder::Of(Engine& engine) {
  if (auto* r = engine.FindService<LayoutRebuilder>()) return *r;
  // The canvas update runs the queue, so it must exist even with no graphic yet.
  CanvasUpdateRegistry::Of(engine);
  return engine.AddService(std::make_unique<LayoutRebuilder>(engine));
}

// Creates the rebuilder on first use through Of, so the result is null only when no engine is
// current.
LayoutRebuilder* LayoutRebuilder::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &Of(*engine) : nullptr;
}

// Marks made during a rebuild are dropped: placing children changes their rectangles, and each
// change could otherwise queue the same layout again. With groups on A and on its child B, a mark
// on B's child C queues A.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  LayoutRebuilder* self = Current();
  if (!self || self->rebuilding_ || rect.IsDestroyed()) return;
  RectTransform* root = &rect;
  for (SceneObject* p = rect.sceneObject().parent(); p; p = p->parent()) {
    RectTransform* prt = RectOf(*p);
    // The first parent without a rectangle or a live group ends the chain; groups further up are
    // not affected by this rectangle.
    if (!prt || !HasLiveGroup(*p)) break;
    root = prt;
  }
  // A rectangle outside any group, with no controller of its own, has nothing that would lay it
  // out.
  if (root == &rect && !HasLiveController(rect.sceneObject())) return;
  self->Queue(*root);
}

void LayoutRebuilder::Queue(RectTransform& rect) {
  // One entry per root is enough, however many of its descendants were marked.
  if (IsQueued(rect)) return;
  queue_.emplace_back(&rect);
}

// Touches the waiting queue only. The list PerformLayout is working through is left as it is.
void LayoutRebuilder::Forget(const RectTransform& rect) {
  std::erase_if(queue_, [&](const Ref<RectTransform>& r) { return r.get() == &rect; });
}

bool LayoutRebuilder::IsQueued(const RectTransform& rect) const {
  return std::any_of(queue_.begin(), queue_.end(), [&](const Ref<RectTransform>& r) { return r.get() == &rect; });
}

namespace {

// Counts the parents, so an object at the top of the scene has depth 0.
int Depth(const RectTransform* rect) {
  int d = 0;
  for (SceneObject* p = rect->sceneObject().parent(); p; p = p->parent()) ++d;
  return d;
}

// Inputs: children first when the rect is a group, so a group reads settled sizes.
template <class F>
void Calculate(RectTransform& rect, F&& pass) {
  const SceneObject& o = rect.sceneObject();
  // Without a live group the descent stops here, and only the rectangle's own elements are
  // calculated.
  if (HasLiveGroup(o)) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
      SceneObject* child = o.GetChild(i);
      if (RectTransform* crt = RectOf(*child); crt && child->IsActiveInHierarchy()) Calculate(*crt, pass);
    }
  }
  ForEachLive<ILayoutElement>(o, pass);
}

// Placement: own rectangle first (self controllers), then the children's, then below.
template <class F>
void Control(RectTransform& rect, F&& pass) {
  const SceneObject& o = rect.sceneObject();
  // An object without a live controller ends the descent, so controllers below it are not reached
  // from this root.
  if (!HasLiveController(o)) return;
  ForEachLive<ILayoutSelfController>(o, pass);
  ForEachLive<ILayoutController>(o, [&](ILayoutController& c) {
    // Self controllers are controllers too and had their turn above; without this test they would
    // run twice.
    if (!dynamic_cast<ILayoutSelfController*>(&c)) pass(c);
  });
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    SceneObject* child = o.GetChild(i);
    if (RectTransform* crt = RectOf(*child); crt && child->IsActiveInHierarchy()) Control(*crt, pass);
  }
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& rect) {
  Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  Control(rect, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  // Heights are asked for only after the widths are placed, because they can depend on them: a
  // grid without a fixed count works out its columns, and so its rows, from its current width.
  Calculate(rect, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  Control(rect, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// Lays out at once and leaves the queue alone, so a rectangle that is also queued is laid out
// again by PerformLayout. Without a current engine the passes still run, just without the flag.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  LayoutRebuilder* self = Current();
  // Restored also when a pass throws, or every later mark would be dropped.
  struct Flag {
    LayoutRebuilder* owner;
    // A call made from inside PerformLayout finds the flag already true and must leave it true, so
    // the old value is put back instead of false.
    bool was;
    ~Flag() {
      if (owner) owner->rebuilding_ = was;
    }
  } flag{self, self && self->rebuilding_};
  if (self) self->rebuilding_ = true;
  Rebuild(rect);
}

void LayoutRebuilder::PerformLayout() {
  // Counts the roots attempted in this call, failed ones included. Roots that are gone or inactive
  // are skipped and not counted.
  lastRebuildCount_ = 0;
  if (queue_.empty()) return;
  // Takes over the whole queue and leaves behind the list that was emptied at the end of the last
  // run.
  working_.swap(queue_);
  // Outer rects first, so an inner root sees its parent's final size. An
  // insertion sort: stable like std::stable_sort, but without its temporary
  // buffer, so a frame that rebuilds allocates nothing (the queue is short).
  const auto depthOf = [](const Ref<RectTransform>& r) {
    const RectTransform* rect = r.get();
    // A rectangle that no longer exists sorts to the front as depth 0 and is skipped in the loop
    // below.
    return rect ? Depth(rect) : 0;
  };
  for (std::size_t i = 1; i < working_.size(); ++i) {
    // Depths 2, 0, 1 end up as 0, 1, 2. The strict comparison never swaps equal depths, so those
    // keep the order they were queued in.
    for (std::size_t j = i; j > 0 && depthOf(working_[j]) < depthOf(working_[j - 1]); --j) {
      std::swap(working_[j], working_[j - 1]);
    }
  }
  // From here until the flag is cleared, marks are ignored, including those set off by the
  // placement itself.
  rebuilding_ = true;
  for (const Ref<RectTransform>& r : working_) {
    RectTransform* rect = r.get();
    // Checked per entry at its turn, since laying out an earlier root may have removed or
    // deactivated this one.
    if (!rect || !rect->sceneObject().IsActiveInHierarchy()) continue;
    // A failing pass (a group misconfigured) costs its own layout only.
    try {
      Rebuild(*rect);
    } catch (const std::exception& e) {
      Logger::Get().LogException(e, &rect->sceneObject());
    }
    ++lastRebuildCount_;
  }
  rebuilding_ = false;
  working_.clear();
}

// ---- LayoutElement ---------------------------------------------------------------

void LayoutElement::Set(float& field, float v) {
  // Shared by the float properties; writing the same value again costs no layout.
  if (field == v) return;
  field = v;
  SetDirty();
}

void LayoutElement::set_layoutPriority(int v) {
  if (layoutPriority_ == v) return;
  layoutPriority_ = v;
  SetDirty();
}

void LayoutElement::set_ignoreLayout(bool v) {
  if (ignoreLayout_ == v) return;
  ignoreLayout_ = v;
  SetDirty();
}

void LayoutElement::SetDirty() {
  if (!isActiveAndEnabled()) return;
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutElement::OnDisable() {
  // Marks directly instead of through SetDirty, so the mark does not hang on what
  // isActiveAndEnabled reports while the component is being disabled.
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// ---- LayoutGroup -----------------------------------------------------------------

RectTransform& LayoutGroup::rectTransform() const { return *RectOf(*this); }

// Rebuilds the list of children that the three later passes use, so derived groups must call it
// before they calculate anything. A child is left out when it has no rectangle transform, is
// inactive, or has a live component that says to ignore it.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  const SceneObject& o = sceneObject();
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    SceneObject* child = o.GetChild(i);
    RectTransform* rt = RectOf(*child);
    if (!rt || !child->IsActiveInHierarchy()) continue;
    bool ignored = false;
    ForEachLive<ILayoutIgnorer>(*child, [&](ILayoutIgnorer& g) { ignored = ignored || g.ignoreLayout(); });
    if (!ignored) rectChildren_.push_back(rt);
  }
  // The record of driven properties starts afresh with each layout, so children that have left the
  // group drop out of it.
  tracker_.clear();
}

void LayoutGroup::set_padding(RectOffset value) {
  if (padding_ == value) return;
  padding_ = value;
  SetDirty();
}

void LayoutGroup::set_childAlignment(TextAnchor value) {
  if (childAlignment_ == value) return;
  childAlignment_ = value;
  SetDirty();
}

// Keeps one entry per child. A child placed first on one axis and then on the other has its
// property bits merged.
void LayoutGroup::AddDriven(RectTransform& rect, unsigned properties) {
  for (DrivenEntry& e : tracker_) {
    if (e.rect == &rect) {
      e.properties |= properties;
      return;
    }
  }
  tracker_.push_back({&rect, properties});
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Finds where content must start to honour the alignment. In a width of 200 with padding of 10 on
// each side and content of 100, the surplus is 80, so centred content starts at 10 + 40 = 50.
// Content that is too large makes the surplus negative, and centring then lets it spill over both
// sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  const float available = axis == 0 ? rectTransform().rect().width : rectTransform().rect().height;
  const float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMinSize_[axis] = totalMin;
  totalPreferredSize_[axis] = totalPreferred;
  totalFlexibleSize_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float size, float scaleFactor) {
  // Both anchors go to the parent's upper left corner, so positions count from there whatever
  // anchors the child had before.
  unsigned driven = kAnchors | kAnchoredPosition;
  rect.set_anchorMin({0, 1});
  rect.set_anchorMax({0, 1});
  // A negative size means the child keeps its own. It is then used only to find the position, and
  // the size is not recorded as driven.
  if (size >= 0) {
    Vector2 sd = rect.sizeDelta();
    SetAxis(sd, axis, size);
    rect.set_sizeDelta(sd);
    driven |= kSizeDelta;
  } else {
    size = Axis(rect.sizeDelta(), axis);
  }
  Vector2 ap = rect.anchoredPosition();
  const float pivot = Axis(rect.pivot(), axis);
  // Turns the distance to the near edge into a pivot position. With pos 10, size 40 and pivot 0.5,
  // x becomes 30. Layout counts downwards from the top while y grows upwards, so the same numbers
  // give y = -30.
  SetAxis(ap, axis, axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  rect.set_anchoredPosition(ap);
  AddDriven(rect, driven);
}

// True when no live group on the direct parent would lay this one out.
bool LayoutGroup::isRootLayoutGroup() const {
  SceneObject* p = sceneObject().parent();
  return !p || !RectOf(*p) || !HasLiveGroup(*p);
}

void LayoutGroup::SetDirty() {
  if (!isActiveAndEnabled()) return;
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::OnDisable() {
  tracker_.clear();
  // Disabled, it is no longer a group: its parent's layout (if any) still needs redoing.
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::OnRectChanged() {
  // A nested group is resized by its parent's layout, which goes on to lay it out as well. Only a
  // root has to react to its own change of size.
  if (isRootLayoutGroup()) SetDirty();
}

// ---- HorizontalOrVerticalLayoutGroup ---------------------------------------------

#define TV_LAYOUT_SETTER(Class, name, field) \
  void Class::set_##name(decltype(field) v) { \
    if (field == v) return; \
    field = v; \
    SetDirty(); \
  }

// Each of these setters ignores an equal value and otherwise calls its own class's SetDirty. The
// grid's constraintCount is written out separately because it is clamped first.
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, spacing, spacing_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childForceExpandWidth, childForceExpandWidth_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childForceExpandHeight, childForceExpandHeight_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childControlWidth, childControlWidth_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childControlHeight, childControlHeight_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childScaleWidth, childScaleWidth_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, childScaleHeight, childScaleHeight_)
TV_LAYOUT_SETTER(HorizontalOrVerticalLayoutGroup, reverseArrangement, reverseArrangement_)
TV_LAYOUT_SETTER(GridLayoutGroup, cellSize, cellSize_)
TV_LAYOUT_SETTER(GridLayoutGroup, spacing, spacing_)
TV_LAYOUT_SETTER(GridLayoutGroup, startCorner, startCorner_)
TV_LAYOUT_SETTER(GridLayoutGroup, startAxis, startAxis_)
TV_LAYOUT_SETTER(GridLayoutGroup, constraint, constraint_)
TV_LAYOUT_SETTER(ContentSizeFitter, horizontalFit, horizontalFit_)
TV_LAYOUT_SETTER(ContentSizeFitter, verticalFit, verticalFit_)
TV_LAYOUT_SETTER(AspectRatioFitter, aspectMode, aspectMode_)
TV_LAYOUT_SETTER(AspectRatioFitter, aspectRatio, aspectRatio_)
#undef TV_LAYOUT_SETTER

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size the group does not control counts with its current size as both minimum and
  // preferred, and with no flexibility of its own.
  if (!controlSize) {
    min = Axis(child.sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion raises the flexible size to at least 1, so a child at 0 gets a share while
  // one at 3 keeps its larger share.
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis runs across the direction of the group. A horizontal group gets false for
  // axis 0 and true for axis 1; a vertical group gets the opposite.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    // Scaled children claim the space they cover on screen, matching how SetChildrenAlongAxis
    // advances.
    if (useScale) {
      const float s = axis == 0 ? child->localScale().x : child->localScale().y;
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    // Across the group the largest child sets the size; along it the children add up.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !rectChildren_.empty()) {
    // The loop adds a gap after every child, so the last one is taken off. Three children of 50
    // with a spacing of 10 and a padding of 20 need 20 + 180 - 10 = 190.
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Uses the totals CalcAlongAxis stored for this axis in the input pass before it.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const Rect r = rectTransform().rect();
  const float size = axis == 0 ? r.width : r.height;
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const std::size_t n = rectChildren_.size();
  auto scaleOf = [&](const RectTransform& c) {
    return useScale ? (axis == 0 ? c.localScale().x : c.localScale().y) : 1.0f;
  };
  // Across the group each child is placed on its own, with no regard to its siblings.
  if (alongOtherAxis) {
    const float innerSize = size - (axis == 0 ? padding_.horizontal() : padding_.vertical());
    for (std::size_t i = 0; i < n; ++i) {
      RectTransform& child = *rectChildren_[i];
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scale = scaleOf(child);
      // The child fills the inner space up to its preferred size, or beyond it when flexible. With
      // a size of 200, an inner size of 180, a minimum of 20 and a preferred size of 100, a rigid
      // child gets 100 and a flexible one 180.
      const float required = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
      const float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scale);
      } else {
        // The group may not resize this child, so it only aligns it within the space reserved. A
        // child of 100 in a space of 180 moves by 40 when centred.
        const float inCell = (required - Axis(child.sizeDelta(), axis)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + inCell, -1, scale);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  float flexibleMultiplier = 0;
  // Space left once every child has its preferred size. Flexible children share it; if there are
  // none, the whole row is moved by the alignment instead.
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0) {
      // The stored total includes the padding and GetStartOffset adds it again, so it is taken off
      // first.
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding_.horizontal() : padding_.vertical()));
    } else if (GetTotalFlexibleSize(axis) > 0) {
      // Space per unit of flexible size: a surplus of 90 over a total of 3 gives 30, so a child
      // with flexible size 2 grows by 60.
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  // How far the children get from minimum to preferred size. With a size of 150 between totals of
  // 100 and 200 it is 0.5, so a child with 40 and 80 gets 60. Below the total minimum it stays 0,
  // and the children keep their minimum and overflow. The test for equal totals avoids dividing by
  // zero.
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  }
  for (std::size_t k = 0; k < n; ++k) {
    // Reversing changes only which child comes next, so padding and alignment still start from the
    // same edge.
    RectTransform& child = *rectChildren_[reverseArrangement_ ? n - 1 - k : k];
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = scaleOf(child);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
    } else {
      const float inCell = (childSize - Axis(child.sizeDelta(), axis)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + inCell, -1, scale);
    }
    // Advances by the scaled size: a child of 100 at scale 0.5 takes up 50 plus the spacing.
    pos += childSize * scale + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come first, as it gathers the children that the calculation loops over.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
// Reuses the children gathered in the horizontal pass; the heights run across the group, so the
// tallest child decides.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Gathers the children before the widths are calculated. For this group the widths run across,
  // so the widest child decides.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
// Here axis 1 is the direction of the group, so the heights and gaps add up.
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup -------------------------------------------------------------

void GridLayoutGroup::set_constraintCount(int v) {
  // The count is used as a divisor in the grid's calculations, so it is kept at 1 or more.
  v = std::max(1, v);
  if (constraintCount_ == v) return;
  constraintCount_ = v;
  SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren_.size());
  int minColumns, preferredColumns;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    // Rounds up to whole columns: 7 children in 3 rows need 3. The small deduction keeps a
    // rounding error just above a whole number from adding an empty column.
    minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else {
    // With no constraint one column is the least the grid can live with, and it prefers a shape
    // close to square: 10 children ask for 4 columns.
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float pad = static_cast<float>(padding_.horizontal());
  // The last column has no gap after it, hence the subtraction. Four columns of 100 with a spacing
  // of 10 and a padding of 20 prefer 450. The -1 for flexible size tells LayoutUtility that the
  // grid has no opinion.
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minColumns - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren_.size());
  int minRows;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    // This is the width set by the horizontal placement pass, which has run by now.
    const float width = rectTransform().rect().width;
    // One spacing is added to the space because the last column needs no gap. A width of 340 with
    // a padding of 20, cells of 100 and a spacing of 10 gives 330 / 110 = 3 columns. The small
    // addition keeps an exact fit from being rounded down, and at least one column is kept even in
    // a space too narrow for it.
    const int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  const float minSpace = padding_.vertical() + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
  // The number of rows is settled by now, so minimum and preferred height are the same.
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int count = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes only; positions need both axes and come with the vertical pass.
    for (RectTransform* child : rectChildren_) {
      child->set_anchorMin({0, 1});
      child->set_anchorMax({0, 1});
      child->set_sizeDelta(cellSize_);
      AddDriven(*child, kAnchors | kAnchoredPosition | kSizeDelta);
    }
    return;
  }
  const Rect r = rectTransform().rect();
  // How many cells fit or are prescribed along each axis. With a fixed count the other axis
  // follows from the children, whatever the size of the rectangle: 7 children in 3 columns make 3
  // rows.
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // A cell and gap that add up to zero or less would never fill the space, so the count is
    // unlimited and no division takes place. It is cut down to the number of children further on.
    cellCountX = cellSize_.x + spacing_.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((r.width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                               (cellSize_.x + spacing_.x))));
    cellCountY = cellSize_.y + spacing_.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((r.height - padding_.vertical() + spacing_.y + 0.001f) /
                                                               (cellSize_.y + spacing_.y))));
  }
  // The corner's number splits into a horizontal and a vertical part. A value of 3 gives 1 and 1,
  // which mirrors both axes in the loop below.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  const int safeCount = std::max(1, count);
  if (startAxis_ == GridAxis::Horizontal) {
    // Children run along the start axis and wrap after this many. The actual counts cover only the
    // cells in use, so two children in a row with room for five are aligned as a block of two.
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, safeCount);
    actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, safeCount);
    actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  }
  actualX = std::max(1, actualX);
  actualY = std::max(1, actualY);
  // Padding is left out of the required space because GetStartOffset adds it.
  const float requiredX = actualX * cellSize_.x + (actualX - 1) * spacing_.x;
  const float requiredY = actualY * cellSize_.y + (actualY - 1) * spacing_.y;
  const float startX = GetStartOffset(0, requiredX);
  const float startY = GetStartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    int posX, posY;
    if (startAxis_ == GridAxis::Horizontal) {
      // With 3 cells in a row, child 7 lands in column 1 of row 2, both counted from 0.
      posX = i % cellsPerMainAxis;
      posY = i / cellsPerMainAxis;
    } else {
      posX = i / cellsPerMainAxis;
      posY = i % cellsPerMainAxis;
    }
    // Mirrors the cell within the used block: with 3 columns, column 0 becomes column 2. The block
    // itself stays where the alignment put it.
    if (cornerX == 1) posX = actualX - 1 - posX;
    if (cornerY == 1) posY = actualY - 1 - posY;
    SetChildAlongAxis(*rectChildren_[i], 0, startX + (cellSize_.x + spacing_.x) * posX, cellSize_.x);
    // Row 0 is the top one, as SetChildAlongAxis measures the vertical axis downwards.
    SetChildAlongAxis(*rectChildren_[i], 1, startY + (cellSize_.y + spacing_.y) * posY, cellSize_.y);
  }
}

// ---- ContentSizeFitter -----------------------------------------------------------

void ContentSizeFitter::SetDirty() {
  if (!isActiveAndEnabled()) return;
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::OnDisable() {
  // Marks without the enabled test in SetDirty, so that a group above still gets to redo its
  // layout.
  if (RectTransform* rt = RectOf(*this)) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Sizes the object's own rectangle from the elements on that same object, such as a group or an
// image, so their inputs for this axis must be calculated first. An unconstrained axis keeps its
// size.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
  RectTransform* rt = RectOf(*this);
  if (!rt || fit == FitMode::Unconstrained) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, size);
}

// ---- AspectRatioFitter -----------------------------------------------------------

Vector2 AspectRatioFitter::GetParentSize() const {
  SceneObject* p = sceneObject().parent();
  RectTransform* prt = p ? RectOf(*p) : nullptr;
  // Without a rectangle above it the parent counts as having no size.
  if (!prt) return {0, 0};
  const Rect r = prt->rect();
  return {r.width, r.height};
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int axis) const {
  const RectTransform& rt = *RectOf(*this);
  // The anchors already cover part of the parent, and sizeDelta only makes up the difference. A
  // width of 300 in a parent of 400 with fully stretched anchors needs -100.
  return size - Axis(GetParentSize(), axis) * (Axis(rt.anchorMax(), axis) - Axis(rt.anchorMin(), axis));
}

void AspectRatioFitter::OnRectChanged() {
  // UpdateRect resizes its own rectangle, which can bring the call back here; the flag stops it
  // from going round in circles.
  if (!updating_) UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
  RectTransform* rt = RectOf(*this);
  if (!rt || !isActiveAndEnabled() || updating_) return;
  updating_ = true;
  const Rect r = rt->rect();
  switch (aspectMode_) {
    case AspectMode::None:
      break;
    case AspectMode::HeightControlsWidth:
      // The ratio is width over height, so a height of 100 with a ratio of 1.5 gives a width of
      // 150.
      rt->SetSizeWithCurrentAnchors(0, r.height * aspectRatio_);
      break;
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(1, r.width / aspectRatio_);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      // Stretched anchors with a sizeDelta of zero match the parent exactly, so only the axis that
      // must differ is corrected below.
      rt->set_anchorMin({0, 0});
      rt->set_anchorMax({1, 1});
      rt->set_anchoredPosition({0, 0});
      Vector2 sd{0, 0};
      const Vector2 parent = GetParentSize();
      // Chooses the axis to correct. In a parent of 400 by 200 with a ratio of 1 the comparison is
      // true. FitInParent turns that into the second branch, which narrows the width to 200 with a
      // sizeDelta of -200. EnvelopeParent takes the first, which raises the height to 400 with a
      // sizeDelta of 200.
      if ((parent.y * aspectRatio_ < parent.x) ^ (aspectMode_ == AspectMode::FitInParent)) {
        sd.y = GetSizeDeltaToProduceSize(parent.x / aspectRatio_, 1);
      } else {
        sd.x = GetSizeDeltaToProduceSize(parent.y * aspectRatio_, 0);
      }
      rt->set_sizeDelta(sd);
      break;
    }
  }
  updating_ = false;
}

}  // namespace tv::platform
