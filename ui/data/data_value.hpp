// Data values: a typed slot of a node with three sources (the value set at run
// time, a referenced value node, the authored constant), read in that order,
// and events on assignment.
//
//   node.enabled.onChanged += [](bool was, bool now) { ... };
//   node.enabled.SetValue(true);   // onAssigned, onChanged (when different), onSet (first time)
//   node.enabled.Unset();          // back to the referenced or authored value
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

// Exact equality per value type: floats exact with NaN equal to NaN, objects by
// identity with a destroyed object equal to none.
namespace value_equality {

inline bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool Same(bool a, bool b) { return a == b; }
inline bool Same(int a, int b) { return a == b; }
template <class E>
  requires std::is_enum_v<E>
bool Same(E a, E b) {
  return a == b;
}
inline bool Same(const platform::Color& a, const platform::Color& b) {
  return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}
inline bool Same(const platform::Rect& a, const platform::Rect& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
inline bool Same(const platform::Vector2& a, const platform::Vector2& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
inline bool Same(const platform::Vector3& a, const platform::Vector3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
inline bool Same(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }
template <class X>
bool Same(const std::shared_ptr<X>& a, const std::shared_ptr<X>& b) {
  return a.get() == b.get();
}
template <class X>
bool Same(const platform::AssetRef<X>& a, const platform::AssetRef<X>& b) {
  return a.get() == b.get();
}
template <class X>
bool Same(const platform::Ref<X>& a, const platform::Ref<X>& b) {
  return a.get() == b.get();
}

}  // namespace value_equality

struct UiDataStorageNode::StringBoolPair {
  StringBoolPair() = default;
  StringBoolPair(std::optional<std::string> key, bool value) : Key(std::move(key)), Value(value) {}
  std::optional<std::string> Key;
  bool Value = false;
};
struct UiDataStorageNode::StringIntPair {
  StringIntPair() = default;
  StringIntPair(std::optional<std::string> key, int value) : Key(std::move(key)), Value(value) {}
  std::optional<std::string> Key;
  int Value = 0;
};
struct UiDataStorageNode::StringFloatPair {
  StringFloatPair() = default;
  StringFloatPair(std::optional<std::string> key, float value) : Key(std::move(key)), Value(value) {}
  std::optional<std::string> Key;
  float Value = 0;
};
struct UiDataStorageNode::RectTransformChild {
  RectTransformChild() = default;
  RectTransformChild(platform::Ref<platform::RectTransform> root, std::string child)
      : RootRectTransform(std::move(root)), Child(std::move(child)) {}
  platform::Ref<platform::RectTransform> RootRectTransform;
  std::string Child;
  // The first rect transform named Child under the root (depth first, the root
  // first, inactive ones included), else the root. NullReferenceException for
  // no root and a child name.
  platform::RectTransform* RectTransform() const;
};

namespace value_equality {
inline bool Same(const UiDataStorageNode::StringBoolPair& a, const UiDataStorageNode::StringBoolPair& b) {
  return a.Key == b.Key && a.Value == b.Value;
}
inline bool Same(const UiDataStorageNode::StringIntPair& a, const UiDataStorageNode::StringIntPair& b) {
  return a.Key == b.Key && a.Value == b.Value;
}
inline bool Same(const UiDataStorageNode::StringFloatPair& a, const UiDataStorageNode::StringFloatPair& b) {
  return a.Key == b.Key && Same(a.Value, b.Value);
}
inline bool Same(const UiDataStorageNode::RectTransformChild& a, const UiDataStorageNode::RectTransformChild& b) {
  return a.RootRectTransform.get() == b.RootRectTransform.get() && a.Child == b.Child;
}
}  // namespace value_equality

template <class T>
class UiDataStorageNodeValue;

class UiDataStorageNode::IDataValue {
 public:
  virtual ~IDataValue() = default;
  virtual void RemapReference(ReferenceMap& referenceMap) = 0;
  virtual bool AcquireChanged() = 0;
  virtual bool Assigned() const = 0;
  // The referenced value node, as a node (none when absent).
  virtual const UiDataStorageNode* ReferenceNode() const = 0;
};

namespace value_detail {
[[noreturn]] void ThrowNotSet();
}  // namespace value_detail

template <class T>
class UiDataStorageNode::DataValue : public UiDataStorageNode::IDataValue {
 public:
  using ValueType = T;

  T currentValue{};
  bool currentValueSet = false;
  T constantValue{};
  bool constantValueSet = false;
  platform::Event<T, T> onAssigned;
  platform::Event<T, T> onChanged;
  platform::Event<T> onSet;
  platform::Event<> onUnset;
  bool changed = true;

  DataValue() = default;
  // Copies carry the authored state only: no subscribers, changed raised.
  DataValue(const DataValue& other) { CopyAuthored(other); }
  DataValue& operator=(const DataValue& other) {
    if (this != &other) CopyAuthored(other);
    return *this;
  }
  ~DataValue() override = default;

  virtual UiDataStorageNodeValue<T>* Reference() const = 0;

  bool Assigned() const override {
    if (currentValueSet || constantValueSet) return true;
    UiDataStorageNodeValue<T>* reference = Reference();
    return reference && reference->Assigned();
  }
  bool AcquireChanged() override {
    const bool was = changed;
    changed = false;
    return was;
  }

  // InvalidOperationException when no source has a value.
  T Value() const {
    if (currentValueSet) return currentValue;
    if (UiDataStorageNodeValue<T>* reference = Reference(); reference && reference->Assigned()) {
      return reference->AssignedValue();
    }
    if (constantValueSet) return constantValue;
    value_detail::ThrowNotSet();
  }
  // Value without the copy; valid until the next change of whichever source it came from.
  const T& ValueReference() const {
    if (currentValueSet) return currentValue;
    if (UiDataStorageNodeValue<T>* reference = Reference(); reference && reference->Assigned()) {
      return reference->AssignedValue();
    }
    if (constantValueSet) return constantValue;
    value_detail::ThrowNotSet();
  }
  // Value = v.
  virtual void SetValue(const T& value) {
    const bool wasSet = currentValueSet;
    currentValueSet = true;
    Assign(value);
    if (!wasSet && !onSet.IsEmpty()) onSet.Invoke(value);
  }
  void Unset() {
    if (!currentValueSet) return;
    Assign(T{});
    currentValueSet = false;
    if (!onUnset.IsEmpty()) onUnset.Invoke();
  }

 protected:
  void Assign(const T& value) {
    T old = std::move(currentValue);
    currentValue = value;
    if (!onAssigned.IsEmpty()) onAssigned.Invoke(old, value);
    if (SameValue(old)) return;
    changed = true;
    if (!onChanged.IsEmpty()) onChanged.Invoke(old, currentValue);
  }
  bool SameValue(const T& value) const { return value_equality::Same(value, currentValue); }

 private:
  void CopyAuthored(const DataValue& other) {
    currentValue = other.currentValue;
    currentValueSet = other.currentValueSet;
    constantValue = other.constantValue;
    constantValueSet = other.constantValueSet;
    changed = true;
  }
};

template <class T>
class UiDataStorageNode::EnumerationValue : public UiDataStorageNode::DataValue<T> {
  static_assert(std::is_enum_v<T>);
};

class UiDataStorageNode::IShaderName {
 public:
  virtual ~IShaderName() = default;
  virtual const std::string& ShaderName() const = 0;
};

template <class T>
class UiDataStorageNode::ShaderValue : public UiDataStorageNode::DataValue<T>, public UiDataStorageNode::IShaderName {
 public:
  std::string shaderName;
  const std::string& ShaderName() const override { return shaderName; }
};

// A value node: one authored value that data values of other nodes refer to;
// game code overrides it at run time without raising events.
template <class T>
class UiDataStorageNodeValue : public UiDataStorageNode {
 public:
  using ValueType = T;

  T value{};
  bool used = true;
  T overrideValue{};
  bool overridden = false;

  virtual const T& Value() const { return value; }
  virtual bool Assigned() const { return used || overridden; }
  const T& AssignedValue() const { return overridden ? overrideValue : Value(); }
  void Override(const T& v) {
    overrideValue = v;
    overridden = true;
  }
  void CancelOverride() { overridden = false; }

 protected:
  UiDataStorageNodeValue() = default;
};

template <class T>
  requires std::is_enum_v<T>
class UiDataStorageNodeEnumerationValue : public UiDataStorageNodeValue<T> {
 protected:
  UiDataStorageNodeEnumerationValue() = default;
};

// Set-if-different helpers: true when they stored.
class SetPropertyUtility {
 public:
  static bool SetColor(platform::Color& current, const platform::Color& value) {
    if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a) return false;
    current = value;
    return true;
  }
  template <class T>
  static bool SetStruct(T& current, const T& value) {
    if (current == value) return false;
    current = value;
    return true;
  }
  // Both none, or equal by the current's own equality: false.
  template <class T>
  static bool SetClass(std::shared_ptr<T>& current, const std::shared_ptr<T>& value) {
    if ((!current && !value) || (current && value && *current == *value)) return false;
    current = value;
    return true;
  }
};

}  // namespace tv::ui
