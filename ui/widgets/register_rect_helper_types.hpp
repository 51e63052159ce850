// Registration of the rect-transform helper components with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterRectHelperTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
