// Marks a scene for the build's scene list; nothing happens at run time.
#pragma once

#include "framework/objects/framework_behaviour.hpp"

namespace tv::ui {

class AddSceneToBuild : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(AddSceneToBuild);

 public:
  AddSceneToBuild() = default;
};

}  // namespace tv::ui
