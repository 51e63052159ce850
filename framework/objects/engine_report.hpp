// Hands an exception that cannot go further (from a destructor, say) to the
// engine's exception report, or to the logger when no engine runs.
#pragma once

#include <exception>

namespace tv::platform {
class Object;
}

namespace tv::framework {

void ReportToEngine(std::exception_ptr error, const platform::Object* context) noexcept;

}  // namespace tv::framework
