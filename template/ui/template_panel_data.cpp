/*
 * Turns the field lists of the panel data kinds into their reflection entries, reference remapping
 * and node walk. Ten kinds that hold nothing but listed nodes come from one macro; the consent
 * panel and the main menu are spelled out because they also carry strings, nested structs or
 * sprite lists. RemapReferences and ForEachNodeReference run the base class's part first and then
 * the kind's own fields, and both have to cover the same references. The main menu's look-ups only
 * read references the panel already holds.
 */
#include "template/ui/template_panel_data.hpp"

#include <cstdint>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::tmpl {

#define TV_TEMPLATE_PANEL_REFLECT_(Kind, name) TV_FIELD(name)
// Passes the raw pointer with the field's own name as its label: messageText becomes
// visit(messageText.get(), "messageText"). An empty reference is not filtered out here, so the
// visitor decides what to do with it.
#define TV_TEMPLATE_PANEL_VISIT_(Kind, name) visit(name.get(), #name);
// Hands over the member itself, not its pointer, so that the reference can be changed in place. It
// needs a parameter called referenceMap in scope.
#define TV_TEMPLATE_PANEL_REMAP_(Kind, name) referenceMap.TryRemap(name);

// The reflection entry, the remap and the walk of one kind's field list.
#define TV_TEMPLATE_PANEL_DATA_TYPE_(Kind, Fields)                                   \
  TV_TYPE(Kind, ui::UiDataStorageNodePanel, "Tarvolin.Template")                     \
    Fields(TV_TEMPLATE_PANEL_REFLECT_)                                               \
  TV_TYPE_END                                                                        \
  void Kind::RemapReferences(ReferenceMap& referenceMap) {                           \
    ui::UiDataStorageNodePanel::RemapReferences(referenceMap);                       \
    Fields(TV_TEMPLATE_PANEL_REMAP_)                                                 \
  }                                                                                  \
  void Kind::ForEachNodeReference(const panel_data_detail::Visit& visit) const {     \
    ui::UiDataStorageNodePanel::ForEachNodeReference(visit);                         \
    Fields(TV_TEMPLATE_PANEL_VISIT_)                                                 \
  }

// The list named here has to be the one the header declares the class from; a list with fewer
// entries would still compile but leave the other fields unreflected, unremapped and unvisited.
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelIdleMainMenuExperiment, TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelBusy, TV_UI_DATA_PANEL_BUSY_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelOverlay, TV_UI_DATA_PANEL_OVERLAY_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelGdprBanner, TV_UI_DATA_PANEL_GDPR_BANNER_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelInGame, TV_UI_DATA_PANEL_IN_GAME_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelBonus, TV_UI_DATA_PANEL_BONUS_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelCrossPromotion, TV_UI_DATA_PANEL_CROSS_PROMOTION_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelTips, TV_UI_DATA_PANEL_TIPS_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelStreak, TV_UI_DATA_PANEL_STREAK_FIELDS)
TV_TEMPLATE_PANEL_DATA_TYPE_(UiDataPanelDebugMenu, TV_UI_DATA_PANEL_DEBUG_MENU_FIELDS)
#undef TV_TEMPLATE_PANEL_DATA_TYPE_

// ---- the consent panel: its three texts besides the node fields ------------------

TV_TYPE(UiDataPanelGdpr, ui::UiDataStorageNodePanel, "Tarvolin.Template")
  TV_UI_DATA_PANEL_GDPR_FIELDS(TV_TEMPLATE_PANEL_REFLECT_)
  TV_FIELD(webClose)
  TV_FIELD(accessTitle)
  TV_FIELD(deleteTitle)
TV_TYPE_END

void UiDataPanelGdpr::RemapReferences(ReferenceMap& referenceMap) {
  ui::UiDataStorageNodePanel::RemapReferences(referenceMap);
  TV_UI_DATA_PANEL_GDPR_FIELDS(TV_TEMPLATE_PANEL_REMAP_)
}

void UiDataPanelGdpr::ForEachNodeReference(const panel_data_detail::Visit& visit) const {
  ui::UiDataStorageNodePanel::ForEachNodeReference(visit);
  TV_UI_DATA_PANEL_GDPR_FIELDS(TV_TEMPLATE_PANEL_VISIT_)
}

// ---- the main menu ---------------------------------------------------------------------

TV_TYPE(UiDataPanelIdleMainMenu::Menu, void, "Tarvolin.Template", TV_STRUCT, TV_NESTED_IN(UiDataPanelIdleMainMenu))
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_TEMPLATE_PANEL_REFLECT_)
TV_TYPE_END

#define TV_UPGRADE_SPRITE_REFLECT_(Upgrade, name) TV_FIELD(name)
TV_TYPE(UiDataPanelIdleMainMenu::UpgradeSprites, void, "Tarvolin.Template", TV_STRUCT,
        TV_NESTED_IN(UiDataPanelIdleMainMenu))
  TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(TV_UPGRADE_SPRITE_REFLECT_)
TV_TYPE_END
#undef TV_UPGRADE_SPRITE_REFLECT_

TV_TYPE(UiDataPanelIdleMainMenu, ui::UiDataStorageNodePanel, "Tarvolin.Template")
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_TEMPLATE_PANEL_REFLECT_)
  TV_FIELD(levelUp)
  TV_FIELD(offlineReward)
  TV_FIELD(reward)
  TV_FIELD(upgradeSprites)
  TV_FIELD(ornamentSpriteList)
  TV_FIELD(worldSpriteList)
  TV_FIELD(zoneSpriteList)
TV_TYPE_END

ui::UiDataStorageNodeSpriteValue* UiDataPanelIdleMainMenu::UpgradeSprites::GetSprite(IdleUpgrade upgrade) const {
  // There is no default case: a value outside the list drops out of the switch to the throw below,
  // while a listed kind with an empty field returns from here without an exception.
  switch (upgrade) {
#define TV_UPGRADE_SPRITE_CASE_(Upgrade, name) \
  case IdleUpgrade::Upgrade:                   \
    return name.get();
    // Gives thirteen cases, such as IdleUpgrade::Product returning productSprite.get(). An upgrade
    // kind added to the enum but not to the list ends in the exception.
    TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(TV_UPGRADE_SPRITE_CASE_)
#undef TV_UPGRADE_SPRITE_CASE_
  }
  const platform::EnumInfo& info = platform::EnumInfoOf<IdleUpgrade>();
  const std::uint64_t raw = platform::EnumToRaw(upgrade);
  // Null when the value has no name; the message then carries its number instead.
  const std::string* name = info.NameOf(raw);
  throw NotImplementedException("Upgrade type: " + (name ? *name : info.FormatNumber(raw)) + ": is not yet implemented");
}

UiDataStorageNodeNamedSpriteValue* UiDataPanelIdleMainMenu::GetOrnamentSprite(const std::string& id) const {
  for (const auto& entry : ornamentSpriteList) {
    UiDataStorageNodeNamedSpriteValue* sprite = entry.get();
    // The null check comes first because spriteName is read through the pointer and a slot in the
    // list can be empty.
    if (sprite && sprite->spriteName == id) return sprite;
  }
  return nullptr;
}

namespace {

ui::UiDataStorageNodeSpriteValue* SpriteAt(const std::vector<platform::Ref<ui::UiDataStorageNodeSpriteValue>>& list,
                                           int index) {
  // The sign is tested before the cast, since -1 as std::size_t would be a huge number. With three
  // entries, 0 to 2 pass and 3 throws; an empty list throws for any index.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  // A slot that is in range but empty gives none rather than an exception, so a caller has to
  // check the pointer.
  return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

ui::UiDataStorageNodeSpriteValue* UiDataPanelIdleMainMenu::GetWorldSprite(int world) const {
  return SpriteAt(worldSpriteList, world);
}

ui::UiDataStorageNodeSpriteValue* UiDataPanelIdleMainMenu::GetZoneSprite(int zone) const {
  return SpriteAt(zoneSpriteList, zone);
}

void UiDataPanelIdleMainMenu::RemapReferences(ReferenceMap& referenceMap) {
  ui::UiDataStorageNodePanel::RemapReferences(referenceMap);
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_TEMPLATE_PANEL_REMAP_)
  for (Menu* menu : {&levelUp, &offlineReward, &reward}) {
    // A reference to the member, not a copy, so the remap lands in the panel's own popup.
    Menu& m = *menu;
#define TV_MENU_REMAP_(Kind, name) referenceMap.TryRemap(m.name);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_MENU_REMAP_)
#undef TV_MENU_REMAP_
  }
#define TV_UPGRADE_SPRITE_REMAP_(Upgrade, name) referenceMap.TryRemap(upgradeSprites.name);
  TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(TV_UPGRADE_SPRITE_REMAP_)
#undef TV_UPGRADE_SPRITE_REMAP_
  for (auto& entry : ornamentSpriteList) referenceMap.TryRemap(entry);
  for (auto& entry : worldSpriteList) referenceMap.TryRemap(entry);
  for (auto& entry : zoneSpriteList) referenceMap.TryRemap(entry);
}

void UiDataPanelIdleMainMenu::ForEachNodeReference(const panel_data_detail::Visit& visit) const {
  ui::UiDataStorageNodePanel::ForEachNodeReference(visit);
  TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(TV_TEMPLATE_PANEL_VISIT_)
  const std::pair<const Menu*, std::string_view> menus[] = {
      {&levelUp, "levelUp"}, {&offlineReward, "offlineReward"}, {&reward, "reward"}};
  for (const auto& [menu, field] : menus) {
// The label is the popup's name, not the node's: collectButton of the level-up popup is reported
// as "levelUp".
#define TV_MENU_VISIT_(Kind, name) visit(menu->name.get(), field);
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_MENU_VISIT_)
#undef TV_MENU_VISIT_
  }
// The thirteen sprites share one label, so a visitor can't tell from it which upgrade kind an
// entry belongs to.
#define TV_UPGRADE_SPRITE_VISIT_(Upgrade, name) visit(upgradeSprites.name.get(), "upgradeSprites");
  TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(TV_UPGRADE_SPRITE_VISIT_)
#undef TV_UPGRADE_SPRITE_VISIT_
  for (const auto& entry : ornamentSpriteList) visit(entry.get(), "ornamentSpriteList");
  for (const auto& entry : worldSpriteList) visit(entry.get(), "worldSpriteList");
  for (const auto& entry : zoneSpriteList) visit(entry.get(), "zoneSpriteList");
}

#undef TV_TEMPLATE_PANEL_REFLECT_
#undef TV_TEMPLATE_PANEL_VISIT_
#undef TV_TEMPLATE_PANEL_REMAP_

}  // namespace tv::tmpl
