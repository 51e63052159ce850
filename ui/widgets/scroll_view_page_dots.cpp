/*
 * Each tick compares the number of dots with the scroll view's page count, clones or destroys dots
 * until they agree, then repaints the row if the target page has moved. The scroll view is polled,
 * so nothing has to be unsubscribed. Colours are written when a dot is made or the target changes,
 * so a new value in a colour field shows at the next such moment.
 */
#include "ui/widgets/scroll_view_page_dots.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(ScrollViewPageDots, framework::FrameworkBehaviour, "Tarvolin.UI", TV_CALLBACKS(Tick))
  TV_FIELD(scrollView)
  TV_FIELD(dot)
  TV_FIELD(activeColour)
  TV_FIELD(inactiveColour)
TV_TYPE_END

void ScrollViewPageDots::OnCreate() {
  FrameworkBehaviour::OnCreate();
  dotList_.clear();
  if (platform::Graphic* image = dot.get()) image->sceneObject().SetActive(false);
}

void ScrollViewPageDots::SetDotColour(platform::Graphic& dotImage, int index) const {
  dotImage.set_color(index == activePage_ ? activeColour : inactiveColour);
}

void ScrollViewPageDots::Tick() {
  const ScrollViewPageSnap* pages = scrollView.get();
  platform::Graphic* image = dot.get();
  if (!pages || !image) return;
  const int count = pages->PageCount();
  while (DotCount() < count) {
    platform::Graphic* clone = platform::Instantiate(*image, image->transform().parent(), false);
    // The clone is made from the template hidden in OnCreate, so it has to be switched on.
    clone->sceneObject().SetActive(true);
    dotList_.emplace_back(clone);
    SetDotColour(*clone, DotCount() - 1);
  }
  if (DotCount() > count) {
    // With five dots and three pages, indexes 3 and 4 are destroyed before the resize drops their
    // references.
    for (std::size_t i = static_cast<std::size_t>(count); i < dotList_.size(); ++i) {
      if (platform::Graphic* surplus = dotList_[i].get()) platform::Destroy(&surplus->sceneObject());
    }
    dotList_.resize(static_cast<std::size_t>(count));
  }
  if (activePage_ != pages->ActivePage()) {
    activePage_ = pages->ActivePage();
    for (std::size_t i = 0; i < dotList_.size(); ++i) {
      if (platform::Graphic* each = dotList_[i].get()) SetDotColour(*each, static_cast<int>(i));
    }
  }
}

}  // namespace tv::ui
