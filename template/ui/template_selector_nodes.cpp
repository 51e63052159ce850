/*
 * Registers the template's selector node kinds with the reflection system under the
 * "Tarvolin.Template" name. Each kind goes through one of two macros, and the choice follows its
 * base class: one for kinds that hold a single state, one for kinds that hold a set of flags.
 */
#include "template/ui/template_selector_nodes.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

// The macro must agree with the base in the header: IdleUnlock's states 0, 1, 2 exclude one
// another, while IdleLevel's 1, 2, 4 can combine.
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleMenuState, "Tarvolin.Template")
TV_UI_SELECTOR_BITMASK_TYPE(UiDataStorageNodeSelectorIdleMenu, "Tarvolin.Template")
TV_UI_SELECTOR_BITMASK_TYPE(UiDataStorageNodeSelectorIdleSettings, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleOfflineState, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleUnlock, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleUnlocksType, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorTimedAdvert, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorGdprMode, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorDebugMenuMode, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorBannerSetting, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleRequestType, "Tarvolin.Template")
TV_UI_SELECTOR_ENUMERATION_TYPE(UiDataStorageNodeSelectorIdleTab, "Tarvolin.Template")
TV_UI_SELECTOR_BITMASK_TYPE(UiDataStorageNodeSelectorIdleLevel, "Tarvolin.Template")

}  // namespace tv::tmpl
