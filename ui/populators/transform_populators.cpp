/*
 * Carries positions, rotations, rectangles and insets between data nodes and the transforms of the
 * objects these populators sit on. Before set-up, Register just stores the node; Setup then
 * refuses to go on when the node or the needed element is missing. Where a populator drives its
 * object from a node's value, Initialise wraps that value in a value object with a default taken
 * at that moment, and Refresh reads the value object and writes the transform. A node swapped in
 * after set-up gets new value objects, so whatever still refers to the old ones has to be released
 * first. Some populators run the other way and hand the element's rectangle, pose or rect to the
 * node.
 */
#include "ui/populators/transform_populators.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::ui::populators {

// Abstract because the rectangle accessors and HasElement are left to the derived types. The value
// objects screenPosition and rotation are not listed as fields: Initialise builds them from the
// node.
TV_TYPE(UiBaseTransformPopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(transformData)
  TV_FIELD(id)
  TV_FIELD(ignoreMovement)
  TV_FIELD(ignoreRotation)
  TV_FIELD(scaleCurve)
  TV_FIELD(lateRefresh)
TV_TYPE_END

TV_TYPE(UiTransformPopulator, UiBaseTransformPopulator, "Tarvolin.UI")
  TV_FIELD(canvas)
  TV_FIELD(moveRectangle)
  TV_FIELD(forceUpdateCanvases)
TV_TYPE_END

TV_TYPE(Ui3dTransformPopulator, UiBaseTransformPopulator, "Tarvolin.UI")
  TV_FIELD(ui3dCamera)
TV_TYPE_END

TV_TYPE(UiScreenPositionPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(screenPositionData)
TV_TYPE_END

TV_TYPE(UiScreenPositionAndRotationPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(screenPositionAndRotationData)
TV_TYPE_END

TV_TYPE(UiScreenRectanglePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(screenRectangleData)
  TV_FIELD(canvas)
TV_TYPE_END

TV_TYPE(UiRectTransformPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(rectTransformData)
  TV_FIELD(id)
TV_TYPE_END

TV_TYPE(UiRectTransformFollowerPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(followerData)
  TV_FIELD(follower)
TV_TYPE_END

TV_TYPE(UiTransformInsetPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(transformInsetData)
TV_TYPE_END

namespace {

using platform::Vector3;

// Exact at both ends: weight 1 lands on `to` itself, 0 stays on `from`.
float Blend(float from, float to, float weight) { return (1 - weight) * from + weight * to; }
// Each axis blends on its own: from (0, 100, 0) to (200, 300, 0) at weight 0.25 gives (50, 150,
// 0).
Vector3 Blend(const Vector3& from, const Vector3& to, float weight) {
  return Vector3(Blend(from.x, to.x, weight), Blend(from.y, to.y, weight), Blend(from.z, to.z, weight));
}

// The weight as a blend factor; one that is no number leaves the element where it was authored.
float ClampWeight(float weight) {
  // Has to be tested first: NaN fails both comparisons below and would come out as the weight
  // itself, spoiling every blended coordinate.
  if (std::isnan(weight)) return 0;
  return weight < 0 ? 0.0f : (weight > 1 ? 1.0f : weight);
}

float ViewAngle(const platform::Transform& transform) { return transform.eulerAngles().z; }
// Reads all three angles and writes them back with a new z, so a tilt about x or y survives.
void SetViewAngle(platform::Transform& transform, float degrees) {
  const Vector3 angles = transform.eulerAngles();
  transform.set_eulerAngles(Vector3(angles.x, angles.y, degrees));
}

// Does nothing when there is no current registry.
void ForceUpdateCanvases() {
  if (platform::CanvasUpdateRegistry* registry = platform::CanvasUpdateRegistry::Current()) registry->PerformUpdate();
}

}  // namespace

// ---- shared transform step ---------------------------------------------------------------

UiBaseTransformPopulator::~UiBaseTransformPopulator() = default;

// The swap after set-up runs in a fixed order: the instance leaves the old node while
// transformData still points at it, then the new node is stored, then the values are rebuilt over
// it.
void UiBaseTransformPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeTransform> next = BindNode<UiDataStorageNodeTransform>(node);
  if (!WasSetup()) {
    transformData = std::move(next);
    return;
  }
  // Binding the same node again keeps its published instance, so an identifier that game code is
  // reading does not vanish in between.
  if (UiDataStorageNodeTransform* old = transformData.get(); old != nullptr && old != next.get()) {
    old->UnregisterInstance(id);
  }
  transformData = std::move(next);
  if (transformData && HasElement()) {
    Initialise();
  } else {
    // With no node or no element the shared transform step has nothing to blend; a null
    // screenPosition also makes OnAnimate return early.
    screenPosition.reset();
    rotation.reset();
  }
}

bool UiBaseTransformPopulator::Setup() {
  if (!transformData || !HasElement()) return false;
  Initialise();
  return true;
}

// Expects a bound node, which both callers check. The defaults come from virtual calls, so a
// derived type supplies its own idea of the current pose; that pose becomes the weight 0 end of
// the blend.
void UiBaseTransformPopulator::Initialise() {
  UiDataStorageNodeTransform& node = *transformData;
  screenPosition = std::make_unique<Vector3Value>(node.screenPosition, DefaultScreenPosition());
  rotation = std::make_unique<FloatValue>(node.rotation, DefaultRotation());
}

platform::Vector3 UiBaseTransformPopulator::DefaultScreenPosition() { return CurrentScreenPosition(); }
float UiBaseTransformPopulator::DefaultRotation() { return CurrentRotation(); }

platform::Vector3 UiBaseTransformPopulator::CurrentScreenPosition() const { return transform().position(); }
void UiBaseTransformPopulator::CurrentScreenPosition(platform::Vector3 value) { transform().set_position(value); }
float UiBaseTransformPopulator::CurrentRotation() const { return ViewAngle(transform()); }
void UiBaseTransformPopulator::CurrentRotation(float value) { SetViewAngle(transform(), value); }

// Not clamped here, so an override may return any number; RefreshTransform limits it to 0..1.
float UiBaseTransformPopulator::Weight() const {
  const UiDataStorageNodeTransform* node = transformData.get();
  return node != nullptr ? node->screenPositionWeight : 0.0f;
}

// Projects the point and the point plus offset into the world and inverts the distance between
// them. If they land 0.5 world units apart, t is 2, and a multiplier of 3 with no curve gives 6.
// With a curve, its value at 2 takes the place of t before the multiplication.
float UiBaseTransformPopulator::DistanceScale(const platform::Camera& camera, platform::Vector3 screenPoint,
                                              platform::Vector3 offset, const platform::Curve* curve,
                                              float multiplier) {
  const Vector3 a = camera.ScreenToWorldPoint(screenPoint);
  const Vector3 b = camera.ScreenToWorldPoint(screenPoint + offset);
  float t = 1 / (b - a).magnitude();
  if (curve != nullptr && curve->length() > 0) t = curve->Evaluate(t);
  const float s = multiplier * t;
  // A product that is not a number arises, for example, when the two points coincide, making t
  // infinite, and the multiplier is 0.
  return std::isnan(s) ? 1.0f : s;
}

// Blends from the stored default, not from the current pose, so running it twice in a frame gives
// the same result instead of creeping towards the node. With a default x of 100, a node x of 300
// and weight 0.25, each run yields 150; a weight of 1.5 is clamped and yields 300.
void UiBaseTransformPopulator::RefreshTransform(bool allowChanges) {
  UiDataStorageNodeTransform* node = transformData.get();
  if (node == nullptr || !screenPosition) return;
  if (allowChanges) {
    const float weight = ClampWeight(Weight());
    if (!ignoreRotation) CurrentRotation(Blend(rotation->Default(), rotation->Value(), weight));
    if (!ignoreMovement) {
      const Vector3& p = screenPosition->ValueReference();
      CurrentScreenPosition(Blend(screenPosition->Default(), p, weight));
      // Scaling sits inside the movement branch, so an element that ignores movement keeps its
      // scale too. The factor is measured at the node's own point, not the blended one, and is
      // applied in full whatever the weight; z scale becomes 1.
      if (const platform::Camera* camera = node->scaleCamera.get()) {
        const float s = DistanceScale(*camera, p, node->scaleOffset, scaleCurve ? &*scaleCurve : nullptr,
                                      node->scaleMultiplier);
        transform().set_localScale(Vector3(s, s, 1));
      }
    }
  }
  // Runs even when changes are not allowed, because the element may have been moved by other means
  // and the node still needs its pose.
  Publish(true);
}

// Reads the pose back from the element, so the node receives where it ended up after the blend and
// not the target. HasElement is checked before the pose is read.
void UiBaseTransformPopulator::Publish(bool enabled) {
  UiDataStorageNodeTransform* node = transformData.get();
  if (node == nullptr || id.empty() || !HasElement()) return;
  node->RegisterInstance(id, enabled, CurrentScreenPosition(), CurrentScreenRectangle(), CurrentRotation());
}

void UiBaseTransformPopulator::OnAnimate() {
  // One test covers both values, since rotation is built and reset together with screenPosition.
  if (!screenPosition) return;
  screenPosition->UpdateDefault(CurrentScreenPosition());
  rotation->UpdateDefault(CurrentRotation());
}

// Goes through the virtual RefreshTransform, so a derived type's extra steps, such as the canvas
// update, run in the late pass as well.
framework::UpdateState UiBaseTransformPopulator::OnLateFrame() {
  RefreshTransform();
  return framework::UpdateState::Updating;
}

void UiBaseTransformPopulator::RegisterForUpdate() {
  UiPopulator::RegisterForUpdate();
  // The flag keeps a repeated call from registering for the late frame twice.
  if (lateRefresh && !lateRegistered_) {
    UiPopulator::RegisterForUpdate(framework::UpdateType::LateFrame);
    lateRegistered_ = true;
  }
}

void UiBaseTransformPopulator::UnregisterForUpdate() {
  UiPopulator::UnregisterForUpdate();
  // Tests the flag and not lateRefresh, so the late registration is still removed if lateRefresh
  // was switched off after it was made.
  if (lateRegistered_) {
    UiPopulator::UnregisterForUpdate(framework::UpdateType::LateFrame);
    lateRegistered_ = false;
  }
}

// Publishes the last pose once more, marked as not enabled; the instance itself is taken off the
// node in Shutdown.
void UiBaseTransformPopulator::OnDisable() {
  UiPopulator::OnDisable();
  if (WasSetup()) Publish(false);
}

void UiBaseTransformPopulator::Shutdown() {
  if (UiDataStorageNodeTransform* node = transformData.get()) node->UnregisterInstance(id);
}

// ---- UI rect -----------------------------------------------------------------------------

UiTransformPopulator::~UiTransformPopulator() = default;

platform::RectTransform* UiTransformPopulator::Rect() const {
  return dynamic_cast<platform::RectTransform*>(&transform());
}

platform::Rect UiTransformPopulator::DefaultScreenRectangle() const {
  const platform::RectTransform* rect = Rect();
  return rect != nullptr ? rect->rect() : platform::Rect();
}

// The base must go first: it dereferences the node's values and, through DefaultScreenPosition,
// updates the canvases, so the rectangle read afterwards comes from a finished layout.
void UiTransformPopulator::Initialise() {
  UiBaseTransformPopulator::Initialise();
  screenRectangle = std::make_unique<RectangleValue>(transformData->screenRectangle, DefaultScreenRectangle());
}

// Updates the canvases whatever forceUpdateCanvases says, because a default read before the layout
// has run would stay wrong as the start of later blends.
platform::Vector3 UiTransformPopulator::DefaultScreenPosition() {
  ForceUpdateCanvases();
  return UiBaseTransformPopulator::DefaultScreenPosition();
}

// Screen positions of a rect are flat: z is reported as 0, and the setter below drops the z it is
// given.
platform::Vector3 UiTransformPopulator::CurrentScreenPosition() const {
  const platform::RectTransform* rect = Rect();
  if (rect == nullptr) return {};
  const platform::Vector2 p = RectTransformExtensions::GetScreenPosition(*rect, canvas.get());
  return Vector3(p.x, p.y, 0);
}

void UiTransformPopulator::CurrentScreenPosition(platform::Vector3 value) {
  if (platform::RectTransform* rect = Rect()) {
    RectTransformExtensions::SetScreenPosition(*rect, canvas.get(), platform::Vector2(value.x, value.y));
  }
}

platform::Rect UiTransformPopulator::CurrentScreenRectangle() const {
  const platform::RectTransform* rect = Rect();
  return rect != nullptr ? RectTransformExtensions::GetScreenRectangle(*rect, canvas.get()) : platform::Rect();
}

void UiTransformPopulator::CurrentScreenRectangle(const platform::Rect& value) {
  if (platform::RectTransform* rect = Rect()) RectTransformExtensions::SetScreenRectangle(*rect, canvas.get(), value);
}

void UiTransformPopulator::OnAnimate() {
  UiBaseTransformPopulator::OnAnimate();
  // Kept as authored: the rectangle default is the rect's local rectangle,
  // though the current rectangle it stands in for is a screen one.
  if (screenRectangle) screenRectangle->UpdateDefault(DefaultScreenRectangle());
}

void UiTransformPopulator::RefreshTransform() {
  if (!screenRectangle) return;
  // The update is spent only when an id is set, since without one no position is published.
  if (UsesPosition() && forceUpdateCanvases) ForceUpdateCanvases();
  if (!ignoreMovement && moveRectangle) CurrentScreenRectangle(screenRectangle->ValueReference());
  // With moveRectangle the shared step gets false and just publishes, so rotation, position and
  // scale stay untouched. If ignoreMovement is set as well, the rectangle is not written either
  // and publishing is all that remains.
  RefreshTransform(!moveRectangle);
}

// ---- scene object ------------------------------------------------------------------------

Ui3dTransformPopulator::~Ui3dTransformPopulator() = default;

// Without a camera this reads as the zero vector and the setter leaves the object alone. Unlike
// the rect version, z is kept, so it is blended too and passed back through the camera.
platform::Vector3 Ui3dTransformPopulator::CurrentScreenPosition() const {
  const platform::Camera* camera = ui3dCamera.get();
  return camera != nullptr ? camera->WorldToScreenPoint(transform().position()) : Vector3();
}

void Ui3dTransformPopulator::CurrentScreenPosition(platform::Vector3 value) {
  if (const platform::Camera* camera = ui3dCamera.get()) transform().set_position(camera->ScreenToWorldPoint(value));
}

// ---- screen position ---------------------------------------------------------------------

UiScreenPositionPopulator::~UiScreenPositionPopulator() = default;

void UiScreenPositionPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeScreenPosition> next = BindNode<UiDataStorageNodeScreenPosition>(node);
  if (!WasSetup()) {
    screenPositionData = std::move(next);
    return;
  }
  // Must come before the node and value change: unregistering dereferences the value object that
  // was registered, which the lines below replace or reset.
  UnregisterObservers();
  screenPositionData = std::move(next);
  if (!screenPositionData) {
    screenPosition.reset();
    return;
  }
  Initialise();
  RegisterObservers();
  // Moves the object to the new node's position at once, without waiting for that value to change.
  Refresh();
}

bool UiScreenPositionPopulator::Setup() {
  if (!screenPositionData) return false;
  Initialise();
  return true;
}

// An assigned node wins, otherwise the object does. With the object at (40, 60, 0), an unassigned
// node receives (40, 60, 0), while a node holding (10, 10, 0) keeps it and the object goes there
// at the next Refresh.
void UiScreenPositionPopulator::Initialise() {
  auto& value = screenPositionData->screenPosition;
  const Vector3 position = value.Assigned() ? value.Value() : transform().position();
  value.SetValue(position);
  screenPosition = std::make_unique<Vector3Value>(value, position);
}

void UiScreenPositionPopulator::RegisterObservers() {
  // Allows repeated calls, and calls made while no node is bound, without registering twice or
  // dereferencing null.
  if (observing_ || !screenPosition) return;
  RegisterForObservation(*screenPosition);
  observing_ = true;
}

void UiScreenPositionPopulator::UnregisterObservers() {
  // Guards the dereference below: observing_ is set only after a value was registered, and
  // Register clears it before dropping that value.
  if (!observing_) return;
  observing_ = false;
  UnregisterForObservation(*screenPosition);
}

void UiScreenPositionPopulator::Refresh() {
  if (screenPosition) transform().set_position(screenPosition->Value());
}

// Changes before set-up are ignored, as reporting them would overwrite the node's value before
// Initialise has read it.
void UiScreenPositionPopulator::OnRectChanged() {
  if (WasSetup() && screenPositionData) screenPositionData->screenPosition.SetValue(transform().position());
}

// ---- screen position and rotation --------------------------------------------------------

UiScreenPositionAndRotationPopulator::~UiScreenPositionAndRotationPopulator() = default;

void UiScreenPositionAndRotationPopulator::Register(UiDataStorageNode* node) {
  auto next = BindNode<UiDataStorageNodeScreenPositionAndRotation>(node);
  if (!WasSetup()) {
    screenPositionAndRotationData = std::move(next);
    return;
  }
  // Both value objects are still registered at this point, so they have to be released before
  // either is replaced.
  UnregisterObservers();
  screenPositionAndRotationData = std::move(next);
  if (!screenPositionAndRotationData) {
    screenPosition.reset();
    rotation.reset();
    return;
  }
  Initialise();
  RegisterObservers();
  Refresh();
}

bool UiScreenPositionAndRotationPopulator::Setup() {
  if (!screenPositionAndRotationData) return false;
  Initialise();
  return true;
}

// Position and angle are settled separately: a node with an assigned position but no angle keeps
// its position and takes the object's angle.
void UiScreenPositionAndRotationPopulator::Initialise() {
  UiDataStorageNodeScreenPositionAndRotation& node = *screenPositionAndRotationData;
  const Vector3 position = node.screenPosition.Assigned() ? node.screenPosition.Value() : transform().position();
  node.screenPosition.SetValue(position);
  screenPosition = std::make_unique<Vector3Value>(node.screenPosition, position);
  const float angle = node.rotation.Assigned() ? node.rotation.Value() : ViewAngle(transform());
  node.rotation.SetValue(angle);
  rotation = std::make_unique<FloatValue>(node.rotation, angle);
}

void UiScreenPositionAndRotationPopulator::RegisterObservers() {
  // Testing screenPosition is enough, since Initialise builds rotation along with it and Register
  // resets both.
  if (observing_ || !screenPosition) return;
  RegisterForObservation(*screenPosition);
  RegisterForObservation(*rotation);
  observing_ = true;
}

void UiScreenPositionAndRotationPopulator::UnregisterObservers() {
  if (!observing_) return;
  observing_ = false;
  UnregisterForObservation(*rotation);
  UnregisterForObservation(*screenPosition);
}

// Replaces the whole rotation, in contrast to SetViewAngle: an object tilted to (30, 0, 45) with a
// node angle of 90 ends at (0, 0, 90).
void UiScreenPositionAndRotationPopulator::Refresh() {
  if (!screenPosition) return;
  transform().SetPositionAndRotation(screenPosition->Value(),
                                     platform::Quaternion::Euler(Vector3(0, 0, rotation->Value())));
}

// Reports the position alone; the node's angle stays what it was.
void UiScreenPositionAndRotationPopulator::OnRectChanged() {
  if (WasSetup() && screenPositionAndRotationData) {
    screenPositionAndRotationData->screenPosition.SetValue(transform().position());
  }
}

// ---- screen rectangle --------------------------------------------------------------------

UiScreenRectanglePopulator::~UiScreenRectanglePopulator() = default;

void UiScreenRectanglePopulator::Register(UiDataStorageNode* node) {
  screenRectangleData = BindNode<UiDataStorageNodeScreenRectangle>(node);
  // Fills the new node straight away; Refresh itself copes with a node of none.
  if (WasSetup()) Refresh();
}

bool UiScreenRectanglePopulator::Setup() {
  return screenRectangleData && dynamic_cast<platform::RectTransform*>(&transform()) != nullptr;
}

// Here the node is the destination: the rect is read and never moved.
void UiScreenRectanglePopulator::Refresh() {
  UiDataStorageNodeScreenRectangle* node = screenRectangleData.get();
  const auto* rect = dynamic_cast<const platform::RectTransform*>(&transform());
  if (node == nullptr || rect == nullptr) return;
  node->screenRectangle.SetValue(RectTransformExtensions::GetScreenRectangle(*rect, canvas.get()));
}

// ---- rect transform ----------------------------------------------------------------------

UiRectTransformPopulator::~UiRectTransformPopulator() = default;

void UiRectTransformPopulator::Register(UiDataStorageNode* node) {
  rectTransformData = BindNode<UiDataStorageNodeRectTransform>(node);
  if (!WasSetup() || !rectTransformData) return;
  if (auto* rect = dynamic_cast<platform::RectTransform*>(&transform())) rectTransformData->RegisterInstance(rect, id);
}

// An empty id fails set-up, as the node files the rect under it.
bool UiRectTransformPopulator::Setup() {
  auto* rect = dynamic_cast<platform::RectTransform*>(&transform());
  if (!rectTransformData || id.empty() || rect == nullptr) return false;
  rectTransformData->RegisterInstance(rect, id);
  return true;
}

// ---- rect follower -----------------------------------------------------------------------

UiRectTransformFollowerPopulator::~UiRectTransformFollowerPopulator() = default;

// Nothing needs rebuilding here, because Refresh reads the node and its rectangle afresh on each
// call.
void UiRectTransformFollowerPopulator::Register(UiDataStorageNode* node) {
  followerData = BindNode<UiDataStorageNodeRectTransformFollower>(node);
}

void UiRectTransformFollowerPopulator::Refresh() {
  UiDataStorageNodeRectTransformFollower* node = followerData.get();
  RectTransformFollower* widget = follower.get();
  if (node == nullptr || widget == nullptr) return;
  // Without a rectangle the follower is switched off and keeps the last one it was given. The
  // enabled state is written just when it changes, so polling does not keep setting it.
  if (!node->HasRectangle()) {
    if (widget->enabled()) widget->set_enabled(false);
    return;
  }
  if (!widget->enabled()) widget->set_enabled(true);
  widget->rectangle = node->Rectangle();
}

// ---- inset -------------------------------------------------------------------------------

UiTransformInsetPopulator::~UiTransformInsetPopulator() = default;

namespace {

// Stretches the rect over its parent, so its offsets become distances from the parent's corners.
// In a 400 by 300 parent, offsets (10, 20) and (-30, -40) cover x 10 to 370 and y 20 to 260. Each
// property is compared first, to spare a new layout in every poll.
void ResetAnchors(platform::RectTransform& rect) {
  if (rect.anchorMin() != platform::Vector2(0, 0)) rect.set_anchorMin(platform::Vector2(0, 0));
  if (rect.anchorMax() != platform::Vector2(1, 1)) rect.set_anchorMax(platform::Vector2(1, 1));
  if (rect.pivot() != platform::Vector2(0.5f, 0.5f)) rect.set_pivot(platform::Vector2(0.5f, 0.5f));
}

}  // namespace

void UiTransformInsetPopulator::Register(UiDataStorageNode* node) {
  transformInsetData = BindNode<UiDataStorageNodeTransformInset>(node);
  if (!WasSetup()) return;
  if (transformInsetData) {
    Initialise();
  } else {
    // With no inset, Refresh returns before touching the anchors, so an unbound rect is left
    // entirely as it is.
    inset.reset();
  }
}

bool UiTransformInsetPopulator::Setup() {
  if (!transformInsetData || dynamic_cast<platform::RectTransform*>(&transform()) == nullptr) return false;
  Initialise();
  return true;
}

// The default is taken from the rect's offsets now, so after a swap to another node it reflects
// whatever the previous node had set.
void UiTransformInsetPopulator::Initialise() {
  const auto* rect = dynamic_cast<const platform::RectTransform*>(&transform());
  inset = std::make_unique<TransformInsetValue>(
      transformInsetData->inset, rect != nullptr ? std::make_shared<RectTransformInset>(*rect) : nullptr);
}

void UiTransformInsetPopulator::Refresh() {
  auto* rect = dynamic_cast<platform::RectTransform*>(&transform());
  if (rect == nullptr || !inset) return;
  // Anchors come before offsets because offsets are measured from the anchors. They are reset even
  // when the node's value turns out to be none.
  ResetAnchors(*rect);
  // A node value of none keeps the offsets where they are.
  const RectTransformInset* value = inset->ValueReference().get();
  if (value == nullptr) return;
  // Written only when they differ: each write re-lays the rect and its graphics.
  if (rect->offsetMin() != value->OffsetMinimum()) rect->set_offsetMin(value->OffsetMinimum());
  if (rect->offsetMax() != value->OffsetMaximum()) rect->set_offsetMax(value->OffsetMaximum());
}

// Needs neither a node nor set-up, and leaves the offsets alone.
void UiTransformInsetPopulator::OnEditorRefresh() {
  if (auto* rect = dynamic_cast<platform::RectTransform*>(&transform())) ResetAnchors(*rect);
}

}  // namespace tv::ui::populators
