// Scroll populators: a scroll view's flags and vertical position, and a paged
// view's page, both polled.
//
//   UiScrollViewPopulator          flags each frame; the node's vertical position whenever it changes;
//                                  the user's first scroll of a frame reported to the node
//   UiScrollViewPageSnapPopulator  the node's target page (every assignment moves the view, an equal
//                                  one too); the view's page recorded on the node under `id`; a drag
//                                  past the first or last page reported once per frame, the latest
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_scroll.hpp"
#include "ui/widgets/scroll_rect.hpp"
#include "ui/widgets/scroll_view_page_snap.hpp"

namespace tv::ui::populators {

class UiScrollViewPopulator : public UiPopulator {
  TV_REFLECTABLE(UiScrollViewPopulator);

 public:
  UiScrollViewPopulator() = default;
  ~UiScrollViewPopulator() override;

  platform::AssetRef<UiDataStorageNodeScrollView> scrollViewData;
  platform::Ref<ScrollRect> scrollRect;

  std::unique_ptr<BooleanValue> interactable;
  std::unique_ptr<BooleanValue> horizontal;
  std::unique_ptr<BooleanValue> vertical;
  std::unique_ptr<FloatValue> normalizedVerticalPosition;
  // The view reported a started scroll since the last refresh.
  bool hasStartedScrolling = false;

  UiDataStorageNode* Node() const override { return scrollViewData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up the
  // values and the position listener move to the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void ListenToNode();
  void StopListeningToNode();
  void OnStartedScrolling();
  void OnNormalizedVerticalPositionChanged(float oldValue, float newValue);

  platform::AssetRef<UiDataStorageNodeScrollView> listening_;
  // The view listened to, so the listener comes off the same view.
  platform::Ref<ScrollRect> listeningView_;
};

class UiScrollViewPageSnapPopulator : public UiPopulator {
  TV_REFLECTABLE(UiScrollViewPageSnapPopulator);

 public:
  // A drag past the first or last page, waiting for the next refresh.
  struct DragLimit {
    // How far past the limit.
    platform::Vector2 Limit;
    // The drag velocity, z 0.
    platform::Vector3 Velocity;
    // Whether the pointer still holds the view.
    bool Held = false;
  };

  UiScrollViewPageSnapPopulator() = default;
  ~UiScrollViewPageSnapPopulator() override;

  platform::AssetRef<UiDataStorageNodeScrollViewPageSnap> scrollViewPageSnapData;
  platform::Ref<ScrollViewPageSnap> scrollViewPageSnap;
  // The instance the view's page is recorded under on the node.
  std::string id;
  // Per axis: a drag at or below this speed is not reported.
  platform::Vector2 scrollLimitVelocity{1, 1};

  std::unique_ptr<BooleanValue> interactable;
  std::unique_ptr<IntegerValue> targetPage;
  // The node's target page was applied once the view had pages.
  bool activePageSet = false;
  std::optional<DragLimit> draggedOverLimit;

  UiDataStorageNode* Node() const override { return scrollViewPageSnapData.get(); }
  // None clears the binding, another kind is an invalid cast; after set-up the
  // values and the page listener move to the new node.
  void Register(UiDataStorageNode* node) override;

  // Whether a drag past the limit is worth reporting: on some axis the view
  // moves faster than the limit velocity and against the overshoot (a zero
  // counts as positive).
  static bool Reportable(platform::Vector2 overshoot, platform::Vector2 velocity, platform::Vector2 limitVelocity);

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void ListenToNode();
  void StopListeningToNode();
  void OnTargetPageAssigned(std::int32_t oldValue, std::int32_t newValue);
  void OnDraggingOverLimit(platform::Vector2 overshoot, platform::Vector2 velocity, bool held);

  platform::AssetRef<UiDataStorageNodeScrollViewPageSnap> listening_;
  platform::Ref<ScrollViewPageSnap> listeningView_;
};

}  // namespace tv::ui::populators
