// The start-up scene's initialiser while the program is only its framework:
// it acquires the framework managers that exist so far, dependencies first.
#pragma once

#include "framework/managers/initialiser.hpp"

namespace tv::framework {

class FrameworkStartupInitialiser : public Initialiser {
  TV_REFLECTABLE(FrameworkStartupInitialiser);

 public:
  FrameworkStartupInitialiser() = default;

 protected:
  void OnInitialise() override;
  // Logs the failed step before the error goes on to the engine.
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;
};

}  // namespace tv::framework
