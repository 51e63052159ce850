// The ropes of the workout scene's pull-up station: each line from a leg of the
// exercising character to the burden's attach point.
#pragma once

#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class LineRenderer;
class Transform;
}  // namespace tv::platform

namespace tv::game {

class RopeController : public platform::Behaviour {
  TV_REFLECTABLE(RopeController);

 public:
  RopeController() = default;

  // Authored.
  std::vector<platform::Ref<platform::LineRenderer>> lineRenderers;
  // Run time.
  platform::Ref<platform::Transform> leftLegTransform;
  platform::Ref<platform::Transform> rightLegTransform;
  platform::Ref<platform::Transform> burdenAttachPoint;

  // Enables or disables every rope line.
  void Toggle(bool toggle);
  // The character's legs and the burden's attach point (the lines end at its first child).
  void SetPositions(platform::Transform* leftLeg, platform::Transform* rightLeg, platform::Transform* attachPoint);

 protected:
  void OnStart() override;
  void Tick() override;
};

}  // namespace tv::game
