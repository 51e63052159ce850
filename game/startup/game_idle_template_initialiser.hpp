// The game's start-up initialiser: the template's idle initialiser under the
// name the game's start-up scene gives it. It adds no behaviour; it carries
// the game's experiment modes.
#pragma once

#include "template/startup/experiment_mode.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::game {

class GameIdleTemplateInitialiser final : public tmpl::IdleTemplateInitialiser {
  TV_REFLECTABLE(GameIdleTemplateInitialiser);

 public:
  using ExperimentMode = tmpl::ExperimentMode;

  GameIdleTemplateInitialiser() = default;
};

}  // namespace tv::game
