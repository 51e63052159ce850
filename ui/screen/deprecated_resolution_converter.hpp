// Kept so that older scenes holding it still load; it does nothing.
#pragma once

#include "platform/engine/component.hpp"

namespace tv::ui {

class DeprecatedResolutionConverter : public platform::Behaviour {
  TV_REFLECTABLE(DeprecatedResolutionConverter);

 public:
  DeprecatedResolutionConverter() = default;
};

}  // namespace tv::ui
