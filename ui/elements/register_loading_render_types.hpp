// Registration of the loading screen (its manager, panel data and
// notifications) and of the UI render textures with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterLoadingAndRenderTextureTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
