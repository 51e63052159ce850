/*
 * Scrolls a view smoothly until a named place in its content is reached. OnCreate indexes the
 * selector's own locators and starts polling; the first frame only marks it ready, and Select is
 * refused until then. After that Select stores the locator it finds and restarts polling if it had
 * stopped. OnUpdate then steps the view towards it until it arrives, a drag begins or the locator
 * is gone.
 */
#include "ui/elements/scroll_view_selector.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "ui/widgets/scroll_view_page_snap.hpp"

namespace tv::ui {

TV_TYPE(ScrollViewLocator, framework::FrameworkBehaviour, "Tarvolin.UI", TV_INTERFACES(IUiLocator))
  TV_FIELD(locatorId, TV_STORED_NAMES("id"))
TV_TYPE_END

TV_TYPE(ScrollViewSelector, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(scrollRect)
  TV_FIELD(content)
  TV_FIELD(locatorList)
  TV_FIELD(locatorContainerList)
  TV_FIELD(smoothing)
TV_TYPE_END

platform::Vector2 ScrollViewLocator::Position() const {
  const platform::Vector3 local = transform().localPosition();
  return platform::Vector2(local.x, local.y);
}

bool ScrollViewLocator::Active() const { return enabled() && sceneObject().IsActiveInHierarchy(); }

void ScrollViewSelector::OnCreate() {
  FrameworkBehaviour::OnCreate();
  locatorMap_.clear();
  for (const auto& entry : locatorList) {
    ScrollViewLocator* locator = entry.get();
    if (!locator) continue;
    const std::string id = locator->Id();
    // emplace keeps the first entry and reports false for a repeated id. The throw also skips the
    // registration below, so no first frame comes to set ready_.
    if (!locatorMap_.emplace(id, platform::Ref<IUiLocator>(locator)).second) {
      throw DuplicateKeyException("An item with the same key has already been added. Key: " + id);
    }
  }
  RegisterForUpdate(framework::UpdateType::PerFrame);
}

// The selector's own locators win over those of containers, and an earlier container over a later
// one. Containers are asked anew at each lookup, so nothing here has to follow changes in their
// lists.
platform::Ref<IUiLocator> ScrollViewSelector::Find(const std::string& id) {
  auto own = locatorMap_.find(id);
  if (own != locatorMap_.end()) return own->second;
  for (const auto& entry : locatorContainerList) {
    UiLocatorContainerPopulator* container = entry.get();
    if (!container) continue;
    const std::map<std::string, IUiLocator*> locators = container->GetLocators();
    auto found = locators.find(id);
    if (found != locators.end()) return platform::Ref<IUiLocator>(found->second);
  }
  return {};
}

bool ScrollViewSelector::Select(const std::string& id) {
  if (!ready_) return false;
  platform::Ref<IUiLocator> found = Find(id);
  // A locator that is gone counts as unknown: the target stays as it was.
  if (!found) return true;
  currentLocator_ = std::move(found);
  // A selector still polling only swaps its target and goes on from where the view stands. A
  // stopped one needs the flags of its last run cleared and a new registration.
  if (!IsRegisteredForUpdate(framework::UpdateType::PerFrame)) {
    cancelled_ = false;
    finished_ = false;
    RegisterForUpdate(framework::UpdateType::PerFrame);
  }
  return true;
}

void ScrollViewSelector::SetNormalizedPosition(platform::Vector2 position) {
  if (ScrollRect* view = scrollRect.get()) view->set_normalizedPosition(position);
}

framework::UpdateState ScrollViewSelector::OnUpdate() {
  if (!ready_) {
    ready_ = true;
    return framework::UpdateState::Finished;
  }
  ScrollRect* view = scrollRect.get();
  if (!view) return framework::UpdateState::Finished;
  // The user's drag wins over the scrolling, which stays stopped until the next successful Select.
  if (view->Dragging()) {
    cancelled_ = true;
    return framework::UpdateState::Finished;
  }
  IUiLocator* locator = currentLocator_.get();
  // Destroyed since it was selected: nothing left to scroll to.
  if (!locator) return framework::UpdateState::Finished;
  if (!locator->Active()) return framework::UpdateState::Updating;

  // An authored content transform takes precedence over the one the view itself holds.
  const platform::RectTransform* pages = content ? content.get() : view->content();
  const platform::RectTransform* viewport = view->viewRect();
  if (!pages || !viewport) return framework::UpdateState::Finished;
  const platform::Vector2 at = locator->Position();
  const platform::Rect contentRect = pages->rect();
  const platform::Vector2 viewSize = viewport->rect().size();
  const platform::Vector2 target =
      scroll_detail::NormalisedTarget(contentRect, viewSize, platform::Vector2(at.x - viewSize.x, at.y - viewSize.y));
  const float threshold = scroll_detail::ArrivalThreshold(contentRect, PositionDifferenceEpsilon);

  // Raising smoothing to the frame time makes the speed independent of the frame rate. With
  // smoothing 0.25 and frames of 0.5 s, t is 1 - 0.5 = 0.5, so two frames leave 0.5 * 0.5 = 0.25
  // of the distance after one second.
  const float t = 1.0f - platform::Mathf::Pow(smoothing, platform::Time::DeltaTime());
  const platform::Vector2 next = platform::Vector2::Lerp(view->normalizedPosition(), target, t);
  view->set_normalizedPosition(next);
  // With smoothing above zero each step covers only part of the way, so a small remaining distance
  // has to count as arrival.
  if ((next - target).sqrMagnitude() <= threshold) {
    finished_ = true;
    return framework::UpdateState::Finished;
  }
  return framework::UpdateState::Updating;
}

}  // namespace tv::ui
