// Process-wide state that must start clean for every engine: singletons of the
// framework, mute tables, switches. Each registers a reset function once (from
// its function-local static initialiser); the engine's destructor calls them
// all so tests that run several engines in one process see fresh state.
#pragma once

#include <functional>

namespace tv::platform {

class StaticState {
 public:
  // Registrations are kept for the whole process: a function-local static runs
  // its initialiser only once, so a reset must be able to run many times.
  static void Register(std::function<void()> reset);
  // Runs every reset, newest registration first (like destructors).
  static void ResetAll();
  static std::size_t Count();
};

}  // namespace tv::platform
