#include "platform/render/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/render/camera.hpp"

namespace tv::platform::render {

void RegisterTypes(TypeRegistry& r) { r.Add<Camera>(); }

}  // namespace tv::platform::render
