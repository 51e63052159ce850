// Registration of the scroll views, their locators and selector, and the
// scroll and layout nodes with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterScrollTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
