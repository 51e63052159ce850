// A scene marker for the editor's navigation baking: whether the object is
// active by default and while the navigation is baked. Nothing reads it while
// the game runs.
#pragma once

#include "framework/objects/framework_behaviour.hpp"

namespace tv::tmpl::navigation {

class NavigationObject : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(NavigationObject);

 public:
  NavigationObject() = default;

  bool IsObjectActiveByDefault = false;
  bool IsObjectActiveDuringNavBake = false;
};

}  // namespace tv::tmpl::navigation
