/*
 * Registers the execution manager with its per-frame Tick callback and closes its queue before the
 * base shutdown.
 */
#include "framework/services/execution_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(ExecutionManager, Manager, "Tarvolin", TV_CALLBACKS(Tick))
TV_TYPE_END

void ExecutionManager::OnShutdown() {
  executionQueue_.Shutdown();
  Manager::OnShutdown();
}

}  // namespace tv::framework
