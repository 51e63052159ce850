/*
 * Registers the station number and its burden list with reflection, as a struct.
 */
#include "game/avatar/burdens_for_zone.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::game {

TV_TYPE(tv::game::BurdensForZone, void, "Game", TV_STRUCT)
  TV_FIELD(zone)
  TV_FIELD(burdens)
TV_TYPE_END

}  // namespace tv::game
