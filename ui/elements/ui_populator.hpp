// Base of the components that carry one UI data node's values into one widget.
// A populator either polls (refreshes its widget every frame while enabled) or
// observes (refreshes once per change of an observed value, also while
// disabled). Subclasses build their element values in Setup and read them in
// Refresh:
//
//   bool Setup() override {
//     if (!node) return false;
//     label = std::make_unique<StringValue>(node->text, widgetText);
//     return true;
//   }
//   void Refresh() override { widget->text = label->Value().value_or(""); }
//
// A populator holds its node strongly (an AssetRef), so when a closed panel's
// data is shut down before the scene's objects die, the element values still
// point into live memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/debug/performance_counter.hpp"
#include "framework/extensions/extended_serialisation_behaviour.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "ui/data/typed_values.hpp"

namespace tv::ui {

class UiPopulator : public framework::ExtendedSerialisationBehaviour {
  TV_REFLECTABLE(UiPopulator);

 public:
  template <class TValue>
  class ElementValue;
  class BooleanValue;
  class IntegerValue;
  class FloatValue;
  class StringValue;
  class LocalisationValue;
  class ColourValue;
  class Vector3Value;
  class RectangleValue;
  class SpriteValue;
  class SpriteArrayValue;
  class TextureValue;
  class MaterialValue;
  class PrefabValue;
  class RectTransformValue;
  class RectTransformChildValue;
  class FontValue;
  class RichTextFontValue;
  class VideoClipValue;
  class TransformInsetValue;
  class StringBoolPairValue;
  class StringFloatPairValue;
  class StringIntPairValue;
  class CacheUrlValue;
  template <class TEnumeration>
  class EnumerationValue;

  ~UiPopulator() override;

  // The node the populator is bound to; may be none.
  virtual UiDataStorageNode* Node() const = 0;
  // Binds to another node (cloned list cells).
  virtual void Register(UiDataStorageNode* node) = 0;
  // Refresh while edited outside play; nothing in a running game.
  virtual void OnEditorRefresh() {}

  // True once Setup succeeded at start.
  bool WasSetup() const { return wasSetup_; }

  framework::UpdateState OnUpdate() override;
  void OnDestroy() override;

 protected:
  UiPopulator();

  // False: polls every frame; true: observes value events.
  virtual bool useObservers() const { return false; }
  virtual void Refresh() = 0;
  // In a polled frame while the node is animated, before Refresh.
  virtual void OnAnimate() {}
  // False when the populator cannot work (as a rule: no node).
  virtual bool Setup() = 0;
  // At destruction, after a successful setup.
  virtual void Shutdown() {}
  using framework::FrameworkBehaviour::RegisterForUpdate;
  using framework::FrameworkBehaviour::UnregisterForUpdate;
  virtual void RegisterForUpdate();
  virtual void UnregisterForUpdate();
  // An editing tool's hook after an authored value changed.
  virtual void OnValidate();

  // One handler per observed value kind; enumerations arrive as 32-bit integers.
  virtual void OnDataValueChanged(const bool& oldValue, const bool& newValue);
  virtual void OnDataValueChanged(const std::int32_t& oldValue, const std::int32_t& newValue);
  virtual void OnDataValueChanged(const float& oldValue, const float& newValue);
  virtual void OnDataValueChanged(const platform::Color& oldValue, const platform::Color& newValue);
  virtual void OnDataValueChanged(const platform::Vector3& oldValue, const platform::Vector3& newValue);
  virtual void OnDataValueChanged(const LocalisationStringPtr& oldValue, const LocalisationStringPtr& newValue);
  virtual void OnDataValueChanged(const UiDataStorageNode::RectTransformChild& oldValue,
                                  const UiDataStorageNode::RectTransformChild& newValue);

  virtual void RegisterObservers() {}
  virtual void UnregisterObservers() {}

  // Subscribes this populator's handler to the element value's data onChanged;
  // the unregister removes the equal handler. Both need a present data value.
  template <class TValue>
  void RegisterForObservation(ElementValue<TValue>& elementValue) {
    elementValue.onDataValueChanged() += ObservationHandler<TValue>();
  }
  template <class TValue>
  void UnregisterForObservation(ElementValue<TValue>& elementValue) {
    elementValue.onDataValueChanged() -= ObservationHandler<TValue>();
  }

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  framework::ProfilerSampleGroup onUpdateProfiler{".OnUpdate()"};

 private:
  template <class E>
  void OnEnumerationValueChanged(const E& oldValue, const E& newValue) {
    OnDataValueChanged(static_cast<std::int32_t>(oldValue), static_cast<std::int32_t>(newValue));
  }
  template <class TValue>
  platform::Delegate<void(TValue, TValue)> ObservationHandler() {
    if constexpr (std::is_enum_v<TValue>) {
      return platform::Delegate<void(TValue, TValue)>(this, &UiPopulator::OnEnumerationValueChanged<TValue>);
    } else {
      using Handler = void (UiPopulator::*)(const TValue&, const TValue&);
      return platform::Delegate<void(TValue, TValue)>(this, static_cast<Handler>(&UiPopulator::OnDataValueChanged));
    }
  }

  bool wasSetup_ = false;
};

// One node data value paired with the widget's own authored value: the data
// value wins while it has a value from any source, else the default shows.
template <class TValue>
class UiPopulator::ElementValue {
 public:
  using DataValueType = UiDataStorageNode::DataValue<TValue>;
  using ChangedEvent = platform::Event<TValue, TValue>;

  ElementValue(DataValueType* dataValue, TValue defaultValue)
      : DataValue(dataValue), default_(std::move(defaultValue)) {}
  virtual ~ElementValue() = default;
  ElementValue(const ElementValue&) = delete;
  ElementValue& operator=(const ElementValue&) = delete;

  // The node's data value; may be none.
  DataValueType* const DataValue;

  const TValue& Default() const { return default_; }

  TValue Value() const { return DataAssigned() ? DataValue->Value() : default_; }
  // Value without the copy, for refreshes in every frame.
  const TValue& ValueReference() const { return DataAssigned() ? DataValue->ValueReference() : default_; }

  // The data value's changed flag while it has a value, else the default's
  // (cleared by the call).
  bool AcquireDataChanged() {
    if (DataAssigned()) return DataValue->AcquireChanged();
    const bool was = defaultChanged_;
    defaultChanged_ = false;
    return was;
  }

  // Ignored while the data value has a value, and for an equal default.
  void UpdateDefault(const TValue& defaultValue) {
    if (DataAssigned()) return;
    if (value_equality::Same(default_, defaultValue)) return;
    TValue old = default_;
    if (!onDefaultChanged.IsEmpty()) onDefaultChanged.Invoke(old, defaultValue);
    default_ = defaultValue;
    defaultChanged_ = true;
  }

  ChangedEvent onDefaultChanged;

  // The data value's own events: subscribing here subscribes there, so two
  // element values over one data value share its subscribers.
  // NullReferenceException without a data value.
  ChangedEvent& onDataValueChanged() const { return Data().onChanged; }
  ChangedEvent& onDataValueAssigned() const { return Data().onAssigned; }
  platform::Event<TValue>& onDataValueSet() const { return Data().onSet; }
  platform::Event<>& onDataValueUnset() const { return Data().onUnset; }

 private:
  bool DataAssigned() const { return DataValue != nullptr && DataValue->Assigned(); }
  DataValueType& Data() const {
    if (DataValue == nullptr) throw NullReferenceException("Object reference not set to an instance of an object.");
    return *DataValue;
  }

  TValue default_;
  bool defaultChanged_ = true;
};

#define TV_UI_ELEMENT_VALUE_(Name, T, NodeValue)                                                    \
  class UiPopulator::Name : public UiPopulator::ElementValue<T> {                                   \
   public:                                                                                          \
    Name(UiDataStorageNode::NodeValue& dataValue, T defaultValue)                                   \
        : ElementValue<T>(&dataValue, std::move(defaultValue)) {}                                   \
    Name(UiDataStorageNode::NodeValue* dataValue, T defaultValue)                                   \
        : ElementValue<T>(dataValue, std::move(defaultValue)) {}                                    \
  };

TV_UI_ELEMENT_VALUE_(BooleanValue, bool, BooleanValue)
TV_UI_ELEMENT_VALUE_(IntegerValue, std::int32_t, IntegerValue)
TV_UI_ELEMENT_VALUE_(FloatValue, float, FloatValue)
TV_UI_ELEMENT_VALUE_(StringValue, std::optional<std::string>, StringValue)
TV_UI_ELEMENT_VALUE_(ColourValue, platform::Color, ColourValue)
TV_UI_ELEMENT_VALUE_(Vector3Value, platform::Vector3, Vector3Value)
TV_UI_ELEMENT_VALUE_(RectangleValue, platform::Rect, RectangleValue)
TV_UI_ELEMENT_VALUE_(SpriteValue, platform::AssetRef<platform::Sprite>, SpriteValue)
TV_UI_ELEMENT_VALUE_(SpriteArrayValue, SpriteArray, SpriteArrayValue)
TV_UI_ELEMENT_VALUE_(TextureValue, platform::AssetRef<platform::Texture>, TextureValue)
TV_UI_ELEMENT_VALUE_(MaterialValue, platform::AssetRef<platform::Material>, MaterialValue)
TV_UI_ELEMENT_VALUE_(PrefabValue, platform::AssetRef<platform::SceneObject>, PrefabValue)
TV_UI_ELEMENT_VALUE_(RectTransformValue, platform::Ref<platform::RectTransform>, RectTransformValue)
TV_UI_ELEMENT_VALUE_(FontValue, platform::AssetRef<platform::Font>, FontValue)
TV_UI_ELEMENT_VALUE_(RichTextFontValue, platform::AssetRef<platform::RichTextFont>, RichTextFontValue)
TV_UI_ELEMENT_VALUE_(VideoClipValue, platform::AssetRef<platform::VideoClip>, VideoClipValue)
TV_UI_ELEMENT_VALUE_(TransformInsetValue, RectTransformInsetPtr, TransformInsetValue)
TV_UI_ELEMENT_VALUE_(StringBoolPairValue, UiDataStorageNode::StringBoolPair, StringBoolPairValue)
TV_UI_ELEMENT_VALUE_(StringFloatPairValue, UiDataStorageNode::StringFloatPair, StringFloatPairValue)
TV_UI_ELEMENT_VALUE_(StringIntPairValue, UiDataStorageNode::StringIntPair, StringIntPairValue)
#undef TV_UI_ELEMENT_VALUE_

// The default is given as a key; it converts with the converter the node value
// holds at construction, like the node's own strings.
class UiPopulator::LocalisationValue : public UiPopulator::ElementValue<LocalisationStringPtr> {
 public:
  LocalisationValue(UiDataStorageNode::LocalisationValue& dataValue, const std::string& defaultText)
      : ElementValue(&dataValue, MakeDefault(&dataValue, defaultText)) {}
  LocalisationValue(UiDataStorageNode::LocalisationValue* dataValue, const std::string& defaultText)
      : ElementValue(dataValue, MakeDefault(dataValue, defaultText)) {}

 private:
  static LocalisationStringPtr MakeDefault(UiDataStorageNode::LocalisationValue* dataValue, const std::string& text) {
    auto value = std::make_shared<framework::LocalisationString>(text);
    value->Initialise(dataValue ? dataValue->Converter() : nullptr);
    return value;
  }
};

// The default is a root rect transform with no child name.
class UiPopulator::RectTransformChildValue : public UiPopulator::ElementValue<UiDataStorageNode::RectTransformChild> {
 public:
  RectTransformChildValue(UiDataStorageNode::RectTransformChildValue& dataValue,
                          platform::Ref<platform::RectTransform> defaultValue)
      : ElementValue(&dataValue, UiDataStorageNode::RectTransformChild(std::move(defaultValue), std::string())) {}
  RectTransformChildValue(UiDataStorageNode::RectTransformChildValue* dataValue,
                          platform::Ref<platform::RectTransform> defaultValue)
      : ElementValue(dataValue, UiDataStorageNode::RectTransformChild(std::move(defaultValue), std::string())) {}
};

// Over any data value of a cache address.
class UiPopulator::CacheUrlValue : public UiPopulator::ElementValue<CacheUrlPtr> {
 public:
  CacheUrlValue(UiDataStorageNode::DataValue<CacheUrlPtr>& dataValue, CacheUrlPtr defaultValue)
      : ElementValue(&dataValue, std::move(defaultValue)) {}
  CacheUrlValue(UiDataStorageNode::DataValue<CacheUrlPtr>* dataValue, CacheUrlPtr defaultValue)
      : ElementValue(dataValue, std::move(defaultValue)) {}
};

template <class TEnumeration>
class UiPopulator::EnumerationValue : public UiPopulator::ElementValue<TEnumeration> {
  static_assert(std::is_enum_v<TEnumeration> && sizeof(TEnumeration) <= sizeof(std::int32_t));

 public:
  EnumerationValue(UiDataStorageNode::DataValue<TEnumeration>& dataValue, TEnumeration defaultValue)
      : UiPopulator::ElementValue<TEnumeration>(&dataValue, defaultValue) {}
  EnumerationValue(UiDataStorageNode::DataValue<TEnumeration>* dataValue, TEnumeration defaultValue)
      : UiPopulator::ElementValue<TEnumeration>(dataValue, defaultValue) {}
};

}  // namespace tv::ui
