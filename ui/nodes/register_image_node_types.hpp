// Registration of the image and media node kinds with the type registry.
#pragma once

namespace tv::platform {
class TypeRegistry;
}

namespace tv::ui {

void RegisterImageNodeTypes(platform::TypeRegistry& r);

}  // namespace tv::ui
