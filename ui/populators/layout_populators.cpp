/*
 * Each populator binds a node and a layout component, and all but the radial one copy the node's
 * settings onto the component. Register stores the node; Setup, or a Register after setup, calls
 * Initialise to build element values whose defaults come from the component, and Refresh writes
 * the values out. Losing the node or component on a later Register empties the values, which turns
 * Refresh into a no-op. The resizable element also reports back to its node, so its subscriptions
 * have to be released before it is bound again or shut down.
 */
#include "ui/populators/layout_populators.hpp"

#include <limits>

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators {

TV_TYPE(UiLayoutGroupPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(layoutGroupData)
  TV_FIELD(layoutGroup)
TV_TYPE_END

TV_TYPE(UiRadialLayoutGroupPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(radialLayoutGroupData)
  TV_FIELD(radialLayoutGroup)
TV_TYPE_END

TV_TYPE(UiResizableLayoutElementPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(layoutElementData)
  TV_FIELD(layoutElement)
TV_TYPE_END

TV_TYPE(UiAspectRatioFitterPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(aspectRatioFitterData)
  TV_FIELD(aspectRatioFitter)
TV_TYPE_END

TV_TYPE(UiSortingGroupPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(sortingGroupData)
  TV_FIELD(sortingGroup)
TV_TYPE_END

// ---- layout group ------------------------------------------------------------------------

UiLayoutGroupPopulator::~UiLayoutGroupPopulator() = default;

// Before setup only the binding is stored, since Setup will build the value. Afterwards Setup is
// not relied on again, so the value is rebuilt here for the new node or dropped.
void UiLayoutGroupPopulator::Register(UiDataStorageNode* node) {
  layoutGroupData = BindNode<UiDataStorageNodeLayoutGroup>(node);
  if (!WasSetup()) return;
  if (layoutGroupData && layoutGroup) {
    Initialise();
  } else {
    childAlignment.reset();
  }
}

bool UiLayoutGroupPopulator::Setup() {
  if (!layoutGroupData || !layoutGroup) return false;
  Initialise();
  return true;
}

// The element value refers to the node's own field, so it has to be remade whenever the node
// changes. The casts between the two enumerations go by number and depend on their members staying
// matched.
void UiLayoutGroupPopulator::Initialise() {
  childAlignment = std::make_unique<EnumerationValue<TextAnchor>>(
      layoutGroupData->childAlignment, static_cast<TextAnchor>(layoutGroup->childAlignment()));
}

void UiLayoutGroupPopulator::Refresh() {
  platform::LayoutGroup* group = layoutGroup.get();
  // The value is empty after a Register that left no node or no group; the group then keeps the
  // last alignment written to it.
  if (group == nullptr || !childAlignment) return;
  group->set_childAlignment(static_cast<platform::TextAnchor>(childAlignment->Value()));
}

// ---- radial layout group -----------------------------------------------------------------

UiRadialLayoutGroupPopulator::~UiRadialLayoutGroupPopulator() = default;

// No element values are derived from the node, so a later Register has nothing to rebuild and
// needs no setup check.
void UiRadialLayoutGroupPopulator::Register(UiDataStorageNode* node) {
  radialLayoutGroupData = BindNode<UiDataStorageNodeRadialLayoutGroup>(node);
}

// ---- resizable layout element ------------------------------------------------------------

UiResizableLayoutElementPopulator::~UiResizableLayoutElementPopulator() = default;

void UiResizableLayoutElementPopulator::Register(UiDataStorageNode* node) {
  // Bound into a local first: BindNode throws for a node of another kind, and the old node and its
  // subscriptions then stay as they were.
  platform::AssetRef<UiDataStorageNodeResizableLayoutElement> next =
      BindNode<UiDataStorageNodeResizableLayoutElement>(node);
  if (!WasSetup()) {
    layoutElementData = std::move(next);
    return;
  }
  // Takes the handlers off the element before Initialise adds them again; without it, binding a
  // second node to the same element would subscribe them twice.
  Release();
  layoutElementData = std::move(next);
  if (layoutElementData && layoutElement) {
    Initialise();
  } else {
    expanded.reset();
  }
}

bool UiResizableLayoutElementPopulator::Setup() {
  if (!layoutElementData || !layoutElement) return false;
  Initialise();
  return true;
}

// Expects both the node and the element to be present; its callers check that.
void UiResizableLayoutElementPopulator::Initialise() {
  ResizableLayoutElement& element = *layoutElement;
  expanded = std::make_unique<BooleanValue>(layoutElementData->expanded, element.Expanded());
  // Subscribed before the Expand or Contract below, so that a resize event raised by either call
  // already reaches the node.
  element.ElementHasResized +=
      platform::Delegate<void(float)>(this, &UiResizableLayoutElementPopulator::OnElementHasResized);
  element.ElementIsResizing +=
      platform::Delegate<void(float)>(this, &UiResizableLayoutElementPopulator::OnElementIsResizing);
  // The lambda holds a bare pointer to this populator, so Release must take it off the element
  // before the populator goes away.
  element.SetDeltaTimeFunction([this] { return DeltaTime(); });
  // Release works from this copy, so it cleans up the element that was actually subscribed to even
  // if layoutElement has been pointed elsewhere since.
  listened_ = layoutElement;
  // Applied outright, without the comparison Refresh makes, so the element starts from the node's
  // value.
  if (expanded->Value()) {
    element.Expand();
  } else {
    element.Contract();
  }
}

// Clearing listened_ first makes a repeated call harmless: the second finds no element and
// returns, as when Shutdown follows a Register that ended without a binding. The delegates are
// built afresh but match the subscribed ones by object and method.
void UiResizableLayoutElementPopulator::Release() {
  ResizableLayoutElement* element = listened_.get();
  listened_ = {};
  if (element == nullptr) return;
  element->SetDeltaTimeFunction(nullptr);
  element->ElementHasResized -=
      platform::Delegate<void(float)>(this, &UiResizableLayoutElementPopulator::OnElementHasResized);
  element->ElementIsResizing -=
      platform::Delegate<void(float)>(this, &UiResizableLayoutElementPopulator::OnElementIsResizing);
}

void UiResizableLayoutElementPopulator::Shutdown() { Release(); }

// Looks the node up on every call, so after a rebind the element runs on the new node's manager
// without the function being replaced.
float UiResizableLayoutElementPopulator::DeltaTime() const {
  const UiDataStorageNodeResizableLayoutElement* node = layoutElementData.get();
  if (const UiManager* manager = node != nullptr ? node->Manager() : nullptr) return manager->DeltaTime();
  return platform::Time::DeltaTime();
}

void UiResizableLayoutElementPopulator::OnElementHasResized(float size) {
  if (UiDataStorageNodeResizableLayoutElement* node = layoutElementData.get()) {
    // Any size above the smallest positive float counts as expanded: 120 reports true, 0 and
    // negative sizes report false.
    node->OnResized(size > std::numeric_limits<float>::denorm_min());
  }
}

void UiResizableLayoutElementPopulator::OnElementIsResizing(float) {
  if (UiDataStorageNodeResizableLayoutElement* node = layoutElementData.get()) node->OnResizing();
}

void UiResizableLayoutElementPopulator::Refresh() {
  ResizableLayoutElement* element = layoutElement.get();
  if (element == nullptr || !expanded) return;
  const bool value = expanded->Value();
  // Compares with the element's own state, not with the last value applied, so an element that
  // something else has contracted is expanded again on the next refresh while the node still says
  // expanded.
  if (value == element->Expanded()) return;
  if (value) {
    element->Expand();
  } else {
    element->Contract();
  }
}

// ---- aspect-ratio fitter -----------------------------------------------------------------

UiAspectRatioFitterPopulator::~UiAspectRatioFitterPopulator() = default;

void UiAspectRatioFitterPopulator::Register(UiDataStorageNode* node) {
  aspectRatioFitterData = BindNode<UiDataStorageNodeAspectRatioFitter>(node);
  if (!WasSetup()) return;
  if (aspectRatioFitterData && aspectRatioFitter) {
    Initialise();
  } else {
    // Both values are made and dropped together, which is why Refresh can test aspectMode alone
    // before using aspectRatio.
    aspectMode.reset();
    aspectRatio.reset();
  }
}

bool UiAspectRatioFitterPopulator::Setup() {
  if (!aspectRatioFitterData || !aspectRatioFitter) return false;
  Initialise();
  return true;
}

// Mode and ratio each have their own default from the fitter, so a node may assign one and leave
// the other as it is on the component.
void UiAspectRatioFitterPopulator::Initialise() {
  UiDataStorageNodeAspectRatioFitter& node = *aspectRatioFitterData;
  aspectMode = std::make_unique<EnumerationValue<AspectMode>>(
      node.aspectMode, static_cast<AspectMode>(aspectRatioFitter->aspectMode()));
  aspectRatio = std::make_unique<FloatValue>(node.aspectRatio, aspectRatioFitter->aspectRatio());
}

void UiAspectRatioFitterPopulator::Refresh() {
  platform::AspectRatioFitter* fitter = aspectRatioFitter.get();
  if (fitter == nullptr || !aspectMode) return;
  fitter->set_aspectMode(static_cast<platform::AspectMode>(aspectMode->Value()));
  fitter->set_aspectRatio(aspectRatio->Value());
}

// ---- sorting group -----------------------------------------------------------------------

UiSortingGroupPopulator::~UiSortingGroupPopulator() = default;

void UiSortingGroupPopulator::Register(UiDataStorageNode* node) {
  sortingGroupData = BindNode<UiDataStorageNodeSortingGroup>(node);
  // As with the other polled values, setup builds the first one and this path replaces or drops
  // it.
  if (!WasSetup()) return;
  if (sortingGroupData && sortingGroup) {
    Initialise();
  } else {
    sortingOrder.reset();
  }
}

bool UiSortingGroupPopulator::Setup() {
  if (!sortingGroupData || !sortingGroup) return false;
  Initialise();
  return true;
}

void UiSortingGroupPopulator::Initialise() {
  // The group's present order is the fallback for a node that assigns none.
  sortingOrder = std::make_unique<IntegerValue>(sortingGroupData->sortingOrder, sortingGroup->sortingOrder());
}

void UiSortingGroupPopulator::Refresh() {
  platform::SortingGroup* group = sortingGroup.get();
  // An empty sortingOrder means nothing is bound; the group is then left with its last order.
  if (group == nullptr || !sortingOrder) return;
  group->set_sortingOrder(sortingOrder->Value());
}

}  // namespace tv::ui::populators
