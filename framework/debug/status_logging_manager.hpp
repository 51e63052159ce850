// The status-logging service: forwards every call to its handler, an in-memory
// DummyStatusLogging made at the first activation and kept across later ones.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/debug/status_logging.hpp"
#include "framework/managers/manager.hpp"

namespace tv::framework {

class StatusLoggingManager : public Manager, public IStatusLogging {
  TV_REFLECTABLE(StatusLoggingManager);

 public:
  StatusLoggingManager() = default;

  // None until the first activation.
  const std::shared_ptr<IStatusLogging>& handler() const { return handler_; }

  // Each a NullReferenceException before the first activation: there is no handler yet.
  void SetKeyValue(const std::string& key, const platform::Boxed& value) override;
  void Log(const std::string& message) override;
  void SetUserIdentifier(const std::optional<std::string>& userId) override;
  void SetUsername(const std::optional<std::string>& username) override;
  void SetUserEmailAddress(const std::optional<std::string>& emailAddress) override;

 protected:
  void OnActivate(bool firstActivation) override;

 private:
  IStatusLogging& Handler() const;

  std::shared_ptr<IStatusLogging> handler_;
};

}  // namespace tv::framework
