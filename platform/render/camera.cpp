#include "platform/render/camera.hpp"

#include <cmath>
#include <vector>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Camera, tv::platform::Behaviour, "Engine")
  // Authored under the engine's own key names.
  tv_b_.template Field<&Camera::fieldOfView_>("field of view", TV_PRIVATE);
  tv_b_.template Field<&Camera::nearClipPlane_>("near clip plane", TV_PRIVATE);
  tv_b_.template Field<&Camera::farClipPlane_>("far clip plane", TV_PRIVATE);
  tv_b_.template Field<&Camera::orthographic_>("orthographic", TV_PRIVATE);
  tv_b_.template Field<&Camera::orthographicSize_>("orthographic size", TV_PRIVATE);
TV_TYPE_END

int Camera::pixelWidth() const {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Device().Screen().Width() : 0;
}

int Camera::pixelHeight() const {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Device().Screen().Height() : 0;
}

float Camera::aspect() const {
  const int w = pixelWidth();
  const int h = pixelHeight();
  return w > 0 && h > 0 ? float(w) / float(h) : 1.f;
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
  const int w = pixelWidth();
  const int h = pixelHeight();
  // Normalised device coordinates, -1..1 across the screen.
  const float nx = w > 0 ? 2.f * position.x / float(w) - 1.f : 0.f;
  const float ny = h > 0 ? 2.f * position.y / float(h) - 1.f : 0.f;
  const Transform& eye = transform();
  // The eye's pose without its scale, as a view is never scaled.
  const Vector3 origin = eye.position();
  const Quaternion rotation = eye.rotation();
  if (orthographic_) {
    const Vector3 offset(nx * orthographicSize_ * aspect(), ny * orthographicSize_, nearClipPlane_);
    return Ray(origin + rotation * offset, rotation * Vector3::forward);
  }
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const Vector3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);
  const Vector3 direction = rotation * local;
  return Ray(origin + direction * nearClipPlane_, direction);
}

Camera* Camera::main() {
  // Kept across calls: asking every frame allocates nothing once warm.
  static std::vector<SceneObject*> tagged;
  SceneObject::FindAllByTag("MainCamera", tagged);
  Camera* found = nullptr;
  for (SceneObject* object : tagged) {
    Camera* camera = object->GetComponent<Camera>();
    if (camera && camera->enabled()) {
      found = camera;
      break;
    }
  }
  tagged.clear();
  return found;
}

}  // namespace tv::platform
