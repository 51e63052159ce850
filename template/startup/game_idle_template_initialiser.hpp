// The idle initialiser as the game names it in its start-up scene. It adds no
// behaviour; it carries the game's experiment modes.
#pragma once

#include "template/startup/experiment_mode.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::tmpl {

class GameIdleTemplateInitialiser final : public IdleTemplateInitialiser {
  TV_REFLECTABLE(GameIdleTemplateInitialiser);

 public:
  using ExperimentMode = tmpl::ExperimentMode;

  GameIdleTemplateInitialiser() = default;
};

}  // namespace tv::tmpl
