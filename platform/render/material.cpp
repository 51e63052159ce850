#include "platform/render/material.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Material, DataObject, "Platform")
TV_TYPE_END

}  // namespace tv::platform

namespace tv::platform {

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it == floats_.end()) {
    floats_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

}  // namespace tv::platform
