/*
 * Registers a behaviour type for reflection, with no fields and no logic.
 */
#include "ui/screen/deprecated_resolution_converter.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(DeprecatedResolutionConverter, platform::Behaviour, "Tarvolin.UI")
TV_TYPE_END

}  // namespace tv::ui
