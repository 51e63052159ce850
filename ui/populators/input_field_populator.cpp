/*
 * Links a data node and a text field in both directions. The node's text reaches the field through
 * its change event, and the field's end-edit and submit events call the node. Content type and the
 * two limits go one way, from node to field, through observed values and Refresh. Setup builds the
 * values, writes the initial text and attaches the handlers; Detach must remove them before
 * another node is bound or the populator shuts down.
 */
#include "ui/populators/input_field_populator.hpp"

#include <cstdint>
#include <string>

#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiInputNotification, framework::BaseNotification, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiInputPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(inputData)
  TV_FIELD(inputField)
TV_TYPE_END

namespace {

// The member of To named as `value` is in From.
template <class To, class From>
To ConvertByName(From value) {
  // The match is by name, so the two enums may number their members differently. A member that is
  // 2 in one and 5 in the other converts from 2 to 5, but a member renamed on one side makes the
  // conversion throw.
  const platform::EnumInfo& from = platform::EnumInfoOf<From>();
  const std::uint64_t raw = platform::EnumToRaw(value);
  const std::string* name = from.NameOf(raw);
  // Reached when the value matches no declared member, so the message can give only its number.
  if (name == nullptr) throw ArgumentException("Requested value '" + from.FormatNumber(raw) + "' was not found.");
  const platform::EnumInfo& to = platform::EnumInfoOf<To>();
  const std::vector<std::string>& names = to.DeclaredNames();
  // Names and values are parallel lists, so the position of the name also selects the value. The
  // comparison is exact, including case.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *name) return platform::EnumFromRaw<To>(to.DeclaredValues()[i]);
  }
  throw ArgumentException("Requested value '" + *name + "' was not found.");
}

using EditHandler = platform::Delegate<void(const std::string&)>;

}  // namespace

UiInputPopulator::~UiInputPopulator() = default;

UiInputPopulator::FieldContentType UiInputPopulator::ToFieldContentType(NodeContentType type) {
  return ConvertByName<FieldContentType>(type);
}

UiInputPopulator::NodeContentType UiInputPopulator::ToNodeContentType(FieldContentType type) {
  return ConvertByName<NodeContentType>(type);
}

// Also run by Register for a new node, which has to detach the old pair first or its handlers
// would stay hooked.
bool UiInputPopulator::Setup() {
  if (!inputField || !inputData) return false;
  UiDataStorageNodeInput& node = *inputData;
  platform::RichInputField& field = *inputField;
  stringValue = std::make_unique<StringValue>(node.stringValue, field.text());
  contentType = std::make_unique<EnumerationValue<NodeContentType>>(node.contentType,
                                                                    ToNodeContentType(field.contentType()));
  characterLimitValue = std::make_unique<IntegerValue>(node.characterLimitValue, field.characterLimit());
  lineLimitValue = std::make_unique<IntegerValue>(node.lineLimitValue, field.lineLimit());
  // Text is written here and in OnStringValueChanged but not in Refresh, so a new limit or content
  // type does not write the node's text over what is being typed.
  field.set_text(stringValue->Value().value_or(std::string()));
  Attach();
  return true;
}

// Remembers the exact pair it hooks, because inputData and inputField are public and may point
// elsewhere by the time Detach runs. Both must be non-null, which Setup has checked.
void UiInputPopulator::Attach() {
  attachedNode_ = inputData;
  attachedField_ = inputField;
  UiDataStorageNodeInput* node = attachedNode_.get();
  attachedField_->onEndEdit += EditHandler(node, &UiDataStorageNodeInput::OnChanged);
  attachedField_->onSubmit += EditHandler(node, &UiDataStorageNodeInput::OnComplete);
  node->stringValue.onChanged += platform::Delegate<void(std::optional<std::string>, std::optional<std::string>)>(
      this, &UiInputPopulator::OnStringValueChanged);
}

// The node's event is released even if the field is gone. The field's handlers need both, since
// their delegates are built from the node pointer. Clearing the pair makes a second call do
// nothing.
void UiInputPopulator::Detach() {
  UiDataStorageNodeInput* node = attachedNode_.get();
  if (node != nullptr) {
    node->stringValue.onChanged -= platform::Delegate<void(std::optional<std::string>, std::optional<std::string>)>(
        this, &UiInputPopulator::OnStringValueChanged);
  }
  if (platform::RichInputField* field = attachedField_.get(); field != nullptr && node != nullptr) {
    field->onEndEdit -= EditHandler(node, &UiDataStorageNodeInput::OnChanged);
    field->onSubmit -= EditHandler(node, &UiDataStorageNodeInput::OnComplete);
  }
  attachedNode_ = {};
  attachedField_ = {};
}

void UiInputPopulator::OnStringValueChanged(const std::optional<std::string>&,
                                            const std::optional<std::string>& newValue) {
  if (platform::RichInputField* field = inputField.get()) field->set_text(newValue.value_or(std::string()));
}

void UiInputPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeInput> next = BindNode<UiDataStorageNodeInput>(node);
  if (!WasSetup()) {
    inputData = std::move(next);
    return;
  }
  // Both calls work on the old binding, so they come before inputData and the values are replaced.
  UnregisterObservers();
  Detach();
  inputData = std::move(next);
  if (!inputData || !inputField) {
    stringValue.reset();
    contentType.reset();
    characterLimitValue.reset();
    lineLimitValue.reset();
    return;
  }
  // The result can be ignored because its two conditions were tested just above.
  Setup();
  RegisterObservers();
  Refresh();
}

// Text is not observed here, as it has its own handler from Attach. contentType stands for all
// three values, which are built and cleared together.
void UiInputPopulator::RegisterObservers() {
  if (!contentType) return;
  RegisterForObservation(*contentType);
  RegisterForObservation(*characterLimitValue);
  RegisterForObservation(*lineLimitValue);
}

void UiInputPopulator::UnregisterObservers() {
  if (!contentType) return;
  UnregisterForObservation(*contentType);
  UnregisterForObservation(*characterLimitValue);
  UnregisterForObservation(*lineLimitValue);
}

void UiInputPopulator::Refresh() {
  platform::RichInputField* field = inputField.get();
  if (field == nullptr || !contentType) return;
  // The conversion runs before any setter, so if it throws the field is unchanged.
  field->set_contentType(ToFieldContentType(contentType->Value()));
  field->set_characterLimit(characterLimitValue->Value());
  field->set_lineLimit(lineLimitValue->Value());
}

// Without this the node's event would still hold a delegate to this populator after shutdown.
void UiInputPopulator::Shutdown() { Detach(); }

void UiInputPopulator::OnEnable() {
  UiPopulator::OnEnable();
  if (platform::RichInputField* field = inputField.get()) field->Select();
}

}  // namespace tv::ui::populators
