// The template's in-game-currency store. A game derives its own store manager
// from it, which the template initialiser acquires by the type name the
// start-up scene gives.
#pragma once

#include "framework/managers/manager.hpp"

namespace tv::tmpl {

class TemplateStoreManager : public framework::Manager {
  TV_REFLECTABLE(TemplateStoreManager);

 protected:
  TemplateStoreManager() = default;
};

}  // namespace tv::tmpl
