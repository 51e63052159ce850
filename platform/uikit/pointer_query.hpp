// Whether a pointer is over an interface object, as the UI toolkit's event
// system answers it. Until a toolkit installs an answer the engine has no
// event system, and no pointer is over the interface.
#pragma once

#include <memory>

#include "platform/engine/engine.hpp"

namespace tv::platform {

class IPointerOverInterface {
 public:
  virtual ~IPointerOverInterface() = default;
  // False: the engine has no event system.
  virtual bool HasEventSystem() const { return false; }
  // The mouse pointer is -1; touches use their finger ids.
  virtual bool IsPointerOverObject(int pointerId) const {
    (void)pointerId;
    return false;
  }
};

// The engine's one query, replaceable by the toolkit (and by tests).
class PointerOverInterface final : public EngineService {
 public:
  static PointerOverInterface& Of(Engine& engine);

  // None puts the default (no event system) back.
  void Install(std::shared_ptr<IPointerOverInterface> query);
  const IPointerOverInterface& Query() const { return *query_; }

  // Without an engine or an event system: false.
  static bool IsPointerOverObject(int pointerId);

  PointerOverInterface();

 private:
  std::shared_ptr<IPointerOverInterface> query_;
};

}  // namespace tv::platform
