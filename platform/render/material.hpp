// A material: how a graphic is shaded. A resource with identity only for now: UI data values refer to it by path;
// its content comes with the code that draws it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Material : public DataObject {
  TV_REFLECTABLE(Material);

 public:
  Material() = default;

  // Float properties by name; an unknown name reads as 0.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  bool HasFloat(std::string_view name) const;

 private:
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace tv::platform
