// The first framework manager every initialiser acquires. It holds the
// authored logging configuration but never activates it: a configuration
// takes effect only when a caller activates it.
#pragma once

#include <memory>
#include <utility>

#include "framework/logging/debug_logging_configuration.hpp"
#include "framework/managers/manager.hpp"

namespace tv::framework {

class DebugLoggingConfigurationManager : public Manager {
  TV_REFLECTABLE(DebugLoggingConfigurationManager);

 public:
  DebugLoggingConfigurationManager() = default;

  // None unless set.
  const std::shared_ptr<DebugLoggingConfiguration>& configuration() const { return configuration_; }
  void set_configuration(std::shared_ptr<DebugLoggingConfiguration> configuration) {
    configuration_ = std::move(configuration);
  }

 private:
  std::shared_ptr<DebugLoggingConfiguration> configuration_;
};

}  // namespace tv::framework
