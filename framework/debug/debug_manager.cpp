/*
 * Describes the manager and its menu attributes to the type system and gives the registration,
 * reset and quit calls empty bodies. No debug object is kept, so those calls work in any order.
 */
#include "framework/debug/debug_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(DebugManager, Manager, "Tarvolin")
TV_TYPE_END

TV_TYPE(DebugManager::OptionAttribute, void, "Tarvolin", TV_NESTED_IN(DebugManager))
  TV_FIELD(Name)
  TV_FIELD(Flags)
  TV_FIELD(ToggleName)
  TV_FIELD(DisplayFormat)
  TV_FIELD(Order)
TV_TYPE_END

TV_TYPE(DebugManager::RangeAttribute, void, "Tarvolin", TV_NESTED_IN(DebugManager))
  TV_FIELD(Minimum)
  TV_FIELD(Maximum)
TV_TYPE_END

TV_TYPE(DebugManager::EditFieldAttribute, void, "Tarvolin", TV_NESTED_IN(DebugManager))
  TV_FIELD(Title)
  TV_FIELD(MaximumCharacters)
TV_TYPE_END

// No debug menu exists to hold these.
void DebugManager::RegisterObject(const platform::Boxed& debugObject, const std::string& debugObjectName) {
  (void)debugObject;
  (void)debugObjectName;
}

// Needs no matching RegisterObject; the cast only marks the parameter as used.
void DebugManager::UnregisterObject(const platform::Boxed& debugObject) { (void)debugObject; }

void DebugManager::CompleteReset() {}

void DebugManager::Quit() {}

}  // namespace tv::framework
