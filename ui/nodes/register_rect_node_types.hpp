// Registration of the transform, screen, canvas, layout and input node kinds
// with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterRectNodeTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
