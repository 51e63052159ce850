// The framework root: the one component on the object "Tarvolin", which is
// kept across scene loads and carries the manager root and the frame-loop host
// as children.
#pragma once

#include <memory>

#include "framework/objects/framework_behaviour.hpp"
#include "framework/root/unhandled_exception_handler.hpp"

namespace tv::framework {

class TarvolinRoot : public FrameworkBehaviour {
  TV_REFLECTABLE(TarvolinRoot);

 public:
  TarvolinRoot() = default;
  ~TarvolinRoot() override;

  // The live root, or null.
  static TarvolinRoot* Instance();

  // A second root fails here with InvalidOperationException; the first stays.
  void OnCreate() override;
  void OnDestroy() override;

  const UnhandledExceptionHandler* exceptionHandler() const { return exceptionHandler_.get(); }

 private:
  std::unique_ptr<UnhandledExceptionHandler> exceptionHandler_;
};

}  // namespace tv::framework
