#include "framework/objects/engine_report.hpp"

#include "platform/core/logger.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

void ReportToEngine(std::exception_ptr error, const platform::Object* context) noexcept {
  try {
    if (auto* engine = platform::Engine::TryCurrent()) {
      engine->ReportException(error, context);
    } else {
      platform::Logger::Get().LogException(error, context);
    }
  } catch (...) {
    // A failing log handler must not take its caller down.
  }
}

}  // namespace tv::framework
