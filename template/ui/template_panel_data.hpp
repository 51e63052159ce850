// The template's panel data nodes: each gathers the nodes of one panel under
// named fields, so panel code reaches them without looking them up by
// identifier. Panels find them with GetPanelData / GetSecondaryPanelData. The
// fields refer to other nodes of the same tree, set by the author; apart from
// the main menu's sprite look-ups they hold no behaviour.
//
//   auto* menu = panel->GetPanelData<UiDataPanelIdleMainMenu>();
//   menu->GetUpgradeSprite(IdleUpgrade::Product);   // its upgradeSprites.productSprite
//
// Each kind lists its node fields once, as X(kind, name): the list declares
// the fields, reflects them and walks them for the tree's load check.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "template/ui/ui_data_storage_node_bounce.hpp"
#include "template/ui/ui_data_storage_node_named_sprite_value.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/manager/ui_list_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_image_url.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/nodes/ui_data_storage_node_layout.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/nodes/ui_data_storage_node_time_text.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"

namespace tv::tmpl {

namespace panel_data_detail {
using Visit = std::function<void(const ui::UiDataStorageNode*, std::string_view field)>;
}  // namespace panel_data_detail

// Turns X(ui::UiDataStorageNodeText, messageText) into the member
// platform::Ref<ui::UiDataStorageNodeText> messageText. It is kept apart from the macro below so
// that the nested Menu struct can declare its fields without also getting the two overrides, which
// make sense only on a node class.
#define TV_TEMPLATE_PANEL_FIELD_(Kind, name) platform::Ref<Kind> name;
// The members every panel data kind declares from its field list.
#define TV_TEMPLATE_PANEL_DATA_(Fields)                                                       \
 public:                                                                                     \
  Fields(TV_TEMPLATE_PANEL_FIELD_)                                                           \
  void RemapReferences(ReferenceMap& referenceMap) override;                                 \
  void ForEachNodeReference(const panel_data_detail::Visit& visit) const override;

// The expandable slots of the heads-up display.
using ResizableLayoutElementNode = ui::UiDataStorageNodeResizableLayoutElement;

// ---- main menu -----------------------------------------------------------------

#define TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS(X)                       \
  /* counter and heads-up display */                                  \
  X(ui::UiDataStorageNodeNumberCountText, currencyText)                \
  X(ui::UiDataStorageNodeStringValue, currencyPrefixString)            \
  X(UiDataStorageNodeBounce, currencyBounce)                           \
  X(ui::UiDataStorageNodeSelectorToggle, bannerSelector)               \
  X(ui::UiDataStorageNodeNumberText, productValueText)                 \
  X(ui::UiDataStorageNodeNumberText, levelText)                        \
  X(ui::UiDataStorageNodeSelectorToggle, levelUpSelector)              \
  X(ui::UiDataStorageNodeProgress, levelUpProgress)                    \
  X(ui::UiDataStorageNodeButton, levelUpButton)                        \
  X(ui::UiDataStorageNodeSelectorIndex, worldSelector)                 \
  X(ui::UiDataStorageNodeSelectorIndex, nextWorldSelector)             \
  X(ui::UiDataStorageNodeNumberText, nextWorldLevel)                   \
  X(ui::UiDataStorageNodeText, nextWorldName)                          \
  X(ui::UiDataStorageNodeList, earnList)                               \
  /* menu state and menu buttons */                                   \
  X(UiDataStorageNodeSelectorIdleMenuState, menuStateSelector)         \
  X(UiDataStorageNodeSelectorIdleMenu, topRightSelector)               \
  X(ui::UiDataStorageNodeButton, closeMenuButton)                      \
  X(ui::UiDataStorageNodeButton, upgradeMenu1Button)                   \
  X(ui::UiDataStorageNodeButton, upgradeMenu2Button)                   \
  X(ui::UiDataStorageNodeButton, ornamentsMenuButton)                  \
  X(ui::UiDataStorageNodeButton, worldsMenuButton)                     \
  X(ui::UiDataStorageNodeButton, zonesMenuButton)                      \
  X(ui::UiDataStorageNodeButton, settingsButton)                       \
  X(ui::UiDataStorageNodeButton, genericMenu1Button)                   \
  X(ui::UiDataStorageNodeButton, genericMenu2Button)                   \
  X(ui::UiDataStorageNodeButton, managerMenuButton)                    \
  X(UiDataStorageNodeBounce, worldsMenuButtonBounce)                   \
  X(UiDataStorageNodeBounce, zonesMenuButtonBounce)                    \
  X(ui::UiDataStorageNodeSelectorToggle, upgradeMenu1ActiveSelector)   \
  X(ui::UiDataStorageNodeSelectorToggle, upgradeMenu2ActiveSelector)   \
  X(ui::UiDataStorageNodeSelectorToggle, ornamentsMenuActiveSelector)  \
  X(ui::UiDataStorageNodeSelectorToggle, worldsMenuActiveSelector)     \
  X(ui::UiDataStorageNodeSelectorToggle, zonesMenuActiveSelector)      \
  /* menu lists */                                                    \
  X(ui::UiDataStorageNodeList, bottomMenuList)                         \
  X(ui::UiDataStorageNodeList, sideMenu1List)                          \
  X(ui::UiDataStorageNodeList, sideMenu2List)                          \
  X(ui::UiDataStorageNodeList, ornamentMenuList)                       \
  X(ui::UiDataStorageNodeList, worldMenuList)                          \
  X(ui::UiDataStorageNodeList, zoneMenuList)                           \
  /* template nodes of one list cell */                               \
  X(ui::UiDataStorageNodeButton, menuButton)                           \
  X(ui::UiDataStorageNodeText, menuButtonTitle)                        \
  X(ui::UiDataStorageNodeText, menuButtonSubtitle)                     \
  X(ui::UiDataStorageNodeImage, menuButtonIcon)                        \
  X(ui::UiDataStorageNodeNumberText, menuButtonLevel)                  \
  X(ui::UiDataStorageNodeText, menuButtonLevelName)                    \
  X(ui::UiDataStorageNodeNumberText, menuButtonCost)                   \
  X(UiDataStorageNodeSelectorIdleUnlock, menuButtonSelector)           \
  X(ui::UiDataStorageNodeNumberText, menuButtonUnlockLevel)            \
  X(ui::UiDataStorageNodeEnable, menuButtonEnable)                     \
  X(ui::UiDataStorageNodeParticlePrefab, menuButtonPressEffect)        \
  /* menu button timing */                                            \
  X(ui::UiDataStorageNodeFloatValue, ornamentUpgradeEffectDelay)       \
  /* settings */                                                      \
  X(UiDataStorageNodeSelectorIdleSettings, settingSelector)            \
  X(ui::UiDataStorageNodeButton, soundButton)                          \
  X(ui::UiDataStorageNodeButton, hapticButton)                         \
  X(ui::UiDataStorageNodeButton, gdprButton)                           \
  X(ui::UiDataStorageNodeSelectorToggle, soundEnabledSelector)         \
  X(ui::UiDataStorageNodeSelectorToggle, hapticEnabledSelector)        \
  /* popups */                                                        \
  X(ui::UiDataStorageNodeNumberText, levelMultiplierText)              \
  X(ui::UiDataStorageNodeNumberText, offlineMultiplierText)            \
  X(ui::UiDataStorageNodeButton, offlinePrefabButton)                  \
  X(UiDataStorageNodeSelectorIdleOfflineState, offlineSelector)        \
  X(UiDataStorageNodeSelectorIdleUnlocksType, unlocksSelector)         \
  /* manager */                                                       \
  X(ui::UiDataStorageNodeSelectorToggle, managerSelector)              \
  X(ui::UiDataStorageNodeNumberText, managerManagedOfflineReward)      \
  X(ui::UiDataStorageNodeNumberText, managerMaximumOfflineReward)      \
  X(ui::UiDataStorageNodeNumberText, managerMaximumManagedOfflineReward) \
  X(ui::UiDataStorageNodeProgress, managerEarningsProgress)            \
  /* offers and cross-promotion */                                    \
  X(ui::UiDataStorageNodeButton, multiplierAdvertButton)               \
  X(ui::UiDataStorageNodeButton, boostAdvertButton)                    \
  X(ui::UiDataStorageNodeButton, bounceAdvertButton)                   \
  X(ui::UiDataStorageNodeButton, crossPromotionButton)                 \
  X(ui::UiDataStorageNodeSelectorToggle, bounceAdvertSelector)         \
  X(ResizableLayoutElementNode, multiplierAdvertLayoutElement)         \
  X(ResizableLayoutElementNode, multiplierTimerLayoutElement)          \
  X(ResizableLayoutElementNode, boostAdvertLayoutElement)              \
  X(ResizableLayoutElementNode, crossPromotionLayoutElement)           \
  X(ui::UiDataStorageNodeNumberText, multiplierAdvertRewardText)       \
  X(ui::UiDataStorageNodeNumberText, multiplierAdvertTimerRewardText)  \
  X(ui::UiDataStorageNodeNumberText, boostMultiplierText)              \
  X(ui::UiDataStorageNodeTimer, multiplierAdvertDuration)              \
  X(ui::UiDataStorageNodeTimer, multiplierTimer)                       \
  X(UiDataStorageNodeSelectorTimedAdvert, boostAdvertSelector)         \
  X(ui::UiDataStorageNodeProgress, boostProgress)                      \
  X(ui::UiDataStorageNodeAnimate, xpBoostAnimation)                    \
  X(ui::UiDataStorageNodeAnimate, moneyBoostAnimation)                 \
  X(ui::UiDataStorageNodeVideoPlayer, crossPromotionVideoPlayer)       \
  /* authored, read by no code */                                     \
  X(ui::UiDataStorageNodeButton, rewardAdvertButton)                   \
  X(ui::UiDataStorageNodeTransform, earnTransform)                     \
  X(ui::UiDataStorageNodeButton, privacyButton)

// Shared by the three popups of the main menu. One line added here adds three references to the
// panel, one in each of levelUp, offlineReward and reward, and the reflection, remap and walk pick
// them up without further edits. The names are scoped by the popup, so they need to be distinct
// only within this list.
#define TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(X)       \
  X(ui::UiDataStorageNodeButton, collectButton)              \
  X(ui::UiDataStorageNodeButton, multiplierButton)           \
  X(ui::UiDataStorageNodeNumberText, rewardText)             \
  X(ui::UiDataStorageNodeParticlePrefab, collectEffect)      \
  X(ui::UiDataStorageNodeFloatValue, collectEffectDelay)

// One sprite value per upgrade kind, in IdleUpgrade's order.
#define TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(X)                                      \
  X(InputRate, inputRateSprite) X(InputCapacity1, inputCapacity1Sprite)              \
  X(InputCapacity2, inputCapacity2Sprite) X(Product, productSprite)                  \
  X(ProcessingRate, processingRateSprite) X(ProcessingCapacity1, processingCapacity1Sprite) \
  X(ProcessingCapacity2, processingCapacity2Sprite) X(OutputRate, outputRateSprite)  \
  X(OutputCapacity1, outputCapacity1Sprite) X(OutputCapacity2, outputCapacity2Sprite) \
  X(DeliveryRate, deliveryRateSprite) X(DeliveryCapacity1, deliveryCapacity1Sprite)  \
  X(DeliveryCapacity2, deliveryCapacity2Sprite)

// Holds the main menu's nodes in three layers: the flat list of single nodes, three popups of one
// shape, and sprites that are picked by upgrade kind, by name or by index. Only the flat list, the
// popup list and the upgrade sprite list keep themselves in step. A new popup or sprite list
// declared by hand also needs its own TV_FIELD entry, its own step in RemapReferences and its own
// step in ForEachNodeReference; the compiler will not complain when one of them is left out.
class UiDataPanelIdleMainMenu : public ui::UiDataStorageNodePanel {
  // Pairs with the TV_TYPE block of this class in the .cpp, which names the fields to reflect. A
  // member that is declared here but not named there is not reflected.
  TV_REFLECTABLE(UiDataPanelIdleMainMenu);

 public:
  // One reward popup's nodes (level-up, offline reward, reward).
  struct Menu {
    // The explicit access label that follows keeps the fields public whatever access the macro
    // leaves behind; the panel class reads and remaps them from outside the struct.
    TV_REFLECTABLE(Menu);

   public:
    // Menu is a plain struct, not a node, so it has no remap or walk of its own. The panel that
    // owns it goes through these references in its own RemapReferences and ForEachNodeReference.
    TV_UI_DATA_PANEL_IDLE_MAIN_MENU_POPUP_FIELDS(TV_TEMPLATE_PANEL_FIELD_)
  };

  // The menu buttons' images of the upgrade kinds.
  struct UpgradeSprites {
    // Reflected as a struct nested in the panel class, like Menu, so its TV_TYPE block in the .cpp
    // has to name the same outer class.
    TV_REFLECTABLE(UpgradeSprites);

   public:
// The list's first argument is an IdleUpgrade enumerator and not a node kind, so the member's type
// is fixed here and the enumerator goes unused. The same list gives GetSprite its cases, where the
// enumerator does count.
#define TV_UPGRADE_SPRITE_FIELD_(Upgrade, name) platform::Ref<ui::UiDataStorageNodeSpriteValue> name;
    // Declares thirteen references. The pair in each entry decides which sprite an upgrade gets:
    // X(Product, productSprite) makes GetSprite(IdleUpgrade::Product) return productSprite, so a
    // wrong pairing would compile and show the wrong image.
    TV_UI_DATA_PANEL_IDLE_UPGRADE_SPRITES(TV_UPGRADE_SPRITE_FIELD_)
#undef TV_UPGRADE_SPRITE_FIELD_

    // The field named after the kind (none when the author left it empty).
    // NotImplementedException "Upgrade type: <name>: is not yet implemented"
    // for a value that is no kind (its number when it has no name).
    ui::UiDataStorageNodeSpriteValue* GetSprite(IdleUpgrade upgrade) const;
  };

  // Sets nothing itself, and the sprite lists start with no entries. Until the lists are filled,
  // GetOrnamentSprite returns none for any id, and GetWorldSprite and GetZoneSprite throw for any
  // index.
  UiDataPanelIdleMainMenu() = default;

  // Declares the flat fields and the two overrides, and leaves the access at public for the
  // members that follow. Both overrides are written by hand in the .cpp for this class, because
  // the macro that serves the simpler kinds knows only about one flat list.
  TV_TEMPLATE_PANEL_DATA_(TV_UI_DATA_PANEL_IDLE_MAIN_MENU_FIELDS)

  Menu levelUp;
  // Its collectButton, rewardText and so on are separate from those of the other two popups. The
  // offline multiplier text, prefab button and selector are not in here but in the flat list.
  Menu offlineReward;
  // The third popup of the same shape. The remap and the walk name the popups one by one, so a
  // fourth would have to be added to both of those lists and to the reflection.
  Menu reward;
  // Held by value, so it lives as long as the panel data and its address is fixed to it. Reach it
  // through GetUpgradeSprite unless the field is known in advance.
  UpgradeSprites upgradeSprites;
  // Looked up by spriteName, so the order matters only when two entries carry the same name: the
  // earlier one hides the later. The search walks the list on each call, and empty slots are
  // skipped.
  std::vector<platform::Ref<UiDataStorageNodeNamedSpriteValue>> ornamentSpriteList;
  // The position in the list is the world's index, starting at 0. Inserting or removing an entry
  // shifts the sprites of the worlds after it, whereas an empty slot keeps the numbering and makes
  // GetWorldSprite return none for that index.
  std::vector<platform::Ref<ui::UiDataStorageNodeSpriteValue>> worldSpriteList;
  // Indexed by position like the worlds' list, but the two are independent: nothing here makes
  // their lengths agree, and each look-up checks only its own list.
  std::vector<platform::Ref<ui::UiDataStorageNodeSpriteValue>> zoneSpriteList;

  // Passes the result and the exception of GetSprite straight on. None means the kind is known but
  // its field is empty; an exception means the value is not in the sprite list.
  ui::UiDataStorageNodeSpriteValue* GetUpgradeSprite(IdleUpgrade upgrade) const { return upgradeSprites.GetSprite(upgrade); }
  // The first entry whose spriteName is exactly the id (case matters); none when none is.
  UiDataStorageNodeNamedSpriteValue* GetOrnamentSprite(const std::string& id) const;
  // IndexOutOfRangeException for an index outside the list.
  ui::UiDataStorageNodeSpriteValue* GetWorldSprite(int world) const;
  // The index counts through the whole zone list and takes no world into account: GetZoneSprite(2)
  // is the third entry. The result can still be none when that slot is empty.
  ui::UiDataStorageNodeSpriteValue* GetZoneSprite(int zone) const;
};

// The main menu's bank section (a secondary panel data).
#define TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS(X)      \
  X(ui::UiDataStorageNodeStringValue, currencyPrefixString)      \
  X(ui::UiDataStorageNodeSelectorToggle, experimentSelector)     \
  X(ui::UiDataStorageNodeNumberCountText, bankCurrencyText)      \
  X(ui::UiDataStorageNodeNumberText, bankRewardMultipier)        \
  X(ui::UiDataStorageNodeButton, bankButton)                     \
  X(ui::UiDataStorageNodeButton, bankCollectButton)              \
  X(ui::UiDataStorageNodeButton, bankCollectRewardedButton)      \
  X(ui::UiDataStorageNodeNumberText, bankRewardedCurrencyText)   \
  X(UiDataStorageNodeBounce, bankCollectBounce)                  \
  X(ui::UiDataStorageNodeParticlePrefab, bankCollectCoins)       \
  X(ui::UiDataStorageNodeFloatValue, bankCollectCoinsDelay)

// Stands beside the main menu's data and does not derive from it, so its currencyPrefixString is a
// reference of its own that has to be set separately from the main menu's. The class has the same
// form as those generated further down, and its .cpp half does come from the shared macro.
class UiDataPanelIdleMainMenuExperiment : public ui::UiDataStorageNodePanel {
  // The matching TV_TYPE block comes out of TV_TEMPLATE_PANEL_DATA_TYPE_ in the .cpp, so there is
  // no hand-written field list to keep up to date for this class.
  TV_REFLECTABLE(UiDataPanelIdleMainMenuExperiment);

 public:
  // Sets up no nodes; the references are filled in from the authored tree afterwards.
  UiDataPanelIdleMainMenuExperiment() = default;
  // Gives eleven references. Their names are used as spelled, bankRewardMultipier included, both
  // for the members and for the labels passed to the walk, so renaming an entry changes the label
  // as well as the code that reads the member.
  TV_TEMPLATE_PANEL_DATA_(TV_UI_DATA_PANEL_IDLE_MAIN_MENU_EXPERIMENT_FIELDS)
};

// ---- the other panels ----------------------------------------------------------

#define TV_UI_DATA_PANEL_BUSY_FIELDS(X)             \
  X(ui::UiDataStorageNodeCanvas, rootCanvas)       \
  X(ui::UiDataStorageNodeImage, backgroundImage)   \
  X(ui::UiDataStorageNodeText, messageText)

// Entries follow one another without commas or semicolons, because the macro passed as X brings
// its own ending: a member declaration here in the header, a call or a reflection entry in the
// .cpp.
#define TV_UI_DATA_PANEL_OVERLAY_FIELDS(X)               \
  X(ui::UiDataStorageNodeEnable, bannerEnable)          \
  X(ui::UiDataStorageNodeImage, bannerBackgroundImage)  \
  X(ui::UiDataStorageNodeEnable, debugBannerEnable)

// Takes node kinds only, since each entry becomes a Ref and is remapped and visited; plain strings
// have to be declared in the class instead. Mind the near names: accessTitleText is a text node
// from this list, accessTitle a string in the class. In the same way nameButton and emailButton
// are text entry buttons, while nameText and emailText are separate raw text nodes.
#define TV_UI_DATA_PANEL_GDPR_FIELDS(X)                       \
  X(UiDataStorageNodeSelectorGdprMode, modeSelector)         \
  X(ui::UiDataStorageNodeAnimate, fadeAnimate)               \
  X(ui::UiDataStorageNodeButton, acceptButton)               \
  X(ui::UiDataStorageNodeButton, rejectButton)               \
  X(ui::UiDataStorageNodeButton, closeButton)                \
  X(ui::UiDataStorageNodeButton, settingsButton)             \
  X(ui::UiDataStorageNodeButton, informationButton)          \
  X(ui::UiDataStorageNodeButton, forgetButton)               \
  X(ui::UiDataStorageNodeButton, accessButton)               \
  X(ui::UiDataStorageNodeButton, backButton)                 \
  X(ui::UiDataStorageNodeButton, sendButton)                 \
  X(ui::UiDataStorageNodeSwitch, ageSwitch)                  \
  X(ui::UiDataStorageNodeSwitch, analyticsSwitch)            \
  X(ui::UiDataStorageNodeSwitch, adsSwitch)                  \
  X(ui::UiDataStorageNodeSwitch, ccpaAllowSaleSwitch)        \
  X(ui::UiDataStorageNodeText, accessTitleText)              \
  X(ui::UiDataStorageNodeTextEntryButton, nameButton)        \
  X(ui::UiDataStorageNodeTextEntryButton, emailButton)       \
  X(ui::UiDataStorageNodeRawText, nameText)                  \
  X(ui::UiDataStorageNodeRawText, emailText)                 \
  X(ui::UiDataStorageNodeRawText, idfaText)                  \
  X(ui::UiDataStorageNodeUrlButton, policyButton)            \
  X(ui::UiDataStorageNodeUrlButton, partnerButton)           \
  X(ui::UiDataStorageNodeUrlButton, iosResetButton)          \
  X(ui::UiDataStorageNodeUrlButton, androidResetButton)      \
  X(ui::UiDataStorageNodeSelectorToggle, limitedSelector)    \
  X(ui::UiDataStorageNodeSelectorDevice, deviceSelector)

// closeButton and settingsButton also occur in the consent panel's list, but the two classes have
// no fields in common: setting one panel's button leaves the other's alone.
#define TV_UI_DATA_PANEL_GDPR_BANNER_FIELDS(X)   \
  X(ui::UiDataStorageNodeButton, closeButton)   \
  X(ui::UiDataStorageNodeButton, settingsButton)

// A list of one entry still takes the X form, because the class, reflection, remap and walk macros
// all expect to call it with a macro as argument.
#define TV_UI_DATA_PANEL_IN_GAME_FIELDS(X) X(ui::UiDataStorageNodeSelectorToggle, bannerSelector)

// The order of the entries is the order of declaration, of remapping and of the walk: rootCanvas
// is visited first here and proceedButton last, after the base class's own references.
#define TV_UI_DATA_PANEL_BONUS_FIELDS(X)          \
  X(ui::UiDataStorageNodeCanvas, rootCanvas)     \
  X(ui::UiDataStorageNodeAnimate, bonusAnimate)  \
  X(ui::UiDataStorageNodeButton, closeButton)    \
  X(ui::UiDataStorageNodeButton, proceedButton)

// The names become members as they stand, so this panel has fields called simply transform and
// button, and the walk reports them under those labels. The main menu's crossPromotionButton and
// crossPromotionVideoPlayer are different references in another class.
#define TV_UI_DATA_PANEL_CROSS_PROMOTION_FIELDS(X)         \
  X(ui::UiDataStorageNodeCanvasGroup, canvasGroup)        \
  X(ui::UiDataStorageNodeTransform, transform)            \
  X(ui::UiDataStorageNodeVideoPlayer, videoPlayer)        \
  X(ui::UiDataStorageNodeButton, button)

// rootCanvas and rootCanvasGroup are two references of different kinds and each has to be set. The
// same goes for pageNumber and pageCount: nothing in the data ties one to the other, so code that
// shows "page 2 of 5" fills two nodes.
#define TV_UI_DATA_PANEL_TIPS_FIELDS(X)                    \
  X(ui::UiDataStorageNodeCanvas, rootCanvas)              \
  X(ui::UiDataStorageNodeCanvasGroup, rootCanvasGroup)    \
  X(ui::UiDataStorageNodeButton, tapButton)               \
  X(ui::UiDataStorageNodeText, titleText)                 \
  X(ui::UiDataStorageNodeText, bodyText)                  \
  X(ui::UiDataStorageNodeNumberText, pageNumber)          \
  X(ui::UiDataStorageNodeNumberText, pageCount)           \
  X(ui::UiDataStorageNodeSelectorToggle, titleSelector)   \
  X(ui::UiDataStorageNodeSelectorToggle, pageSelector)

// streakDayCount is a number node and streakDaysText a text node; despite the close names they are
// independent references. gameIcon is of the image-by-URL kind, unlike menuButtonIcon of the main
// menu, which is a plain image node, so code written for one does not fit the other.
#define TV_UI_DATA_PANEL_STREAK_FIELDS(X)                            \
  X(ui::UiDataStorageNodeButton, backButton)                        \
  X(ui::UiDataStorageNodeButton, streakButton)                      \
  X(ui::UiDataStorageNodeButton, uploadButton)                      \
  X(ui::UiDataStorageNodeButton, gameButton)                        \
  X(ui::UiDataStorageNodeTransform, gamesSectionTransform)          \
  X(ui::UiDataStorageNodeAspectRatioFitter, aspectRatioFitter)      \
  X(ui::UiDataStorageNodeList, pageList)                            \
  X(ui::UiDataStorageNodeList, gridList)                            \
  X(ui::UiDataStorageNodeCell, gameCell)                            \
  X(ui::UiDataStorageNodeNumberText, streakDayCount)                \
  X(ui::UiDataStorageNodeNumberText, gameHighScore)                 \
  X(ui::UiDataStorageNodeText, streakDaysText)                      \
  X(ui::UiDataStorageNodeImageUrl, gameIcon)                        \
  X(ui::UiDataStorageNodeSelectorToggle, gamePlayedToggle)

// Text input and slider each have their own toggle, cancel button and accept button, so code has
// to pick the pair that goes with the control it opened. debugInputSlider is the slider node
// itself, in spite of its name beginning like debugInput, which is the input node.
#define TV_UI_DATA_PANEL_DEBUG_MENU_FIELDS(X)                        \
  X(UiDataStorageNodeSelectorDebugMenuMode, modeSelector)           \
  X(ui::UiDataStorageNodeCell, debugButtonCell)                     \
  X(ui::UiDataStorageNodeList, debugButtonList)                     \
  X(ui::UiDataStorageNodeButton, debugButton)                       \
  X(ui::UiDataStorageNodeButton, debugCloseButton)                  \
  X(ui::UiDataStorageNodeButton, debugInputCancelButton)            \
  X(ui::UiDataStorageNodeButton, debugInputAcceptButton)            \
  X(ui::UiDataStorageNodeButton, debugSliderCancelButton)           \
  X(ui::UiDataStorageNodeButton, debugSliderAcceptButton)           \
  X(ui::UiDataStorageNodeRawText, debugButtonText)                  \
  X(ui::UiDataStorageNodeRawText, debugFPSText)                     \
  X(ui::UiDataStorageNodeRawText, debugTestText)                    \
  X(ui::UiDataStorageNodeRawText, debugInfoText)                    \
  X(ui::UiDataStorageNodeRawText, debugInputText)                   \
  X(ui::UiDataStorageNodeSelectorToggle, debugInputToggle)          \
  X(ui::UiDataStorageNodeSelectorToggle, debugSliderToggle)         \
  X(ui::UiDataStorageNodeInput, debugInput)                         \
  X(ui::UiDataStorageNodeSlider, debugInputSlider)                  \
  X(ui::UiDataStorageNodeNumberText, debugSliderMin)                \
  X(ui::UiDataStorageNodeNumberText, debugSliderMax)                \
  X(ui::UiDataStorageNodeNumberText, debugSliderProgress)

// Writes the whole class for a kind that has only listed nodes: with the busy list it gives
// UiDataPanelBusy with three references, a default constructor and the two overrides. The
// overrides are only declared, so a new kind also needs its TV_TEMPLATE_PANEL_DATA_TYPE_ line in
// the .cpp, with the same list, or the program will not link. A class with further members can't
// use it, because the closing brace is part of the macro.
#define TV_TEMPLATE_PANEL_DATA_KIND_(Kind, Fields)  \
  class Kind : public ui::UiDataStorageNodePanel {  \
    TV_REFLECTABLE(Kind);                           \
                                                    \
   public:                                          \
    Kind() = default;                               \
    TV_TEMPLATE_PANEL_DATA_(Fields)                 \
  };

// The busy panel: a message over a blocking background.
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelBusy, TV_UI_DATA_PANEL_BUSY_FIELDS)
// The overlay panel: the banner's backing and the debug banner.
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelOverlay, TV_UI_DATA_PANEL_OVERLAY_FIELDS)
// The consent banner.
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelGdprBanner, TV_UI_DATA_PANEL_GDPR_BANNER_FIELDS)
// Panels no code of the template reads; their trees may still be authored.
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelInGame, TV_UI_DATA_PANEL_IN_GAME_FIELDS)
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelBonus, TV_UI_DATA_PANEL_BONUS_FIELDS)
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelCrossPromotion, TV_UI_DATA_PANEL_CROSS_PROMOTION_FIELDS)
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelTips, TV_UI_DATA_PANEL_TIPS_FIELDS)
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelStreak, TV_UI_DATA_PANEL_STREAK_FIELDS)
TV_TEMPLATE_PANEL_DATA_KIND_(UiDataPanelDebugMenu, TV_UI_DATA_PANEL_DEBUG_MENU_FIELDS)
#undef TV_TEMPLATE_PANEL_DATA_KIND_

// The consent panel: its pages, switches, entry fields and links.
class UiDataPanelGdpr : public ui::UiDataStorageNodePanel {
  // Reflection of this class is written out in the .cpp: the node list first, then one TV_FIELD
  // for each of the three strings. A fourth string would need its own entry there.
  TV_REFLECTABLE(UiDataPanelGdpr);

 public:
  // The strings below get their defaults from their initialisers, so a freshly made node has
  // usable texts before anything is loaded into it.
  UiDataPanelGdpr() = default;
  // Adds the node references and the two overrides. The .cpp defines the overrides by hand, but
  // they cover just the base class and this list, as the strings refer to no other node.
  TV_TEMPLATE_PANEL_DATA_(TV_UI_DATA_PANEL_GDPR_FIELDS)

  std::string webClose = "Close";
  // An initial value only: the field is public and reflected, so it can be replaced. Nothing in
  // this class copies it into the accessTitleText node.
  std::string accessTitle = "Access my data";
  // A default like the one above. Unlike the access title, it has no text node of a matching name
  // in the list.
  std::string deleteTitle = "Delete my data";
};

}  // namespace tv::tmpl
