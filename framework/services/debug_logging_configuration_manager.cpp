/*
 * Registers the logging configuration manager with reflection as a plain Manager type.
 */
#include "framework/services/debug_logging_configuration_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(DebugLoggingConfigurationManager, Manager, "Tarvolin")
TV_TYPE_END

}  // namespace tv::framework
