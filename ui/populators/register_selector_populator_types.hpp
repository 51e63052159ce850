#pragma once

#include "platform/core/reflect/fwd.hpp"

namespace tv::ui::populators {

// The selector populators (alpha, animation, animator, bool animator, enable,
// image, image colour, template, scroll view, slide, particles) with their
// state records, and the selector animator.
void RegisterSelectorPopulatorTypes(platform::TypeRegistry& r);

}  // namespace tv::ui::populators
