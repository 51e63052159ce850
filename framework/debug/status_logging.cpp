/*
 * Reflects the status-logging interface and its in-memory implementation, which holds facts as
 * text ordered by key.
 */
#include "framework/debug/status_logging.hpp"

#include "framework/reflection/reflected_value.hpp"
#include "framework/reflection/type_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(IStatusLogging, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(DummyStatusLogging, void, "Tarvolin", TV_INTERFACES(IStatusLogging, IDebugLogType))
TV_TYPE_END

void DummyStatusLogging::SetKeyValue(const std::string& key, const platform::Boxed& value) {
  if (Deref(value).IsNull()) {
    // Erasing a key that was never set does nothing.
    valuesByKey_.erase(key);
    return;
  }
  // The text is made now, so later changes to the object do not show.
  valuesByKey_.insert_or_assign(key, TypeHelper::GetObjectText(value));
}

void DummyStatusLogging::Log(const std::string& message) { (void)message; }

void DummyStatusLogging::Dump() const {
  for (const auto& entry : valuesByKey_) (void)entry;
}

}  // namespace tv::framework
