// Status logging: key-value facts, breadcrumbs and the user's identity for a crash or
// breadcrumb reporter. DummyStatusLogging keeps the facts in memory and sends nothing.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "framework/logging/debug_log_type.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class IStatusLogging {
  TV_REFLECTABLE(IStatusLogging);

 public:
  virtual ~IStatusLogging() = default;

  // A null value withdraws the key.
  virtual void SetKeyValue(const std::string& key, const platform::Boxed& value) = 0;
  virtual void Log(const std::string& message) = 0;
  virtual void SetUserIdentifier(const std::optional<std::string>& userId) = 0;
  virtual void SetUsername(const std::optional<std::string>& username) = 0;
  virtual void SetUserEmailAddress(const std::optional<std::string>& emailAddress) = 0;

 protected:
  IStatusLogging() = default;
  IStatusLogging(const IStatusLogging&) = default;
  IStatusLogging& operator=(const IStatusLogging&) = default;
};

class DummyStatusLogging final : public IStatusLogging, public IDebugLogType {
  TV_REFLECTABLE(DummyStatusLogging);

 public:
  DummyStatusLogging() = default;

  // The value's text form (a text itself, a number or flag as the class library prints
  // it, an enumeration member's name, else the object's own text), replacing an earlier one.
  void SetKeyValue(const std::string& key, const platform::Boxed& value) override;
  // Breadcrumbs go nowhere.
  void Log(const std::string& message) override;
  void SetUserIdentifier(const std::optional<std::string>& userId) override { userIdentifier = userId; }
  void SetUsername(const std::optional<std::string>& name) override { username = name; }
  void SetUserEmailAddress(const std::optional<std::string>& emailAddress) override { userEmailAddress = emailAddress; }

  // Walks every entry and emits nothing: there is no reporter to hand them to.
  void Dump() const;

  const std::map<std::string, std::string>& valuesByKey() const { return valuesByKey_; }

  std::optional<std::string> userIdentifier;
  std::optional<std::string> username;
  std::optional<std::string> userEmailAddress;

 private:
  std::map<std::string, std::string> valuesByKey_;
};

}  // namespace tv::framework
