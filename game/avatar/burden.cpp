/*
 * Shows the burden's model and keeps a rope line drawn from the player's back to the winch's
 * attach point. LoadBurdenModel drops the old model and hands the template to PlaceModel, which
 * sets the attach point, gathers the renderer and particle systems and starts the search for the
 * back. That search ends a frame later; until then Tick works with the references it has.
 */
#include "game/avatar/burden.hpp"

#include <string>

#include "game/avatar/avatar_log.hpp"
#include "platform/av/particle_system.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh.hpp"

namespace tv::game {

using platform::Vector3;

TV_TYPE(tv::game::Burden, tv::platform::Behaviour, "Game")
  TV_FIELD(winchAttachPoint)
  TV_FIELD(winchRenderer)
TV_TYPE_END

namespace {

constexpr const char* kBackTag = "BackTransform";

}  // namespace

Vector3 Burden::WinchAttachPoint() const {
  // Without an attach point the answer is the world origin rather than a failure.
  if (platform::Transform* point = winchAttachPoint.get()) return point->position();
  return Vector3(0.f, 0.f, 0.f);
}

void Burden::LoadBurdenModel(const platform::SceneObject* burdenTemplate) {
  // Dropping comes before the null check, so a missing template throws with the old model already
  // gone.
  DropModel();
  if (!burdenTemplate) {
    throw ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection.", "index");
  }
  PlaceModel(*burdenTemplate);
}

void Burden::DropModel() {
  if (platform::SceneObject* old = currentBurden.get()) platform::Destroy(old);
  currentBurden.reset();
  burdenRenderer.reset();
}

void Burden::PlaceModel(const platform::SceneObject& burdenTemplate) {
  platform::SceneObject* model = platform::Instantiate(burdenTemplate, &transform(), false);
  // Must precede the attach point step, because the child's world position read there depends on
  // where the model sits.
  model->transform().set_localPosition(Vector3(0.f, 0.f, 0.f));
  currentBurden = model;
  // The template's first child marks where the rope attaches, so child order matters; a model
  // without children leaves the point where it was.
  if (platform::Transform* point = winchAttachPoint.get(); point && model->transform().childCount() > 0) {
    point->set_position(model->transform().GetChild(0)->position());
  }
  burdenRenderer = model->GetComponentInChildren<platform::MeshRenderer>(true);
  // The old model is destroyed only at the end of the frame, so its systems are
  // still found here; they read as none from then on.
  std::vector<platform::ParticleSystem*> found;
  sceneObject().GetComponentsInChildren(found, true);
  burdenEmissions.assign(found.begin(), found.end());
  StartBackLookUp();
}

void Burden::StartBackLookUp() {
  // On an inactive object no search starts, and a back found earlier is kept.
  if (!sceneObject().IsActiveInHierarchy()) return;
  StartRoutine(WaitToApply());
}

platform::StepRoutine Burden::WaitToApply() {
  co_yield platform::NextFrame{};
  if (platform::SceneObject* back = platform::SceneObject::FindByTag(kBackTag)) {
    playerBackTransform = &back->transform();
  }
}

void Burden::Tick() {
  platform::LineRenderer* rope = winchRenderer.get();
  // Points 0 and 1 are written below, so a line with fewer is skipped.
  if (!rope || rope->positionCount() < 2) return;
  // Without a known back the rope keeps its last back point.
  if (platform::Transform* back = playerBackTransform.get()) rope->SetPosition(0, back->position());
  if (platform::Transform* point = winchAttachPoint.get()) rope->SetPosition(1, point->position());
}

}  // namespace tv::game
