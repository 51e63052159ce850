// A rich input field bound to an input node. The populator observes: the
// field's content type, character limit and line limit follow the node's
// values when they change (and at start and on enable); the node's string,
// whenever game code sets it, becomes the field's text. The field's
// end-of-edit reaches the node's OnChanged, its submit the node's OnComplete;
// neither stores the text in the node. Enabling the populator focuses the
// field.
#pragma once

#include <memory>

#include "framework/notifications/notification.hpp"
#include "platform/uikit/rich_input_field.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"

namespace tv::ui::populators {

// Declared for input changes; nothing sends it yet.
class UiInputNotification : public framework::BaseNotification {
  TV_REFLECTABLE(UiInputNotification);

 public:
  explicit UiInputNotification(UiDataStorageNodeInput* data) : Data(data) {}
  UiDataStorageNodeInput* Data;
};

class UiInputPopulator : public UiPopulator {
  TV_REFLECTABLE(UiInputPopulator);

 public:
  using NodeContentType = UiDataStorageNodeInput::ContentType;
  using FieldContentType = platform::RichInputField::ContentType;

  UiInputPopulator() = default;
  ~UiInputPopulator() override;

  // May be none.
  platform::AssetRef<UiDataStorageNodeInput> inputData;
  platform::Ref<platform::RichInputField> inputField;
  std::unique_ptr<StringValue> stringValue;
  std::unique_ptr<EnumerationValue<NodeContentType>> contentType;
  std::unique_ptr<IntegerValue> characterLimitValue;
  std::unique_ptr<IntegerValue> lineLimitValue;

  UiDataStorageNode* Node() const override { return inputData.get(); }
  // None clears the binding, another kind is an invalid cast. After setup the
  // populator moves everything it attached over to the new node.
  void Register(UiDataStorageNode* node) override;

  // Between the node's and the field's content types, by member name;
  // ArgumentException naming a value the other side has no member for.
  static FieldContentType ToFieldContentType(NodeContentType type);
  static NodeContentType ToNodeContentType(FieldContentType type);

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;
  void OnEnable() override;

 private:
  void Attach();
  void Detach();
  void OnStringValueChanged(const std::optional<std::string>& oldValue, const std::optional<std::string>& newValue);

  // What Attach subscribed to, so Detach takes the same subscriptions off.
  platform::AssetRef<UiDataStorageNodeInput> attachedNode_;
  platform::Ref<platform::RichInputField> attachedField_;
};

}  // namespace tv::ui::populators
