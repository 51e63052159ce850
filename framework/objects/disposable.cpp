/*
 * Registers the disposal interface with reflection, with no members listed.
 */
#include "framework/objects/disposable.hpp"

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

TV_TYPE(IDisposable, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

}  // namespace tv::framework
