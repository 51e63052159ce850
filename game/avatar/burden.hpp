// The burden the avatar hauls: the world's model of the current Product level,
// its particle emissions, and the rope from the avatar's back to the winch.
#pragma once

#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/step_routine.hpp"

namespace tv::platform {
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace tv::platform

namespace tv::game {

struct WorldData;

class Burden : public platform::Behaviour {
  TV_REFLECTABLE(Burden);

 public:
  Burden() = default;

  // Authored.
  platform::Ref<platform::Transform> winchAttachPoint;
  // The rope: two points.
  platform::Ref<platform::LineRenderer> winchRenderer;

  // Run time.
  platform::Ref<platform::SceneObject> currentBurden;
  platform::Ref<platform::MeshRenderer> burdenRenderer;
  // Every particle system under the burden at the last load (destroyed ones read as none).
  std::vector<platform::Ref<platform::ParticleSystem>> burdenEmissions;
  platform::Ref<platform::Transform> playerBackTransform;

  // World position of the winch attach point (the origin without one).
  platform::Vector3 WinchAttachPoint() const;

  // ArgumentOutOfRangeException naming the world and the level when the world
  // has no burden for it; the old model is already gone then.
  void LoadBurden(int level, const WorldData& worldData);
  // The load itself, from the burden template (none: out of range, as above).
  void LoadBurdenModel(const platform::SceneObject* burdenTemplate);
  // Looks up the avatar's back one frame later (a new skin brings a new back).
  void StartBackLookUp();

 protected:
  void Tick() override;

 private:
  void DropModel();
  void PlaceModel(const platform::SceneObject& burdenTemplate);
  platform::StepRoutine WaitToApply();
};

}  // namespace tv::game
