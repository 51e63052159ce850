// The state of a static helper that must start afresh with every engine (a
// switch, a cached device service or asset): one T per type, put back to T()
// by the engine's static-state reset when an engine goes.
#pragma once

#include "platform/engine/static_state.hpp"

namespace tv::framework {

template <class T>
T& PerEngineState() {
  static T state;
  static const bool registered = (platform::StaticState::Register([] { state = T(); }), true);
  (void)registered;
  return state;
}

}  // namespace tv::framework
