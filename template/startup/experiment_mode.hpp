// The experiment modes the game supplies and the template's experiment records
// and debug switch are typed with; the game's initialiser carries them as
// GameIdleTemplateInitialiser::ExperimentMode.
#pragma once

#include "platform/core/reflect/enum_info.hpp"

namespace tv::tmpl {

enum class ExperimentMode { ZonesHigherCost = 0, ZonesHigherCostWithBankFix = 1 };
TV_ENUM(ExperimentMode, ZonesHigherCost, ZonesHigherCostWithBankFix)

}  // namespace tv::tmpl
