// The template's save store, which the template initialiser acquires and hands
// to every manager. Every operation is the framework save store's.
#pragma once

#include "framework/save/save_game_manager.hpp"

namespace tv::tmpl {

class TemplateSaveGameManager final : public framework::SaveGameManager {
  TV_REFLECTABLE(TemplateSaveGameManager);

 public:
  TemplateSaveGameManager() = default;
};

}  // namespace tv::tmpl
