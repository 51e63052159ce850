/*
 * Defines the throwing helpers that the machine templates call for use after disposal and for
 * reading an empty queue, and the reflection entries of the two void specialisations, which are
 * named without their template argument.
 */
#include "framework/state/state_machine.hpp"

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace state_detail {

void ThrowDisposed() { throw ObjectDisposedException("Cannot access a disposed object."); }

void ThrowNoPendingState() {
  throw ArgumentOutOfRangeException(
      "Index was out of range. Must be non-negative and less than the size of the collection.", "index");
}

}  // namespace state_detail

TV_TYPE(IStateMachine<void>, void, "Tarvolin", TV_INTERFACE, TV_NAME("IStateMachine"), TV_INTERFACES(IDisposable))
TV_TYPE_END

TV_TYPE(BaseStateMachine<void>, void, "Tarvolin", TV_ABSTRACT, TV_NAME("BaseStateMachine"),
        TV_INTERFACES(IStateMachine<void>))
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

}  // namespace tv::framework
