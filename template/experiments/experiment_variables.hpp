// Remotely settable values of the template and the game. A variable has a
// short id (at most 12 characters), a default from the runtime configuration,
// a current value, and the last remote text kept in the preference store under
// "StoredExperiments" + id, so a value received in an earlier session applies
// from the start of the next one.
//
//   DoubleVariable& interval = experiments.AdvertInterval();
//   interval.Value();                        // 120 until a remote value arrives
//   interval.ValueHasChanged += ...;         // raised when Set changes the value
//
// Remote numbers are read with the invariant culture and without group
// separators, whatever the device's language: "1.5" is one and a half on every
// phone. The text is stored exactly as it came.
//
// Variables are made only by their experiment manager (Create...Variable) and
// live as long as it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/event.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::tmpl {

class BaseTemplateExperimentManager;

template <class T = void>
class IVariable;

// Any variable, whatever its type: what the remote configuration drives.
template <>
class IVariable<void> {
 public:
  virtual ~IVariable() = default;
  // Parses the text; on success stores it as given and answers true (the
  // value-changed event follows a change); on failure changes nothing.
  virtual bool Set(const std::string& stringValue) = 0;
  virtual std::string StringValue() const = 0;
  // Forgets the stored text; the value returns to the default without an event.
  virtual void Clear() = 0;
  virtual const std::string& Id() const = 0;
};

template <class T>
class IVariable : public IVariable<void> {
 public:
  platform::Event<> ValueHasChanged;
  virtual const T& Value() const = 0;
  // Whether `value` counts as this variable's value (wildcards match patterns).
  virtual bool Compare(const T& value) const = 0;
};

// The shared part of every kind; the untyped operations work on text.
class VariableBase {
 public:
  static constexpr std::size_t MaximumIdLength = 12;
  static constexpr const char* PlayerPreferencesPrefix = "StoredExperiments";

  VariableBase(const VariableBase&) = delete;
  VariableBase& operator=(const VariableBase&) = delete;
  virtual ~VariableBase() = default;

  BaseTemplateExperimentManager& Manager() const { return manager_; }
  std::string PlayerPreferencesKey() const { return PlayerPreferencesPrefix + id_; }
  // The text stored through the save store; empty when none.
  std::string StoredValueString() const;
  bool HasStoredValue() const { return !StoredValueString().empty(); }

 protected:
  // Exception "Experiment ID: <id>: is too long. Maximum id length is 12" for a longer id.
  VariableBase(BaseTemplateExperimentManager& manager, std::string id);

  void StoreValueString(const std::string& text) const;
  void DeleteValueString() const;

  BaseTemplateExperimentManager& manager_;
  std::string id_;
};

template <class T>
class Variable : public IVariable<T>, public VariableBase {
 public:
  const std::string& Id() const override { return id_; }
  const T& Default() const { return default_; }
  const T& Value() const override { return value_; }
  bool SameValue(const T& value) const { return value == value_; }
  bool Compare(const T& value) const override { return SameValue(value); }

  bool Set(const std::string& stringValue) override {
    const T old = value_;
    if (!SetValue(stringValue)) return false;
    StoreValueString(stringValue);
    if (SameValue(old)) return true;
    this->ValueHasChanged();
    return true;
  }

  void Clear() override {
    DeleteValueString();
    value_ = default_;
    OnValueReplaced();
  }

 protected:
  Variable(BaseTemplateExperimentManager& manager, std::string id, T defaultValue)
      : VariableBase(manager, std::move(id)), default_(defaultValue), value_(std::move(defaultValue)) {}

  // Parses the text into the value; false, with the value unchanged, when it does not parse.
  virtual bool SetValue(const std::string& stringValue) = 0;
  // The value was replaced without SetValue (the default came back).
  virtual void OnValueReplaced() {}

  // The stored text when it still parses, else the default; a stored text
  // that no longer parses is left where it is.
  void Load() {
    const std::string stored = StoredValueString();
    if (stored.empty() || !SetValue(stored)) {
      value_ = default_;
      OnValueReplaced();
    }
  }

  T default_;
  T value_;

 private:
  friend class BaseTemplateExperimentManager;
};

// Any text.
class StringVariable : public Variable<std::string> {
 public:
  std::string StringValue() const override { return value_; }

 protected:
  friend class BaseTemplateExperimentManager;
  StringVariable(BaseTemplateExperimentManager& manager, std::string id, std::string defaultValue)
      : Variable(manager, std::move(id), std::move(defaultValue)) {}
  bool SetValue(const std::string& stringValue) override;
};

// A text that is a pattern over whole texts: "?" is any one character, "*" any
// run of characters (also none), everything else itself, case-sensitive. An
// empty value is no pattern and matches nothing.
class WildcardVariable final : public StringVariable {
 public:
  bool HasPattern() const { return !value_.empty(); }
  bool Compare(const std::string& text) const override;
  static bool Matches(std::string_view pattern, std::string_view text);

 private:
  friend class BaseTemplateExperimentManager;
  WildcardVariable(BaseTemplateExperimentManager& manager, std::string id, std::string defaultValue)
      : StringVariable(manager, std::move(id), std::move(defaultValue)) {}
};

// A 32-bit integer: optional sign, surrounding white space.
class IntegerVariable final : public Variable<std::int32_t> {
 public:
  std::string StringValue() const override;

 private:
  friend class BaseTemplateExperimentManager;
  IntegerVariable(BaseTemplateExperimentManager& manager, std::string id, std::int32_t defaultValue)
      : Variable(manager, std::move(id), defaultValue) {}
  bool SetValue(const std::string& stringValue) override;
};

// A real number: sign, decimal point, exponent, surrounding white space; no
// group separators, and not NaN.
class DoubleVariable final : public Variable<double> {
 public:
  std::string StringValue() const override;

 private:
  friend class BaseTemplateExperimentManager;
  DoubleVariable(BaseTemplateExperimentManager& manager, std::string id, double defaultValue)
      : Variable(manager, std::move(id), defaultValue) {}
  bool SetValue(const std::string& stringValue) override;
};

// "true", "1", "yes", "on" or "false", "0", "no", "off" in any letter case,
// with nothing around them.
class BooleanVariable final : public Variable<bool> {
 public:
  std::string StringValue() const override { return value_ ? "True" : "False"; }
  // The rule above; false when the text is neither.
  static bool TryParse(std::string_view text, bool& result);

 private:
  friend class BaseTemplateExperimentManager;
  BooleanVariable(BaseTemplateExperimentManager& manager, std::string id, bool defaultValue)
      : Variable(manager, std::move(id), defaultValue) {}
  bool SetValue(const std::string& stringValue) override;
};

// Two floats, "x,y" or "(x, y)": every parenthesis is dropped, and the rest
// must split at "," into exactly two numbers.
class Vector2Variable final : public Variable<platform::Vector2> {
 public:
  std::string StringValue() const override;
  static bool TryParse(std::string_view text, platform::Vector2& result);

 private:
  friend class BaseTemplateExperimentManager;
  Vector2Variable(BaseTemplateExperimentManager& manager, std::string id, platform::Vector2 defaultValue)
      : Variable(manager, std::move(id), defaultValue) {}
  bool SetValue(const std::string& stringValue) override;
};

// A member of a reflected enumeration, by name or number as the enumeration
// reads them. Offered for games; the template has none.
template <platform::ReflectedEnum T>
class EnumerationVariable final : public Variable<T> {
 public:
  std::string StringValue() const override { return platform::EnumToString(this->value_); }

 private:
  friend class BaseTemplateExperimentManager;
  EnumerationVariable(BaseTemplateExperimentManager& manager, std::string id, T defaultValue)
      : Variable<T>(manager, std::move(id), defaultValue) {}
  bool SetValue(const std::string& stringValue) override {
    T parsed{};
    if (!platform::EnumTryParse(stringValue, parsed)) return false;
    this->value_ = parsed;
    return true;
  }
};

}  // namespace tv::tmpl
