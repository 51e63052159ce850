// The game's initialiser lives with the game (game/startup); the template
// names it only in its start-up scene, and its suites register a stand-in
// under that name. Kept for files that still include this path: it brings
// the idle initialiser, which is all such a file can use.
#pragma once

#include "template/startup/idle_template_initialiser.hpp"
