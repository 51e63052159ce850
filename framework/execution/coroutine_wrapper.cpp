/*
 * Advances a stack of step routines of which only the top one runs. A yielded routine is pushed
 * and an ended one popped without leaving the loop, until a routine waits or the stack is empty.
 * If a step throws, its routine stays on the stack.
 */
#include "framework/execution/coroutine_wrapper.hpp"

#include <memory>
#include <utility>
#include <variant>

namespace tv::framework {

using platform::StepRoutine;
using platform::Yield;

CoroutineWrapper::CoroutineWrapper(StepRoutine enumerator) {
  currentEnumerators_.reserve(4);
  currentEnumerators_.push_back(std::move(enumerator));
}

bool CoroutineWrapper::IsEngineWait(const Yield& value) {
  return std::holds_alternative<platform::WaitSeconds>(value) ||
         std::holds_alternative<platform::WaitRealSeconds>(value) ||
         std::holds_alternative<platform::WaitEndOfFrame>(value) ||
         std::holds_alternative<platform::WaitFixedStep>(value) ||
         std::holds_alternative<platform::WaitUntil>(value) ||
         std::holds_alternative<std::shared_ptr<platform::AsyncOperation>>(value) ||
         std::holds_alternative<platform::RoutineHandle>(value);
}

std::optional<Yield> CoroutineWrapper::Advance() {
  // If A yields B and both then end without waiting, the stack goes [A], [A, B], [A], [] within
  // this one call.
  while (!currentEnumerators_.empty()) {
    if (!currentEnumerators_.back().Advance()) {
      currentEnumerators_.pop_back();
      continue;
    }
    Yield& produced = currentEnumerators_.back().Current();
    if (auto* nested = std::get_if<StepRoutine>(&produced)) {
      // Moved out first, because the assignment below destroys the routine held in produced.
      StepRoutine child = std::move(*nested);
      produced = platform::NextFrame{};
      currentEnumerators_.push_back(std::move(child));
      continue;
    }
    if (IsEngineWait(produced)) return std::move(produced);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tv::framework
