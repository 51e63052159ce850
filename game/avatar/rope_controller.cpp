/*
 * Keeps the rope lines stretched between the legs and the burden. SetPositions stores the three
 * transforms, and Tick reads their current positions and writes the line ends, so the ropes follow
 * the movement. OnStart gives the lines the two points Tick requires.
 */
#include "game/avatar/rope_controller.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/line_renderer.hpp"

namespace tv::game {

TV_TYPE(tv::game::RopeController, tv::platform::Behaviour, "Game")
  TV_FIELD(lineRenderers)
TV_TYPE_END

void RopeController::OnStart() {
  for (const auto& line : lineRenderers) {
    if (platform::LineRenderer* l = line.get()) l->set_positionCount(2);
  }
}

void RopeController::Toggle(bool toggle) {
  for (const auto& line : lineRenderers) {
    if (platform::LineRenderer* l = line.get()) l->set_enabled(toggle);
  }
}

void RopeController::SetPositions(platform::Transform* leftLeg, platform::Transform* rightLeg,
                                  platform::Transform* attachPoint) {
  leftLegTransform = leftLeg;
  rightLegTransform = rightLeg;
  burdenAttachPoint = attachPoint;
}

void RopeController::Tick() {
  platform::Transform* left = leftLegTransform.get();
  platform::Transform* attach = burdenAttachPoint.get();
  // The left leg is needed for any rope to move, the right one is not.
  if (!left || !attach || attach->childCount() == 0) return;
  const platform::Vector3 end = attach->GetChild(0)->position();
  platform::Transform* right = rightLegTransform.get();
  for (std::size_t i = 0; i < lineRenderers.size(); ++i) {
    platform::LineRenderer* line = lineRenderers[i].get();
    if (!line || line->positionCount() < 2) continue;
    // The first line belongs to the left leg and later ones to the right. Without a right leg
    // those keep their start point and only their end moves.
    platform::Transform* leg = i == 0 ? left : right;
    if (leg) line->SetPosition(0, leg->position());
    line->SetPosition(1, end);
  }
}

}  // namespace tv::game
