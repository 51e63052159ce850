/*
 * Sizes a layout element to the largest of its active direct children, with optional maximums and
 * easing. LateTick looks for changes in the children or their measurements and calls Refresh,
 * which measures again and marks the layout for rebuilding. The layout then reads the size
 * getters, which pass the result through SmoothValue. All four sizes share one easing timer. Child
 * elements are kept as raw pointers, so their owners are checked before the pointers are used.
 */
#include "ui/widgets/encapsulating_layout_element.hpp"

#include <algorithm>
#include <limits>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui {

TV_TYPE(tv::ui::EncapsulatingLayoutElement, tv::platform::LayoutElement, "Tarvolin.UI")
  tv_b_.template Field<&EncapsulatingLayoutElement::maximumWidth>("maximumWidth");
  tv_b_.template Field<&EncapsulatingLayoutElement::maximumHeight>("maximumHeight");
  tv_b_.template Field<&EncapsulatingLayoutElement::smoothResizeDuration>("smoothResizeDuration");
TV_TYPE_END

namespace {

// The smallest positive float, so comparing against it separates positive settings from zero and
// negative ones, which switch the feature off.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

}  // namespace

bool EncapsulatingLayoutElement::SmoothResize() const { return smoothResizeDuration > kEpsilon; }

// Called from const getters, yet it moves the easing state on, so reading a size has an effect.
float EncapsulatingLayoutElement::SmoothValue(float target, float& previousTarget, float& current) const {
  if (!SmoothResize()) return target;
  auto& self = const_cast<EncapsulatingLayoutElement&>(*this);
  if (target != previousTarget) {
    self.smooth = true;
    // A finished ease starts over from zero. A target that changes halfway keeps the running
    // timer, so the new target is reached in the time that was left.
    if (smoothTimer >= smoothResizeDuration) self.smoothTimer = 0;
    previousTarget = target;
  }
  // Steps from the current value, not from a stored start. A quarter of the way through, going
  // from 0 to 100 returns 25, and a second query at the same moment returns 43.75. At the full
  // duration the factor is 1 and the target is reached.
  current = current + (target - current) * std::clamp(smoothTimer / smoothResizeDuration, 0.f, 1.f);
  return current;
}

// The reported sizes ease; the queries move the eased values, as the layout asks for them.
float EncapsulatingLayoutElement::preferredWidth() const {
  auto& self = const_cast<EncapsulatingLayoutElement&>(*this);
  // The element's own setting is a lower bound and is not capped: with 300 set here and a maximum
  // of 200 for the children, the result is 300.
  return SmoothValue(std::max(preferredWidth_, largestPreferredWidth), self.targetPreferredWidth,
                     self.currentPreferredWidth);
}
float EncapsulatingLayoutElement::preferredHeight() const {
  auto& self = const_cast<EncapsulatingLayoutElement&>(*this);
  return SmoothValue(std::max(preferredHeight_, largestPreferredHeight), self.targetPreferredHeight,
                     self.currentPreferredHeight);
}
float EncapsulatingLayoutElement::minWidth() const {
  auto& self = const_cast<EncapsulatingLayoutElement&>(*this);
  return SmoothValue(std::max(minWidth_, largestMinWidth), self.targetMinWidth, self.currentMinWidth);
}
float EncapsulatingLayoutElement::minHeight() const {
  auto& self = const_cast<EncapsulatingLayoutElement&>(*this);
  return SmoothValue(std::max(minHeight_, largestMinHeight), self.targetMinHeight, self.currentMinHeight);
}

bool EncapsulatingLayoutElement::ElementsAlive() const {
  for (const auto& owner : elementOwners_) {
    if (!owner) return false;
  }
  return true;
}

void EncapsulatingLayoutElement::CalculateLayoutInputHorizontal() {
  platform::LayoutElement::CalculateLayoutInputHorizontal();
  // One lost owner skips the whole set, since the raw pointers may be stale; LateTick notices the
  // same loss and rebuilds the set.
  if (!ElementsAlive()) return;
  for (platform::ILayoutElement* e : ChildLayoutElementSet) e->CalculateLayoutInputHorizontal();
}

void EncapsulatingLayoutElement::CalculateLayoutInputVertical() {
  platform::LayoutElement::CalculateLayoutInputVertical();
  if (!ElementsAlive()) return;
  for (platform::ILayoutElement* e : ChildLayoutElementSet) e->CalculateLayoutInputVertical();
}

// Replaces a pending request, so passing false also cancels the forced rebuild that OnEnable asked
// for.
void EncapsulatingLayoutElement::ForceRefresh(bool forceLayoutRebuild) {
  forceRebuild = forceLayoutRebuild;
  Refresh();
}

float EncapsulatingLayoutElement::ClampedMaximumWidth(float a, float b) const {
  const float m = std::max(a, b);
  // With a maximum of 120, sizes 80 and 150 give 120; with a maximum of 0 they give 150.
  return maximumWidth > kEpsilon ? std::min(m, maximumWidth) : m;
}

float EncapsulatingLayoutElement::ClampedMaximumHeight(float a, float b) const {
  const float m = std::max(a, b);
  return maximumHeight > kEpsilon ? std::min(m, maximumHeight) : m;
}

// Picks the element with the highest priority among the child's components, leaving out destroyed
// ones and disabled behaviours. Returns null when there is none.
platform::ILayoutElement* EncapsulatingLayoutElement::ChooseLayoutElement(platform::RectTransform& child) {
  CachedLayoutElementList.clear();
  const platform::SceneObject& o = child.sceneObject();
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    platform::Component* c = o.GetComponentAt(i);
    if (c->IsDestroyed()) continue;
    auto* e = dynamic_cast<platform::ILayoutElement*>(c);
    if (!e) continue;
    auto* b = dynamic_cast<platform::Behaviour*>(c);
    if (b && !b->isActiveAndEnabled()) continue;
    CachedLayoutElementList.push_back(e);
  }
  platform::ILayoutElement* chosen = nullptr;
  for (platform::ILayoutElement* e : CachedLayoutElementList) {
    // The strict comparison lets the earlier component win a tie.
    if (!chosen || e->layoutPriority() > chosen->layoutPriority()) chosen = e;
  }
  // The chosen element alone decides whether the child is ignored. Casting a null choice gives
  // null, so a child without elements falls through to the return below.
  if (auto* ignorer = dynamic_cast<platform::ILayoutIgnorer*>(chosen); ignorer && ignorer->ignoreLayout()) return nullptr;
  return chosen;
}

void EncapsulatingLayoutElement::Measure(platform::ILayoutElement& e, float& pw, float& ph, float& mw,
                                         float& mh) const {
  pw = ClampedMaximumWidth(pw, e.preferredWidth());
  auto* rich = dynamic_cast<TarvolinRichText*>(&e);
  // Rich text is measured at the largest width found so far, so the width must be updated first
  // and the order of the children can affect the height.
  ph = ClampedMaximumHeight(ph, rich ? rich->GetPreferredHeight(pw) : e.preferredHeight());
  mw = ClampedMaximumWidth(mw, e.minWidth());
  mh = ClampedMaximumHeight(mh, e.minHeight());
}

void EncapsulatingLayoutElement::Refresh() {
  auto& own = static_cast<platform::RectTransform&>(transform());
  if (forceRebuild) {
    // Comes before the measuring, so that the children are measured after they have been laid out.
    platform::LayoutRebuilder::ForceRebuildLayoutImmediate(own);
    forceRebuild = false;
  }
  ChildSet.clear();
  ChildLayoutElementSet.clear();
  elementOwners_.clear();
  // Starting from zero lets the sizes shrink when a large child has gone.
  largestPreferredWidth = largestPreferredHeight = largestMinWidth = largestMinHeight = 0;
  const platform::SceneObject& o = sceneObject();
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    platform::SceneObject* child = o.GetChild(i);
    if (!child->IsActiveSelf()) continue;
    auto* rect = dynamic_cast<platform::RectTransform*>(&child->transform());
    if (!rect) continue;
    // Recorded before an element is looked for, so a child without one still counts as known and
    // LateTick does not take it for new on each frame.
    ChildSet.emplace_back(rect);
    platform::ILayoutElement* e = ChooseLayoutElement(*rect);
    if (!e) continue;
    ChildLayoutElementSet.push_back(e);
    // Runs parallel to the raw pointers. The elements were found among components, so this cast
    // succeeds.
    elementOwners_.emplace_back(dynamic_cast<platform::Component*>(e));
    Measure(*e, largestPreferredWidth, largestPreferredHeight, largestMinWidth, largestMinHeight);
  }
  platform::LayoutRebuilder::MarkLayoutForRebuild(own);
}

void EncapsulatingLayoutElement::OnEnable() {
  platform::LayoutElement::OnEnable();
  if (SmoothResize()) {
    smooth = false;
    // A full timer stands for a finished ease, so the next changed target starts one from zero.
    smoothTimer = smoothResizeDuration;
  }
  dirty = true;
  forceRebuild = true;
}

void EncapsulatingLayoutElement::LateTick() {
  if (smooth) {
    smoothTimer += float(platform::Engine::Current().Times().unscaledDeltaTime);
    if (smoothTimer > smoothResizeDuration) {
      smooth = false;
      smoothTimer = smoothResizeDuration;
    }
    // Refreshing on each frame of an ease makes the layout ask for the sizes again, which is what
    // moves them. The last frame refreshes with the full timer, so the sizes land on their
    // targets.
    dirty = true;
  } else if (!dirty) {
    // First looks for known children that are gone or inactive, then for new ones, then for lost
    // elements. Measuring comes last because it uses the raw pointers.
    for (const auto& c : ChildSet) {
      if (!c || !c->sceneObject().IsActiveSelf()) {
        dirty = true;
        break;
      }
    }
    if (!dirty) {
      const platform::SceneObject& o = sceneObject();
      for (std::size_t i = 0; i < o.childCount() && !dirty; ++i) {
        platform::SceneObject* child = o.GetChild(i);
        if (!child->IsActiveSelf()) continue;
        auto* rect = dynamic_cast<platform::RectTransform*>(&child->transform());
        if (!rect) continue;
        bool seen = false;
        for (const auto& c : ChildSet) seen = seen || c.get() == rect;
        if (!seen) dirty = true;
      }
    }
    if (!dirty && !ElementsAlive()) dirty = true;
    if (!dirty) {
      float pw = 0, ph = 0, mw = 0, mh = 0;
      for (platform::ILayoutElement* e : ChildLayoutElementSet) Measure(*e, pw, ph, mw, mh);
      // Exact comparison works because Measure runs over the same elements in the same order from
      // zero, so unchanged children give identical results.
      if (pw == largestPreferredWidth && ph == largestPreferredHeight && mw == largestMinWidth &&
          mh == largestMinHeight) {
        return;
      }
      dirty = true;
    }
  }
  Refresh();
  dirty = false;
}

}  // namespace tv::ui
