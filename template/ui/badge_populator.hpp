// A small counter label that shows only while its count is not zero, and the
// populator that gives it a node's count (the badge's authored count while the
// node has none). Tab views set badge counts directly.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/objects/framework_behaviour.hpp"
#include "ui/data/ui_data_storage_node.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::tmpl {

class UiDataStorageNodeBadge : public ui::UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeBadge);

 public:
  UiDataStorageNodeBadge() = default;

  IntegerValue count;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// Not a populator: a plain component on the badge's object.
class Badge : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(Badge);

 public:
  Badge() = default;

  platform::Ref<ui::TarvolinRichText> text;
  std::int32_t count = 0;

  std::int32_t Count() const { return count; }
  // Stores the count and refreshes.
  void Count(std::int32_t value);
  // Not 0: the label shows the count and the object is active; 0: the object
  // is inactive and the label keeps its text.
  void Refresh();
};

class UiBadgePopulator : public ui::UiPopulator {
  TV_REFLECTABLE(UiBadgePopulator);

 public:
  UiBadgePopulator() = default;

  platform::AssetRef<UiDataStorageNodeBadge> badgeData;
  // On an object that stays active: a badge of count 0 deactivates its own object.
  platform::Ref<Badge> badge;
  std::unique_ptr<IntegerValue> countValue;

  ui::UiDataStorageNode* Node() const override { return badgeData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(ui::UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
};

}  // namespace tv::tmpl
