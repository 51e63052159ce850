#include "framework/register_types.hpp"

#include "framework/logging/debug_log_type.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/logging/debug_logging_configuration.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterTypes(platform::TypeRegistry& r) {
  r.Add<IDebugLogType>();
  r.Add<DebugLogging>();
  r.Add<DebugLoggingConfiguration>();
}

}  // namespace tv::framework
