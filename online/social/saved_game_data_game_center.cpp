/*
 * Describes the saved-game record's three fields to the reflection system under their member
 * names.
 */
#include "online/social/saved_game_data_game_center.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(SavedGameDataGameCenter, void, "Tarvolin")
  TV_FIELD(deviceName)
  TV_FIELD(name)
  TV_FIELD(modificationDate)
TV_TYPE_END

}  // namespace tv::online
