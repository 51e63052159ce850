// One saved game of the game-centre saved-games service, as that service
// describes it. Only a bridge to the service fills it in.
#pragma once

#include <string>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::online {

class SavedGameDataGameCenter {
  TV_REFLECTABLE(SavedGameDataGameCenter);

 public:
  std::string deviceName;  // the device that wrote the save
  std::string name;        // the save's name
  // When the save last changed, in the service's own unit.
  double modificationDate = 0;
};

}  // namespace tv::online
