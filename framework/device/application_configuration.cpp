/*
 * Lists the configuration's fields for reflection and leaves its debug text to TypeHelper.
 */
#include "framework/device/application_configuration.hpp"

#include "framework/reflection/type_helper.hpp"

namespace tv::framework {

// A new member needs its own TV_FIELD line to be listed here.
TV_TYPE(ApplicationConfiguration, FrameworkDataObject, "Tarvolin")
  TV_FIELD(CurrentPlatform)
  TV_FIELD(CurrentPlatformIndex)
  TV_FIELD(CurrentPlatformName)
  TV_FIELD(branch)
  TV_FIELD(commitHash)
TV_TYPE_END

std::string ApplicationConfiguration::ToString() const { return TypeHelper::GetDebugString(*this); }

}  // namespace tv::framework
