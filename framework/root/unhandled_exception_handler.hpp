// Listens to the process's unhandled-exception event (the C++ terminate
// handler) while it lives. It takes no action of its own: the handler that was
// installed before it still runs.
#pragma once

#include <string_view>

#include "framework/objects/disposable.hpp"

namespace tv::framework {

class UnhandledExceptionHandler : public IDisposable {
  TV_REFLECTABLE(UnhandledExceptionHandler);

 public:
  static constexpr std::string_view logCategory = "Unhandled Exception Handler";

  UnhandledExceptionHandler();
  ~UnhandledExceptionHandler() override;
  UnhandledExceptionHandler(const UnhandledExceptionHandler&) = delete;
  UnhandledExceptionHandler& operator=(const UnhandledExceptionHandler&) = delete;

  void Dispose() override;
  bool IsSubscribed() const { return subscribed_; }

 private:
  bool subscribed_ = false;
};

}  // namespace tv::framework
