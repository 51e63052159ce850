// The record of one tracked finger, and the gesture records the touch manager
// keeps: a quick single-finger swipe and the three readings of a two-finger
// gesture (tilt, zoom, rotate), each holding the previous reading it needs so
// every update yields the change since the last frame.
//
// Positions are screen pixels, origin bottom left, y up; angles are degrees.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/notifications/notification.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/device/input.hpp"

namespace tv::media {

using platform::TouchPhase;
using platform::TouchType;
using platform::Vector2;
using platform::Vector3;

class TouchData {
  TV_REFLECTABLE(TouchData);

 public:
  static constexpr float intentionalMovementThresholdInInches = 0.05f;

  TouchData() = default;
  // A new record: never over the interface before, initialised, then refreshed.
  TouchData(const platform::Touch& touch, Vector2 touchOffset, bool isOverUi);

  // Refreshes from this frame's engine touch.
  void UpdateTouchData(const platform::Touch& touch, Vector2 touchOffset, bool isOverUi);
  // The over-interface step of a refresh alone.
  void OverUiUpdate(bool isOverUi);

  bool IsActive() const { return Phase != TouchPhase::Ended && Phase != TouchPhase::Canceled; }
  Vector2 DeltaPositionFromTouchStart() const { return positionUnaffectedByOffset - startPosition; }
  // Pressure touches are not detected.
  bool WasPressureExceeded() const { return false; }
  bool WasPressureReleased() const { return false; }
  std::string ToString() const;
  // The screen's inches per pixel, as the owner keeps it current; 0 asks the
  // screen on every check. Spares a device query per finger per frame.
  void SetInchesPerPixel(float scale) { inchesPerPixel_ = scale; }

  float AltitudeAngle = 0;
  float AzimuthAngle = 0;
  Vector2 DeltaPosition;
  float DeltaTime = 0;
  int FingerId = -1;
  int PointerId = -1;
  float MaximumPossiblePressure = 0;
  float Pressure = 0;
  TouchPhase Phase = TouchPhase::Began;
  Vector2 Position;
  Vector2 positionUnaffectedByOffset;
  float Radius = 0;
  float RadiusVariance = 0;
  Vector2 RawPosition;
  int TapCount = 0;
  TouchType TypeOfTouch = TouchType::Direct;
  bool isInitialised = false;
  Vector2 startPosition;
  bool IsOverUi = false;
  bool HasAlwaysBeenOverUi = false;
  bool DidBeginOverUi = false;
  bool wasOverUiLastFrame = false;
  bool HasBeenIntentionallyMovedDuringLifespan = false;

 private:
  void CheckForIntentionalMovement();
  float inchesPerPixel_ = 0;
};

class InputSwipeData {
  TV_REFLECTABLE(InputSwipeData);

 public:
  enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3, Unknown = 4 };
  static constexpr float SwipeDuration = 0.3f;
  static constexpr float SwipeDistance = 15.f;

  InputSwipeData();
  // A fixed direction and no samples.
  explicit InputSwipeData(Direction direction);

  Direction SwipeDirection() const;
  // From the first two samples; needs two.
  Direction CalculateDirection() const;

  std::vector<Vector2> touchPositions;
  float swipeTimer = 0;
  Direction definedDiration = Direction::Unknown;
};

class InputZoomData;
class InputRotateData;

// The sibling references of the two-finger records are valid while the
// gesture lasts; the touch manager drops all three together.

class InputTiltData {
  TV_REFLECTABLE(InputTiltData);

 public:
  InputTiltData(Vector2 touch1Position, Vector2 touch2Position);
  explicit InputTiltData(float tiltValue);
  void UpdateTilt(Vector2 touch1Position, Vector2 touch2Position, InputZoomData* currentZoomData,
                  InputRotateData* currentRotateData);
  void UpdateTilt(float tiltValue, InputZoomData* currentZoomData, InputRotateData* currentRotateData);

  float previousTiltValue = 0;
  float DeltaTilt = 0;
  InputZoomData* ZoomData = nullptr;
  InputRotateData* RotateData = nullptr;
};

class InputZoomData {
  TV_REFLECTABLE(InputZoomData);

 public:
  InputZoomData(Vector3 touch1Position, Vector3 touch2Position);
  explicit InputZoomData(float zoomValue);
  void UpdateZoom(Vector3 touch1Position, Vector3 touch2Position, InputTiltData* currentTiltData,
                  InputRotateData* currentRotateData);
  void UpdateZoom(float zoomValue, InputTiltData* currentTiltData, InputRotateData* currentRotateData);
  static float GetTouchMagnitude(Vector3 touch1Position, Vector3 touch2Position);

  float PreviousZoomValue = 0;
  float DeltaZoom = 0;
  float LifespanDeltaZoom = 0;
  Vector3 ZoomCentre;
  InputTiltData* TiltData = nullptr;
  InputRotateData* RotateData = nullptr;
};

class InputRotateData {
  TV_REFLECTABLE(InputRotateData);

 public:
  InputRotateData(Vector2 touch1Position, Vector2 touch2Position);
  explicit InputRotateData(float rotateValue);
  void UpdateRotate(Vector2 touch1Position, Vector2 touch2Position, InputTiltData* currentTiltData,
                    InputZoomData* currentZoomData);
  void UpdateRotate(float rotateValue, InputTiltData* currentTiltData, InputZoomData* currentZoomData);
  static float GetTouchRotate(Vector2 touch1Position, Vector2 touch2Position);
  static float GetTouchPanRotate(Vector2 touch1Position, Vector2 touch2Position);
  // Half the screen width per 90 degrees.
  static float PanRotationScale();
  // The owner's current screen width in pixels; 0 asks the screen each update.
  void SetScreenWidth(float width) { screenWidth_ = width; }

  float previousRotateValue = 0;
  float previousPanRotateValue = 0;
  float DeltaRotate = 0;
  InputTiltData* TiltData = nullptr;
  InputZoomData* ZoomData = nullptr;

 private:
  float PanReading(Vector2 touch1Position, Vector2 touch2Position) const;
  float screenWidth_ = 0;
};

class NotificationInputSwipe : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationInputSwipe);

 public:
  // Shared: a listener that keeps the record keeps it alive.
  explicit NotificationInputSwipe(std::shared_ptr<InputSwipeData> swipeData) : SwipeData(std::move(swipeData)) {}
  std::shared_ptr<InputSwipeData> SwipeData;
};

class NotificationInputTilt : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationInputTilt);

 public:
  // Shared: a listener that keeps the record keeps it alive.
  explicit NotificationInputTilt(std::shared_ptr<InputTiltData> tiltData) : TiltData(std::move(tiltData)) {}
  std::shared_ptr<InputTiltData> TiltData;
};

class NotificationInputZoom : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationInputZoom);

 public:
  // Shared: a listener that keeps the record keeps it alive.
  explicit NotificationInputZoom(std::shared_ptr<InputZoomData> zoomData) : ZoomData(std::move(zoomData)) {}
  std::shared_ptr<InputZoomData> ZoomData;
};

class NotificationInputRotate : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationInputRotate);

 public:
  // Shared: a listener that keeps the record keeps it alive.
  explicit NotificationInputRotate(std::shared_ptr<InputRotateData> rotateData) : RotateData(std::move(rotateData)) {}
  std::shared_ptr<InputRotateData> RotateData;
};

}  // namespace tv::media
