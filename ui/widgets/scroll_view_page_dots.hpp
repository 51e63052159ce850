// One dot per page of a paged scroll view, the dot of the page being snapped
// to in the active colour. The dots are clones of a template dot, kept beside
// it under its parent; the template itself stays hidden.
#pragma once

#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/graphic.hpp"
#include "ui/widgets/scroll_view_page_snap.hpp"

namespace tv::ui {

class ScrollViewPageDots : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(ScrollViewPageDots);

 public:
  ScrollViewPageDots() = default;

  platform::Ref<ScrollViewPageSnap> scrollView;
  // The template: any image.
  platform::Ref<platform::Graphic> dot;
  platform::Color activeColour = platform::Color::white;
  platform::Color inactiveColour = platform::Color::white;

  int DotCount() const { return static_cast<int>(dotList_.size()); }
  const std::vector<platform::Ref<platform::Graphic>>& Dots() const { return dotList_; }
  int ActivePage() const { return activePage_; }
  void SetDotColour(platform::Graphic& dotImage, int index) const;

  void OnCreate() override;

 protected:
  // Follows the page count and the target page.
  void Tick() override;

 private:
  std::vector<platform::Ref<platform::Graphic>> dotList_;
  int activePage_ = 0;
};

}  // namespace tv::ui
