// Named places in a scroll view's content and smooth scrolling to them.
// A ScrollViewLocator marks a place; a ScrollViewSelector knows its own
// locators and asks locator containers (list populators) for more:
//
//   selector->Select("daily-reward");   // false only before its first frame
//
// A drag cancels the scrolling; a locator that is not shown is waited for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/widgets/scroll_rect.hpp"

namespace tv::ui {

class ScrollViewLocator : public framework::FrameworkBehaviour, public IUiLocator {
  TV_REFLECTABLE(ScrollViewLocator);

 public:
  ScrollViewLocator() = default;

  // Older authored data names it "id".
  std::string locatorId;

  std::string Id() const override { return locatorId; }
  // Its local position: in its parent's space, normally the content's.
  platform::Vector2 Position() const override;
  bool Active() const override;
};

class ScrollViewSelector : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(ScrollViewSelector);

 public:
  static constexpr float PositionDifferenceEpsilon = 5e-5f;

  ScrollViewSelector() = default;

  platform::Ref<ScrollRect> scrollRect;
  platform::Ref<platform::RectTransform> content;
  std::vector<platform::Ref<ScrollViewLocator>> locatorList;
  std::vector<platform::Ref<UiLocatorContainerPopulator>> locatorContainerList;
  // The fraction of the distance left after one second (0: there at once).
  float smoothing = 0;

  bool Cancelled() const { return cancelled_; }
  bool Finished() const { return finished_; }
  bool Ready() const { return ready_; }
  // The place being scrolled to; none before a known id was selected.
  IUiLocator* CurrentLocator() const { return currentLocator_.get(); }

  // False before the first frame. Otherwise true, found or not: a known id
  // becomes the target (a running selector turns to it), an unknown one
  // leaves the target as it was.
  bool Select(const std::string& id);
  void SetNormalizedPosition(platform::Vector2 position);

  // Builds the map of its own locators; DuplicateKeyException for an id given
  // twice, which leaves the selector never ready.
  void OnCreate() override;
  framework::UpdateState OnUpdate() override;

 private:
  platform::Ref<IUiLocator> Find(const std::string& id);

  std::map<std::string, platform::Ref<IUiLocator>> locatorMap_;
  platform::Ref<IUiLocator> currentLocator_;
  bool cancelled_ = false;
  bool finished_ = false;
  bool ready_ = false;
};

}  // namespace tv::ui
