/*
 * Enters the state interfaces, the base classes and the machine templates into the reflection
 * registry. Closed types go in through Add, open templates as generic definitions whose names end
 * in their number of type parameters. Where an entry names a base, that base has been added
 * earlier in the function.
 */
#include "framework/state/register_state_types.hpp"

#include "framework/state/class_state_machine.hpp"
#include "framework/state/enum_state_machine.hpp"
#include "framework/state/notification_state.hpp"
#include "framework/state/state.hpp"
#include "framework/state/state_machine.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterStateTypes(platform::TypeRegistry& r) {
  r.Add<IState>();
  r.Add<BaseState>();
  r.Add<BaseNotificationState>();
  r.AddGenericDefinition<BaseNotificationStateWithProxy>("BaseNotificationStateWithProxy`1", "Tarvolin")
      .Base(platform::TypeOf<BaseNotificationState>())
      .Abstract();
  r.Add<IStateMachine<>>();
  r.AddGenericDefinition<IStateMachine>("IStateMachine`1", "Tarvolin")
      .Kind(platform::TypeKind::Interface)
      .Abstract();
  r.Add<BaseStateMachine<>>();
  // An open template has no C++ type to hand to TypeOf, so its entry is kept here for GenericBase
  // below. The reference is read after another Add and relies on entries staying in place as the
  // registry grows.
  const platform::TypeInfo& typedMachine = r.AddGenericDefinition<BaseStateMachine>("BaseStateMachine`1", "Tarvolin")
                                               .Base(platform::TypeOf<BaseStateMachine<>>())
                                               .Abstract()
                                               .type();
  r.Add<ClassStateMachine>();
  r.AddGenericDefinition<EnumStateMachine>("EnumStateMachine`1", "Tarvolin").GenericBase(typedMachine);
}

}  // namespace tv::framework
