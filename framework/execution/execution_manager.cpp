/*
 * Shuts the execution queue down before the base manager's own shutdown runs.
 */
#include "framework/execution/execution_manager.hpp"

namespace tv::framework {

void ExecutionManager::OnShutdown() {
  executionQueue_.Shutdown();
  Manager::OnShutdown();
}

}  // namespace tv::framework
