// The earn effect: a marker that flies from a processed product's place on the
// screen to its home beside the currency counter in two seconds of UI time,
// then bounces the counter. The panel keeps a pool that only grows, to the
// largest number of effects in flight at once.
//
//   panel.TriggerEarnEffect(camera->WorldToScreenPoint(fan->position()));
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"

namespace tv::tmpl {

class IdleTemplateGameManager::MainMenuPanel::EarnEffect {
 public:
  static constexpr float Duration = 2.0f;

  EarnEffect(MainMenuPanel& panel, ui::UiDataStorageNodeTransform& transform);
  ~EarnEffect();
  EarnEffect(const EarnEffect&) = delete;
  EarnEffect& operator=(const EarnEffect&) = delete;

  MainMenuPanel* Panel;
  // The clone of the earn list's element.
  platform::Ref<ui::UiDataStorageNodeTransform> Transform;

  bool Active() const { return routine_.IsRunning(); }
  // Starts the flight from `position` (a screen point) on the UI manager.
  void Trigger(const platform::Vector3& position);
  // Ends a flight without bouncing the counter.
  void Stop();

 private:
  platform::StepRoutine Fly();
  platform::RoutineHandle routine_;
};

}  // namespace tv::tmpl
