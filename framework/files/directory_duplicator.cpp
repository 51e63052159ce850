/*
 * Lists duplicateSelf as the one reflected field of this component.
 */
#include "framework/files/directory_duplicator.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(DirectoryDuplicator, platform::Behaviour, "Tarvolin")
  TV_FIELD(duplicateSelf)
TV_TYPE_END

}  // namespace tv::framework
