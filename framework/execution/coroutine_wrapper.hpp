// A step routine flattened: nested routines run inline on a stack, and only
// the engine's wait instructions are handed out. For callers that advance a
// routine themselves; CoroutineExecutor runs the same steps on the host.
#pragma once

#include <optional>
#include <vector>

#include "framework/objects/disposable.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::framework {

class CoroutineWrapper : public IDisposable {
  TV_REFLECTABLE(CoroutineWrapper);

 public:
  explicit CoroutineWrapper(platform::StepRoutine enumerator);

  // Runs the routine to its next wait. Returns the engine wait instruction it
  // produced (seconds, end of frame, fixed step, another routine, an engine
  // operation, a condition), or nothing when it wants to wait one frame or
  // has ended. A nested routine starts at once, in the same advance; an ended
  // one hands back to the routine below it, also in the same advance. An
  // exception of a step goes on to the caller.
  std::optional<platform::Yield> Advance();

  bool isFinished() const { return currentEnumerators_.empty(); }
  bool isUpdating() const { return !currentEnumerators_.empty(); }
  void Dispose() override { currentEnumerators_.clear(); }

  // Whether a yielded value is one the engine waits for.
  static bool IsEngineWait(const platform::Yield& value);

 private:
  std::vector<platform::StepRoutine> currentEnumerators_;
};

}  // namespace tv::framework
