// Injected input: touches, mouse buttons and keys. Tests and the headless job
// queue what the fingers do between frames; the engine's input phase turns the
// queue into this frame's touch list with exact phases:
//
//   in.TouchDown(0, {540, 900}); Step();  // finger 0 Began
//   in.TouchMove(0, {560, 900}); Step();  // Moved; a held finger left alone is Stationary
//   in.TouchUp(0);               Step();  // Ended this frame, gone the next
//   in.Tap({540, 900});                   // Began next frame, Ended the frame after
//   in.Swipe({900, 900}, {100, 900}, 0.2);  // moves spread over the frames of 0.2 s
//
// Touches are listed in the order their fingers went down. A finger that goes
// down and up before a frame sees it still shows Began, then Ended on the
// frame after. Main thread only; nothing allocates per frame once warm.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/device/input_script.hpp"

namespace tv::platform {

enum class TouchPhase : std::uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType : std::uint8_t { Direct = 0, Indirect = 1, Stylus = 2 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 0;
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1;
  float maximumPossiblePressure = 1;
  float radius = 0;
  float radiusVariance = 0;
  TouchType type = TouchType::Direct;
  float altitudeAngle = 1.5707964f;  // straight up, as a finger reports
  float azimuthAngle = 0;
};

enum class Key { Back, Escape, Return, Space };

class InputSim {
 public:
  // Android reports up to ten fingers; the game tracks five of them.
  static constexpr std::size_t kMaxFingers = 10;
  // Taps closer than these in time and distance count up the tap count.
  static constexpr double kMultiTapSeconds = 0.3;
  static constexpr float kMultiTapPixels = 20;

  InputSim();

  // Fingers. Down on a finger already down moves it; move, up and cancel on a
  // finger that is not down are ignored; a down beyond the tenth finger too.
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId);
  void TouchCancel(int fingerId);
  // Sets what the next down of that finger reports (pressure, radius, stylus...).
  void SetTouchDetails(int fingerId, float pressure, float radius, TouchType type = TouchType::Direct);
  // A tap with the lowest free finger id.
  void Tap(Vector2 position);
  // A drag with the lowest free finger id: down at `from` next frame, then
  // positions along the line by elapsed time, up on the frame after it reaches `to`.
  void Swipe(Vector2 from, Vector2 to, double seconds);

  // Lists that finger last from the next frame on: devices do not promise
  // touch-down order, and the game must not depend on it.
  void MoveTouchToEnd(int fingerId);

  void MouseButton(int button, bool down, Vector2 position);
  // A pointer that hovers without a button change.
  void MouseMove(Vector2 position);
  void Key(platform::Key key, bool down);

  // Plays the script from the next frame on, in input time from now.
  void Play(InputScript script);
  const InputScript& Script() const { return script_; }

  // The engine's input phase: this frame's lists from what was queued.
  void Advance(double unscaledDelta);

  // This frame.
  int touchCount() const { return static_cast<int>(count_); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  bool touchSupported() const { return true; }
  Vector2 mousePosition() const { return mousePosition_; }
  // Where the pointer is this frame, whether or not anything is pressed: the
  // first finger while one is down, else where a pointer was last seen (the
  // last finger lifted, or the mouse). The origin before any pointer showed.
  Vector2 pointerPosition() const { return pointerPosition_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool GetKey(platform::Key key) const;
  bool GetKeyDown(platform::Key key) const;
  bool GetKeyUp(platform::Key key) const;
  // Seconds of input time: the sum of the frames' unscaled deltas.
  double Now() const { return now_; }
  // No finger down, nothing queued and no swipe under way.
  bool Idle() const;

 private:
  enum class Op : std::uint8_t { Down, Move, Up, Cancel };
  struct Pending {
    Op op;
    int fingerId;
    Vector2 position;
  };
  struct Finger {
    Touch touch;
    bool changed = false;  // moved or put down since the last frame
    double lastChange = 0;
  };
  struct Drag {
    int fingerId;
    Vector2 from, to;
    double seconds;
    double started = -1;  // input time of its first frame
    bool arrived = false;
  };
  struct Details {
    float pressure = 1, radius = 0;
    TouchType type = TouchType::Direct;
  };

  int LowestFreeFinger() const;
  Finger* Find(int fingerId);
  void Apply(const Pending& p);

  std::array<Touch, kMaxFingers> touches_{};
  std::size_t count_ = 0;
  std::vector<Finger> fingers_;     // in touch-down order
  std::vector<Pending> pending_;    // queued since the last frame
  std::vector<Pending> deferred_;   // ups and cancels of fingers that must first show Began
  std::vector<Drag> drags_;
  std::array<Details, kMaxFingers> details_{};
  // The last lift, for the tap count.
  double lastLiftTime_ = -1;
  Vector2 lastLiftPosition_;
  int lastTapCount_ = 0;

  Vector2 mousePosition_;
  Vector2 pointerPosition_;
  bool mouseMoved_ = false;  // since the last frame
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  std::array<bool, 3> mouseQueuedDown_{}, mouseQueuedUp_{};
  std::array<bool, 4> keyHeld_{}, keyDown_{}, keyUp_{}, keyQueuedDown_{}, keyQueuedUp_{};
  double now_ = 0;
  InputScript script_;
  double scriptStart_ = 0;
};

}  // namespace tv::platform
