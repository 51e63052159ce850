/*
 * Converts between world space, the viewport and screen pixels, and records on request what a
 * render would see. The projection methods read the pose, lens and output size afresh on each
 * call, so a moved camera or a new target texture counts at once. The screen conversions wrap the
 * viewport ones and differ from them only by the pixel size, while ScreenPointToRay starts from
 * the pixel itself. Render fills one reusable record and hands it to the target texture, if there
 * is one.
 */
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
  // These strings are the keys that authored data uses, so changing one breaks the link to
  // existing scenes even though the member keeps its name.
  tv_b_.template Field<&Camera::nearClipPlane_>("near clip plane", TV_PRIVATE);
  tv_b_.template Field<&Camera::farClipPlane_>("far clip plane", TV_PRIVATE);
  tv_b_.template Field<&Camera::orthographic_>("orthographic", TV_PRIVATE);
  tv_b_.template Field<&Camera::orthographicSize_>("orthographic size", TV_PRIVATE);
  tv_b_.template Field<&Camera::allowHDR_>("allow HDR", TV_PRIVATE);
  tv_b_.template Field<&Camera::allowMSAA_>("allow MSAA", TV_PRIVATE);
  tv_b_.template Field<&Camera::useOcclusionCulling_>("occlusion culling", TV_PRIVATE);
  tv_b_.template Field<&Camera::rect_>("viewport rect", TV_PRIVATE);
  tv_b_.template Field<&Camera::clearFlags_>("clear flags", TV_PRIVATE);
  tv_b_.template Field<&Camera::backgroundColor_>("background color", TV_PRIVATE);
  tv_b_.template Field<&Camera::cullingMask_>("culling mask", TV_PRIVATE);
TV_TYPE_END

int Camera::pixelWidth() const {
  if (const RenderTexture* texture = targetTexture_.get()) return texture->width();
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Device().Screen().Width() : 0;
}

int Camera::pixelHeight() const {
  if (const RenderTexture* texture = targetTexture_.get()) return texture->height();
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Device().Screen().Height() : 0;
}

bool Camera::Sees(int layer) const {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers are
  // turned away first.
  if (layer < 0 || layer > 31) return false;
  // Shifted as unsigned, so a mask with the top bit set, such as -1, brings in zeros rather than
  // copies of its sign.
  return (static_cast<std::uint32_t>(cullingMask_) >> layer) & 1u;
}

void Camera::Render() {
  Engine* engine = Engine::TryCurrent();
  lastRender_.frame = engine ? engine->Times().frameCount : 0;
  lastRender_.camera = Ref<Camera>(this);
  lastRender_.target = Ref<RenderTexture>(targetTexture_.get());
  lastRender_.clearFlags = clearFlags_;
  lastRender_.backgroundColor = backgroundColor_;
  lastRender_.cullingMask = cullingMask_;
  // Kept across renders: a warm render of the same scene allocates nothing here.
  lastRender_.visibleObjects.clear();
  SceneObject::ForEachObject([this](SceneObject& object) {
    // There is no test against the view's volume: an object behind the camera is recorded too if
    // it is active and on a seen layer.
    if (object.IsActiveInHierarchy() && Sees(object.layer())) lastRender_.visibleObjects.emplace_back(&object);
  });
  ++renderCount_;
  if (RenderTexture* texture = targetTexture_.get()) {
    if (clearFlags_ == CameraClearFlags::Skybox || clearFlags_ == CameraClearFlags::SolidColor)
      texture->Fill(Color32(backgroundColor_));
    // Comes last, when the record is complete and the pixels are cleared.
    texture->Record(lastRender_);
  }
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
  // On a screen 200 pixels high, y = 150 gives 2 * 150 / 200 - 1 = 0.5. An empty screen gives 0,
  // the middle of the view.
  const float ny = h > 0 ? 2.f * position.y / float(h) - 1.f : 0.f;
  const Transform& eye = transform();
  // The eye's pose without its scale, as a view is never scaled.
  const Vector3 origin = eye.position();
  const Quaternion rotation = eye.rotation();
  if (orthographic_) {
    // Orthographic rays are parallel: the screen point shifts the origin and leaves the direction
    // alone.
    const Vector3 offset(nx * orthographicSize_ * aspect(), ny * orthographicSize_, nearClipPlane_);
    return Ray(origin + rotation * offset, rotation * Vector3::forward);
  }
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const Vector3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);
  const Vector3 direction = rotation * local;
  // The local direction has z = 1, so multiplying by the near distance reaches exactly that depth
  // for off-centre points too. Normalising it first would start those rays short of the near
  // plane.
  return Ray(origin + direction * nearClipPlane_, direction);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& eye = transform();
  // Undoes the rotation and position but not the scale, in step with ScreenPointToRay.
  const Vector3 local = Quaternion::Inverse(eye.rotation()) * (world - eye.position());
  // Half the view's extent at the point's depth (one depth for orthographic views).
  float halfHeight = orthographicSize_;
  // With a 60 degree field of view and depth 10 this is 10 * tan 30 = 5.77. Behind the camera it
  // is negative and mirrors x and y, so callers must check z.
  if (!orthographic_) halfHeight = local.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * aspect();
  // A zero extent, as at the eye's own depth in perspective, gives the middle instead of a
  // division by zero.
  return Vector3(halfWidth != 0 ? 0.5f + 0.5f * local.x / halfWidth : 0.5f,
                 halfHeight != 0 ? 0.5f + 0.5f * local.y / halfHeight : 0.5f, local.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float halfHeight = orthographicSize_;
  if (!orthographic_) halfHeight = viewport.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * aspect();
  // The inverse of WorldToViewportPoint: 0.75 across becomes 0.5 of the half width. At depth 0 in
  // perspective each point falls on the eye.
  const Vector3 local((2 * viewport.x - 1) * halfWidth, (2 * viewport.y - 1) * halfHeight, viewport.z);
  const Transform& eye = transform();
  return eye.position() + eye.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return Vector3(v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const int w = pixelWidth();
  const int h = pixelHeight();
  // z passes through unchanged, as depth means the same in both spaces.
  return ViewportToWorldPoint(
      Vector3(w > 0 ? screen.x / float(w) : 0.5f, h > 0 ? screen.y / float(h) : 0.5f, screen.z));
}

Camera* Camera::main() {
  // Kept across calls: asking every frame allocates nothing once warm.
  static std::vector<SceneObject*> tagged;
  SceneObject::FindAllByTag("MainCamera", tagged);
  Camera* found = nullptr;
  for (SceneObject* object : tagged) {
    Camera* camera = object->GetComponent<Camera>();
    // A disabled camera does not end the search; the next tagged object is tried.
    if (camera && camera->enabled()) {
      found = camera;
      break;
    }
  }
  // Drops the pointers, which could outlive their objects before the next call, but keeps the
  // capacity.
  tagged.clear();
  return found;
}

}  // namespace tv::platform
