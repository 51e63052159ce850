/*
 * Registers the value node kinds with the reflection system, each through one local macro that
 * gives them the same base, module name and four fields. The value and its used flag are listed as
 * ordinary fields, the override pair as runtime ones. There is no other logic here; a kind differs
 * from the rest only in its name and in the interfaces it declares.
 */
#include "ui/data/value_nodes.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/data/typed_values.hpp"

namespace tv::ui {

// Each class named below must have all four members, or its expansion does not compile. __VA_OPT__
// writes the comma only when extra arguments follow, so a plain kind ends its TV_TYPE arguments at
// the module name, while a text kind adds its TV_INTERFACES entry after it.
#define TV_UI_VALUE_NODE_TYPE_(Name, ...)                     \
  TV_TYPE(Name, UiDataStorageNode, "Tarvolin.UI" __VA_OPT__(, ) __VA_ARGS__) \
    TV_FIELD(value)                                           \
    TV_FIELD(used)                                            \
    TV_RUNTIME_FIELD(overrideValue)                           \
    TV_RUNTIME_FIELD(overridden)                              \
  TV_TYPE_END

// A kind with further fields to register needs its own TV_TYPE block, since the macro has no place
// for them.
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeBooleanValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeIntegerValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeFloatValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeStringValue, TV_INTERFACES(IUiDataStorageTextSubstitution))
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeLocalisationValue, TV_INTERFACES(IUiDataStorageTextSubstitution))
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeConstantStringValue, TV_INTERFACES(IUiDataStorageTextSubstitution))
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeColourValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeRectangleValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeVector2Value)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeVector3Value)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeSpriteValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeSpriteArrayValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeTextureValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeMaterialValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodePrefabValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeRectTransformValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeRectTransformChildValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeFontValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeRichTextFontValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeFontStyleValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeRichTextFontStyleValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeTextAnchorValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeAspectModeValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeButtonAnimationValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeInputContentTypeValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeTransformInsetValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeVideoClipValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeCacheUrlValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeStringBoolPairValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeStringIntPairValue)
TV_UI_VALUE_NODE_TYPE_(UiDataStorageNodeStringFloatPairValue)
#undef TV_UI_VALUE_NODE_TYPE_

}  // namespace tv::ui
