// Registration of the container and template spawning node kinds and of the
// selector, cell and locator populator bases with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterContainerTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
