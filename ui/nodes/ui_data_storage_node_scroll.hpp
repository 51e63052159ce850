// The nodes that connect game code with scroll views. A scroll view's node
// holds whether and which ways the user may scroll and the vertical position
// to take; a paged view's node keeps each bound widget's current page under
// the widget's instance identifier and reports registrations, page changes
// and drags past the first or last page:
//
//   shop->instancePageChanged += [&](const std::string& id) { ShowPage(shop->FirstInstancePage()); };
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeScrollView : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeScrollView);

 public:
  UiDataStorageNodeScrollView() = default;

  platform::Event<> startedScrolling;
  // The widget goes back to its start (normalised 0, 0) on every refresh while set.
  bool resetNormalizedPosition = false;
  // Taken by the widget whenever it changes (0 to 1).
  FloatValue normalizedVerticalPosition;
  BooleanValue interactable;
  BooleanValue horizontal;
  BooleanValue vertical;

  // The widget's report that the user began to scroll.
  void OnStartedScrolling();

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeScrollViewPageSnap : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeScrollViewPageSnap);

 public:
  struct Instance {
    std::int32_t page = 0;
  };

  UiDataStorageNodeScrollViewPageSnap() = default;

  BooleanValue interactable;
  // The page a widget opens on (applied once, when it first has pages).
  IntegerValue targetPage;
  platform::Event<const std::string&> instanceRegistered;
  platform::Event<const std::string&> instancePageChanged;
  // The identifier, how far past the limit, and whether the pointer still holds the view.
  platform::Event<const std::string&, platform::Vector2, bool> instanceDraggedOverLimit;

  // The widget's current page; empty identifiers are ignored. A new
  // identifier is recorded on page 0 and announced, then a different page is
  // taken and announced.
  void RegisterInstance(const std::string& instanceId, std::int32_t page);
  void UnregisterInstance(const std::string& instanceId);
  void DraggedOverLimit(const std::string& instanceId, platform::Vector2 draggedOverLimit, bool held);

  // The first record in registration order; InvalidOperationException while there is none.
  const Instance& FirstInstance() const;
  std::int32_t FirstInstancePage() const { return FirstInstance().page; }
  std::size_t InstanceCount() const { return instanceMap_.size(); }

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  std::vector<std::pair<std::string, Instance>> instanceMap_;
};

}  // namespace tv::ui
