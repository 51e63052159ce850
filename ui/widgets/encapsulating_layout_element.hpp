// A layout element that reports sizes large enough to hold its largest
// active child, optionally capped and eased over a duration, so a parent
// group can size a container around content no group lays out. It checks its
// children once per frame, late, and measures again only when something
// changed; rich-text children are measured at the width the container takes.
#pragma once

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

class EncapsulatingLayoutElement : public platform::LayoutElement {
  TV_REFLECTABLE(EncapsulatingLayoutElement);

 public:
  EncapsulatingLayoutElement() = default;

  std::vector<platform::Ref<platform::RectTransform>> ChildSet;
  std::vector<platform::ILayoutElement*> ChildLayoutElementSet;
  std::vector<platform::ILayoutElement*> CachedLayoutElementList;

  float largestPreferredWidth = 0, largestPreferredHeight = 0, largestMinWidth = 0, largestMinHeight = 0;
  float currentPreferredWidth = 0, currentPreferredHeight = 0, currentMinWidth = 0, currentMinHeight = 0;
  float targetPreferredWidth = 0, targetPreferredHeight = 0, targetMinWidth = 0, targetMinHeight = 0;
  float smoothTimer = 0;
  bool dirty = false;
  bool forceRebuild = false;
  bool smooth = false;
  float maximumWidth = -1;
  float maximumHeight = -1;
  float smoothResizeDuration = 0;

  bool SmoothResize() const;

  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override;
  float minHeight() const override;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;

  void ForceRefresh(bool forceLayoutRebuild);
  float ClampedMaximumWidth(float a, float b) const;
  float ClampedMaximumHeight(float a, float b) const;
  void Refresh();

  void LateTick() override;
  // Children added, removed or reordered.
  void OnTransformChildrenChanged() override { dirty = true; }

 protected:
  void OnEnable() override;

 private:
  // The child's element with the highest priority, or none when it has none or it ignores layout.
  platform::ILayoutElement* ChooseLayoutElement(platform::RectTransform& child);
  // Measures into the running values.
  void Measure(platform::ILayoutElement& e, float& pw, float& ph, float& mw, float& mh) const;
  float SmoothValue(float target, float& previousTarget, float& current) const;
  // Whether every recorded element is still alive (a destroyed child's would dangle).
  bool ElementsAlive() const;

  // The component behind each member of ChildLayoutElementSet.
  std::vector<platform::Ref<platform::Component>> elementOwners_;
};

}  // namespace tv::ui
