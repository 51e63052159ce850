// The log-source marker lives with the debug logging.
#pragma once

#include "framework/logging/debug_log_type.hpp"
