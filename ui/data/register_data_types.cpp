/*
 * Adds the UI data types to the type registry passed in: enumerations, node and value node
 * classes, then the storage asset, its loader and the manager. Enumerations are added either with
 * a name string or with the type information of the class they are nested in. For the nested ones
 * the class has to be added first, since its registration supplies that information.
 */
#include "ui/data/register_data_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/data/value_nodes.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

void RegisterDataTypes(platform::TypeRegistry& r) {
  r.AddEnum<FontStyle>("Tarvolin.UI");
  r.AddEnum<RichTextFontStyles>("Tarvolin.UI");
  r.AddEnum<TextAnchor>("Tarvolin.UI");
  r.AddEnum<AspectMode>("Tarvolin.UI");
  r.AddEnum<ButtonAnimation>("Tarvolin.UI");
  r.AddEnum<InputContentType>("Tarvolin.UI");
  r.Add<IUiDataStorageTextSubstitution>();
  // The returned type information is kept because the nested ActionState is registered against it
  // on the next line.
  const platform::TypeInfo& node = r.Add<UiDataStorageNode>();
  r.AddEnum<UiDataStorageNode::ActionState>(node);
  // The inner call runs first, as an argument must be evaluated before the call that takes it, so
  // the class is registered before its State enumeration.
  r.AddEnum<UiDataStorageNodeAnimate::State>(r.Add<UiDataStorageNodeAnimate>());
  r.Add<UiDataStorageNodeAnimator>();
  r.Add<UiDataStorageNodeBooleanValue>();
  r.Add<UiDataStorageNodeIntegerValue>();
  r.Add<UiDataStorageNodeFloatValue>();
  r.Add<UiDataStorageNodeStringValue>();
  r.Add<UiDataStorageNodeLocalisationValue>();
  // Same order as for the node class: the class is added, then its nested ConstantValue
  // enumeration with the result.
  const platform::TypeInfo& constant = r.Add<UiDataStorageNodeConstantStringValue>();
  r.AddEnum<UiDataStorageNodeConstantStringValue::ConstantValue>(constant);
  r.Add<UiDataStorageNodeColourValue>();
  r.Add<UiDataStorageNodeRectangleValue>();
  r.Add<UiDataStorageNodeVector2Value>();
  r.Add<UiDataStorageNodeVector3Value>();
  r.Add<UiDataStorageNodeSpriteValue>();
  r.Add<UiDataStorageNodeSpriteArrayValue>();
  r.Add<UiDataStorageNodeTextureValue>();
  r.Add<UiDataStorageNodeMaterialValue>();
  r.Add<UiDataStorageNodePrefabValue>();
  r.Add<UiDataStorageNodeRectTransformValue>();
  r.Add<UiDataStorageNodeRectTransformChildValue>();
  r.Add<UiDataStorageNodeFontValue>();
  r.Add<UiDataStorageNodeRichTextFontValue>();
  r.Add<UiDataStorageNodeFontStyleValue>();
  r.Add<UiDataStorageNodeRichTextFontStyleValue>();
  r.Add<UiDataStorageNodeTextAnchorValue>();
  r.Add<UiDataStorageNodeAspectModeValue>();
  r.Add<UiDataStorageNodeButtonAnimationValue>();
  r.Add<UiDataStorageNodeInputContentTypeValue>();
  r.Add<UiDataStorageNodeTransformInsetValue>();
  r.Add<UiDataStorageNodeVideoClipValue>();
  r.Add<UiDataStorageNodeCacheUrlValue>();
  r.Add<UiDataStorageNodeStringBoolPairValue>();
  r.Add<UiDataStorageNodeStringIntPairValue>();
  r.Add<UiDataStorageNodeStringFloatPairValue>();
  r.Add<UiDataStorageAsset>();
  r.Add<UiDataStorage>();
  r.Add<UiDataStorageLoader>();
  r.Add<UiManager>();
}

}  // namespace tv::ui
