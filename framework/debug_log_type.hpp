// The log-source marker lives with debug logging; this path stays for its users.
#pragma once

#include "framework/logging/debug_log_type.hpp"
