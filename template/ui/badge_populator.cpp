/*
 * Carries a count from a data node to a small label and hides the label's object at zero. Register
 * binds the node, Setup pairs its count with the badge's own as fallback, and Refresh passes the
 * resulting value to the badge, which stores it and redraws. Refresh relies on the pair that Setup
 * makes, so it must not run before Setup has succeeded.
 */
#include "template/ui/badge_populator.hpp"

#include <charconv>
#include <string_view>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::tmpl {

TV_TYPE(UiDataStorageNodeBadge, ui::UiDataStorageNode, "Tarvolin.Template")
  TV_FIELD(count)
TV_TYPE_END

TV_TYPE(Badge, framework::FrameworkBehaviour, "Tarvolin.Template")
  TV_FIELD(text)
  TV_FIELD(count)
TV_TYPE_END

TV_TYPE(UiBadgePopulator, ui::UiPopulator, "Tarvolin.Template")
  TV_FIELD(badgeData)
  TV_FIELD(badge)
TV_TYPE_END

void UiDataStorageNodeBadge::RemapReferences(ReferenceMap& referenceMap) {
  // The base remaps its own references first; without the line after it, a copied node's count
  // could still refer to the original's source node.
  ui::UiDataStorageNode::RemapReferences(referenceMap);
  count.RemapReference(referenceMap);
}

void UiDataStorageNodeBadge::ForEachNodeReference(
    const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const {
  ui::UiDataStorageNode::ForEachNodeReference(visit);
  visit(count.ReferenceNode(), "count");
}

// ---- the badge -----------------------------------------------------------------------

void Badge::Count(std::int32_t value) {
  count = value;
  Refresh();
}

void Badge::Refresh() {
  if (count == 0) {
    sceneObject().SetActive(false);
    return;
  }
  if (ui::TarvolinRichText* label = text.get()) {
    // Written only when it changes: a badge refreshed every frame neither
    // allocates nor dirties the label's layout.
    char digits[16];
    // The longest value, -2147483648, takes 11 characters, so 16 are enough. No terminator is
    // written, hence the length from the end pointer.
    const auto written = std::to_chars(digits, digits + sizeof digits, count);
    const std::string_view shown(digits, static_cast<std::size_t>(written.ptr - digits));
    if (label->text() != shown) label->set_text(std::string(shown));
  }
  sceneObject().SetActive(true);
}

// ---- the populator -------------------------------------------------------------------

void UiBadgePopulator::Register(ui::UiDataStorageNode* node) { badgeData = ui::BindNode<UiDataStorageNodeBadge>(node); }

bool UiBadgePopulator::Setup() {
  // Both are dereferenced on the next line, so either one missing means set-up fails.
  if (!badgeData || !badge) return false;
  countValue = std::make_unique<IntegerValue>(badgeData->count, badge->count);
  return true;
}

void UiBadgePopulator::Refresh() {
  if (Badge* shown = badge.get()) shown->Count(countValue->Value());
}

}  // namespace tv::tmpl
