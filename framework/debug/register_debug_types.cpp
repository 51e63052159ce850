/*
 * Adds the debug manager with its flags and attributes, then the status-logging types, to the
 * given registry.
 */
#include "framework/debug/register_debug_types.hpp"

#include "framework/debug/debug_manager.hpp"
#include "framework/debug/status_logging.hpp"
#include "framework/debug/status_logging_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterDebugTypes(platform::TypeRegistry& r) {
  // The reference is kept because AddEnum needs it to place OptionFlag under its enclosing class.
  const platform::TypeInfo& debugManager = r.Add<DebugManager>();
  r.AddEnum<DebugManager::OptionFlag>(debugManager);
  r.Add<DebugManager::OptionAttribute>();
  r.Add<DebugManager::RangeAttribute>();
  r.Add<DebugManager::EditFieldAttribute>();
  r.Add<IStatusLogging>();
  r.Add<DummyStatusLogging>();
  r.Add<StatusLoggingManager>();
}

}  // namespace tv::framework
