/*
 * Keeps the state of one finger and of the swipe, tilt, zoom and rotate gestures from frame to
 * frame. A finger record is refreshed from an engine touch, and that refresh also settles its
 * over-interface flags and whether it has moved on purpose. The two-finger records store their
 * last reading, and each update subtracts it from the new one, so an update must run once per
 * frame for the deltas to mean change per frame. They can also be fed a ready-made delta, which
 * bypasses the stored reading.
 */
#include "media/touch/touch_data.hpp"

#include <cmath>

#include "framework/maths/screen_size_helper.hpp"
#include "framework/reflection/type_helper.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/engine.hpp"

namespace tv::media {

// The data records have no base and so name void, while the notifications name the same base as
// their C++ class. None of these blocks lists a field.
TV_TYPE(TouchData, void, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(InputSwipeData, void, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(InputTiltData, void, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(InputZoomData, void, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(InputRotateData, void, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationInputSwipe, framework::BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationInputTilt, framework::BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationInputZoom, framework::BaseNotification, "Tarvolin.Media")
TV_TYPE_END
TV_TYPE(NotificationInputRotate, framework::BaseNotification, "Tarvolin.Media")
TV_TYPE_END

TouchData::TouchData(const platform::Touch& touch, Vector2 touchOffset, bool isOverUi) {
  DidBeginOverUi = false;
  HasAlwaysBeenOverUi = false;
  // Has to be set before the refresh, because CheckForIntentionalMovement returns at once on a
  // record that is not initialised.
  isInitialised = true;
  UpdateTouchData(touch, touchOffset, isOverUi);
}

void TouchData::UpdateTouchData(const platform::Touch& touch, Vector2 touchOffset, bool isOverUi) {
  AltitudeAngle = touch.altitudeAngle;
  AzimuthAngle = touch.azimuthAngle;
  DeltaPosition = touch.deltaPosition;
  DeltaTime = touch.deltaTime;
  FingerId = PointerId = touch.fingerId;
  MaximumPossiblePressure = touch.maximumPossiblePressure;
  Phase = touch.phase;
  Position = positionUnaffectedByOffset = touch.position;
  Pressure = touch.pressure;
  Radius = touch.radius;
  RadiusVariance = touch.radiusVariance;
  RawPosition = touch.rawPosition;
  TapCount = touch.tapCount;
  TypeOfTouch = touch.type;

  // A landing finger resets the per-touch state, so a record that is used again for the same
  // finger id does not inherit the start position or movement of the earlier touch.
  if (Phase == TouchPhase::Began) {
    DidBeginOverUi = HasAlwaysBeenOverUi = isOverUi;
    startPosition = positionUnaffectedByOffset;
    HasBeenIntentionallyMovedDuringLifespan = false;
  } else if (Phase == TouchPhase::Ended || Phase == TouchPhase::Canceled) {
    // A lifting finger keeps the verdict of its last real frame.
    isOverUi = wasOverUiLastFrame;
  }
  // Only Position carries the offset. Movement is measured on the unshifted position, so a changed
  // offset does not count as finger movement.
  Position += touchOffset;
  OverUiUpdate(isOverUi);
  CheckForIntentionalMovement();
  wasOverUiLastFrame = isOverUi;
}

// HasAlwaysBeenOverUi can only fall here; one frame off the interface clears it until the next
// Began.
void TouchData::OverUiUpdate(bool isOverUi) {
  if (!isOverUi) HasAlwaysBeenOverUi = false;
  IsOverUi = isOverUi;
}

// The flag latches: once set it stays until the next Began, even if the finger returns to its
// start. At 0.01 inches per pixel, 4 pixels give 0.04 and leave it clear, while 6 pixels give
// 0.06, above the 0.05 threshold, and set it.
void TouchData::CheckForIntentionalMovement() {
  if (HasBeenIntentionallyMovedDuringLifespan || !isInitialised) return;
  const float pixels = Vector2::Distance(positionUnaffectedByOffset, startPosition);
  // The conversion is linear: no distance is never a movement.
  if (pixels <= 0) return;
  const float inches =
      inchesPerPixel_ > 0 ? pixels * inchesPerPixel_ : framework::ScreenSizeHelper::ConvertPixelsToInches(pixels);
  if (inches > intentionalMovementThresholdInInches) HasBeenIntentionallyMovedDuringLifespan = true;
}

std::string TouchData::ToString() const { return framework::TypeHelper::GetDebugString(*this); }

InputSwipeData::InputSwipeData() = default;

InputSwipeData::InputSwipeData(Direction direction) : definedDiration(direction) {}

// A direction given at construction wins over the samples.
InputSwipeData::Direction InputSwipeData::SwipeDirection() const {
  return definedDiration != Direction::Unknown ? definedDiration : CalculateDirection();
}

InputSwipeData::Direction InputSwipeData::CalculateDirection() const {
  if (touchPositions.size() < 2) return Direction::Unknown;
  const Vector2 d = (touchPositions[1] - touchPositions[0]).normalized();
  // The angle is measured from the positive x axis and runs from 0 to 180, so the sign of y has to
  // separate up from down. The clamp keeps rounding slightly past 1 from making acos return NaN. A
  // step of (3, 4) normalises to (0.6, 0.8), about 53 degrees, and gives Up.
  const float angle = std::acos(std::fmax(-1.f, std::fmin(1.f, d.x))) * platform::Mathf::Rad2Deg;
  if (angle < 45) return Direction::Right;
  if (angle < 135) return d.y > 0 ? Direction::Up : Direction::Down;
  return Direction::Left;
}

InputTiltData::InputTiltData(Vector2 touch1Position, Vector2 touch2Position)
    : previousTiltValue((touch1Position.y + touch2Position.y) * 0.5f) {}

InputTiltData::InputTiltData(float tiltValue) : DeltaTilt(tiltValue) {}

void InputTiltData::UpdateTilt(Vector2 touch1Position, Vector2 touch2Position, InputZoomData* currentZoomData,
                               InputRotateData* currentRotateData) {
  ZoomData = currentZoomData;
  RotateData = currentRotateData;
  // Tilt is the vertical travel of the midpoint: heights 100 and 200 read 150, then 120 and 220
  // read 170, a DeltaTilt of 20.
  const float reading = (touch1Position.y + touch2Position.y) * 0.5f;
  DeltaTilt = reading - previousTiltValue;
  previousTiltValue = reading;
}

void InputTiltData::UpdateTilt(float tiltValue, InputZoomData* currentZoomData, InputRotateData* currentRotateData) {
  DeltaTilt = tiltValue;
  ZoomData = currentZoomData;
  RotateData = currentRotateData;
}

InputZoomData::InputZoomData(Vector3 touch1Position, Vector3 touch2Position)
    : PreviousZoomValue(GetTouchMagnitude(touch1Position, touch2Position)) {
  // The previous reading is already set from the same points, so this call yields a zero delta and
  // serves to fill ZoomCentre.
  UpdateZoom(touch1Position, touch2Position, nullptr, nullptr);
}

namespace {
Vector3 PointerPosition() {
  // Without a running engine the centre is a default vector.
  platform::Engine* engine = platform::Engine::TryCurrent();
  if (!engine) return Vector3();
  const Vector2 mouse = engine->Input().mousePosition();
  return Vector3(mouse.x, mouse.y, 0);
}
}  // namespace

InputZoomData::InputZoomData(float zoomValue) : DeltaZoom(zoomValue), LifespanDeltaZoom(zoomValue) {
  ZoomCentre = PointerPosition();
}

void InputZoomData::UpdateZoom(Vector3 touch1Position, Vector3 touch2Position, InputTiltData* currentTiltData,
                               InputRotateData* currentRotateData) {
  const float reading = GetTouchMagnitude(touch1Position, touch2Position);
  ZoomCentre = (touch1Position + touch2Position) * 0.5f;
  TiltData = currentTiltData;
  RotateData = currentRotateData;
  DeltaZoom = reading - PreviousZoomValue;
  // Sums the changes since the record was made: distances of 100, 130 and 120 give deltas of 30
  // and -10 and a lifespan total of 20.
  LifespanDeltaZoom += DeltaZoom;
  PreviousZoomValue = reading;
}

void InputZoomData::UpdateZoom(float zoomValue, InputTiltData* currentTiltData, InputRotateData* currentRotateData) {
  DeltaZoom = zoomValue;
  LifespanDeltaZoom += zoomValue;
  ZoomCentre = PointerPosition();
  TiltData = currentTiltData;
  RotateData = currentRotateData;
}

float InputZoomData::GetTouchMagnitude(Vector3 touch1Position, Vector3 touch2Position) {
  return Vector3::Distance(touch1Position, touch2Position);
}

InputRotateData::InputRotateData(Vector2 touch1Position, Vector2 touch2Position)
    : previousRotateValue(GetTouchRotate(touch1Position, touch2Position)),
      previousPanRotateValue(GetTouchPanRotate(touch1Position, touch2Position)) {
  // Both previous readings come from these same points, so the first DeltaRotate is zero.
  UpdateRotate(touch1Position, touch2Position, nullptr, nullptr);
}

InputRotateData::InputRotateData(float rotateValue) : DeltaRotate(rotateValue) {}

void InputRotateData::UpdateRotate(Vector2 touch1Position, Vector2 touch2Position, InputTiltData* currentTiltData,
                                   InputZoomData* currentZoomData) {
  const float twist = GetTouchRotate(touch1Position, touch2Position);
  const float pan = PanReading(touch1Position, touch2Position);
  // The twist reading jumps between 180 and -180 degrees, so changes go through DeltaAngle instead
  // of plain subtraction.
  const float twistChange = platform::Mathf::DeltaAngle(previousRotateValue, twist);
  const float panChange = platform::Mathf::DeltaAngle(previousPanRotateValue, pan);
  TiltData = currentTiltData;
  ZoomData = currentZoomData;
  previousRotateValue = twist;
  previousPanRotateValue = pan;
  // One motion wins, with its sign kept; a tie goes to the pan.
  DeltaRotate = std::fabs(twistChange) > std::fabs(panChange) ? twistChange : panChange;
}

void InputRotateData::UpdateRotate(float rotateValue, InputTiltData* currentTiltData, InputZoomData* currentZoomData) {
  DeltaRotate = rotateValue;
  TiltData = currentTiltData;
  ZoomData = currentZoomData;
}

float InputRotateData::GetTouchRotate(Vector2 touch1Position, Vector2 touch2Position) {
  const Vector2 d = (touch2Position - touch1Position).normalized();
  return platform::Mathf::Atan2(d.y, d.x) * platform::Mathf::Rad2Deg;
}

float InputRotateData::GetTouchPanRotate(Vector2 touch1Position, Vector2 touch2Position) {
  return (touch1Position.x + touch2Position.x) * 0.5f / PanRotationScale();
}

float InputRotateData::PanReading(Vector2 touch1Position, Vector2 touch2Position) const {
  if (screenWidth_ <= 0) return GetTouchPanRotate(touch1Position, touch2Position);
  // Must stay the same formula as GetTouchPanRotate, or the first update after SetScreenWidth
  // would show a false jump. With a width of 1800, 10 pixels make one degree, so a midpoint moving
  // 50 pixels pans by 5 degrees.
  return (touch1Position.x + touch2Position.x) * 0.5f / (screenWidth_ * 0.5f / 90.f);
}

float InputRotateData::PanRotationScale() {
  platform::Engine* engine = platform::Engine::TryCurrent();
  const float width = engine ? float(engine->Device().Screen().Width()) : 0.f;
  return width * 0.5f / 90.f;
}

}  // namespace tv::media
