/*
 * Turns queued touches, swipes, mouse buttons and keys into per-frame state. The touch calls fill
 * pending_, Swipe fills drags_, and the mouse and key calls set queued flags. Advance then moves
 * the clock, feeds the script, ages the fingers, runs the queue through Apply and publishes what
 * the getters read. A lift that reaches a finger still in its Began frame waits in deferred_ for
 * the next Advance. Between two Advance calls the touch list and the button and key states do not
 * change.
 */
#include "platform/device/input.hpp"

#include <algorithm>
#include <utility>

namespace tv::platform {

InputSim::InputSim() {
  fingers_.reserve(kMaxFingers);
  pending_.reserve(64);
  deferred_.reserve(kMaxFingers);
  drags_.reserve(kMaxFingers);
}

void InputSim::TouchDown(int fingerId, Vector2 position) { pending_.push_back({Op::Down, fingerId, position}); }
void InputSim::TouchMove(int fingerId, Vector2 position) { pending_.push_back({Op::Move, fingerId, position}); }
void InputSim::TouchUp(int fingerId) { pending_.push_back({Op::Up, fingerId, {}}); }
void InputSim::TouchCancel(int fingerId) { pending_.push_back({Op::Cancel, fingerId, {}}); }

// The details stay with the finger id until set again, so later downs report them too. An id
// outside 0 to 9 is ignored.
void InputSim::SetTouchDetails(int fingerId, float pressure, float radius, TouchType type) {
  if (fingerId < 0 || fingerId >= int(kMaxFingers)) return;
  details_[std::size_t(fingerId)] = Details{pressure, radius, type};
}

// Queued downs, deferred lifts and swipes count as used too, so several taps queued before one
// frame get different ids. With finger 0 down and a tap queued on 1, the result is 2.
int InputSim::LowestFreeFinger() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Finger& f : fingers_) used = used || f.touch.fingerId == id;
    for (const Pending& p : pending_) used = used || (p.op == Op::Down && p.fingerId == id);
    for (const Pending& p : deferred_) used = used || p.fingerId == id;
    for (const Drag& d : drags_) used = used || d.fingerId == id;
    if (!used) return id;
  }
}

void InputSim::Tap(Vector2 position) {
  const int id = LowestFreeFinger();
  TouchDown(id, position);
  // Queued with the down: the up waits for the frame after the Began frame.
  TouchUp(id);
}

void InputSim::Swipe(Vector2 from, Vector2 to, double seconds) {
  drags_.push_back(Drag{LowestFreeFinger(), from, to, seconds > 0 ? seconds : 0});
}

void InputSim::MoveTouchToEnd(int fingerId) {
  // Rotating keeps the order of the others: moving finger 0 in 0, 1, 2 gives 1, 2, 0.
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [fingerId](const Finger& f) { return f.touch.fingerId == fingerId; });
  if (it != fingers_.end()) std::rotate(it, it + 1, fingers_.end());
}

void InputSim::MouseButton(int button, bool down, Vector2 position) {
  if (button < 0 || button > 2) return;
  // The position is readable through mousePosition at once, while the button change waits for
  // Advance.
  mousePosition_ = position;
  mouseMoved_ = true;
  (down ? mouseQueuedDown_ : mouseQueuedUp_)[std::size_t(button)] = true;
}

void InputSim::MouseMove(Vector2 position) {
  mousePosition_ = position;
  mouseMoved_ = true;
}

void InputSim::Key(platform::Key key, bool down) {
  (down ? keyQueuedDown_ : keyQueuedUp_)[std::size_t(key)] = true;
}

InputSim::Finger* InputSim::Find(int fingerId) {
  for (Finger& f : fingers_)
    if (f.touch.fingerId == fingerId) return &f;
  return nullptr;
}

void InputSim::Apply(const Pending& p) {
  Finger* finger = Find(p.fingerId);
  switch (p.op) {
    case Op::Down: {
      if (finger) {
        Apply(Pending{Op::Move, p.fingerId, p.position});
        return;
      }
      if (fingers_.size() >= kMaxFingers || p.fingerId < 0) return;
      Finger added;
      Touch& t = added.touch;
      t.fingerId = p.fingerId;
      t.position = t.rawPosition = p.position;
      t.phase = TouchPhase::Began;
      // Ids of ten and up get this far and share slots by remainder: finger 12 reads slot 2.
      const Details& d = details_[std::size_t(p.fingerId) % kMaxFingers];
      t.pressure = d.pressure;
      t.radius = d.radius;
      t.type = d.type;
      // After a lift at 1.0 s, a down at 1.2 s and 10 pixels away raises a tap count of 1 to 2. A
      // negative lastLiftTime_ means no lift yet.
      const bool again = lastLiftTime_ >= 0 && now_ - lastLiftTime_ <= kMultiTapSeconds &&
                         Vector2::Distance(p.position, lastLiftPosition_) <= kMultiTapPixels;
      t.tapCount = again ? lastTapCount_ + 1 : 1;
      added.changed = true;
      added.lastChange = now_;
      fingers_.push_back(added);
      return;
    }
    case Op::Move: {
      if (!finger || finger->touch.phase == TouchPhase::Ended || finger->touch.phase == TouchPhase::Canceled) return;
      Touch& t = finger->touch;
      // A finger put down in this frame stays Began and takes the new position without a delta.
      // Otherwise the deltas of several moves in one frame add up.
      if (t.phase != TouchPhase::Began) {
        t.deltaPosition += p.position - t.position;
        t.phase = TouchPhase::Moved;
      }
      t.position = t.rawPosition = p.position;
      finger->changed = true;
      return;
    }
    case Op::Up:
    case Op::Cancel: {
      if (!finger) return;
      Touch& t = finger->touch;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
      if (t.phase == TouchPhase::Began) {
        // Every touch shows its Began frame first.
        deferred_.push_back(p);
        return;
      }
      t.phase = p.op == Op::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      finger->changed = true;
      // A cancel does not count as a tap, so it leaves the last lift as it was.
      if (p.op == Op::Up) {
        lastLiftTime_ = now_;
        lastLiftPosition_ = t.position;
        lastTapCount_ = t.tapCount;
      }
      return;
    }
  }
}

void InputSim::Play(InputScript script) {
  script_ = std::move(script);
  scriptStart_ = now_;
}

void InputSim::Advance(double unscaledDelta) {
  now_ += unscaledDelta;
  // Fed after the clock moves and before the queue is applied, so actions due by now take effect
  // in this frame.
  script_.Feed(*this, now_ - scriptStart_);
  // Lifted fingers are gone the frame after they ended.
  std::erase_if(fingers_, [](const Finger& f) {
    return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
  });
  // Fingers that began last frame leave that phase here, which is what lets their deferred lifts
  // through below.
  for (Finger& f : fingers_) {
    f.changed = false;
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = Vector2();
  }

  // What waited for its Began frame goes first, then the queue in order, then the drags.
  for (std::size_t i = 0, n = deferred_.size(); i < n; ++i) pending_.insert(pending_.begin() + std::ptrdiff_t(i), deferred_[i]);
  deferred_.clear();
  for (const Drag& drag : drags_)
    if (drag.started < 0) pending_.push_back({Op::Down, drag.fingerId, drag.from});
  for (std::size_t i = 0; i < pending_.size(); ++i) Apply(pending_[i]);
  pending_.clear();
  for (Drag& drag : drags_) {
    if (drag.started < 0) {
      drag.started = now_;
      continue;
    }
    if (drag.arrived) {
      Apply(Pending{Op::Up, drag.fingerId, {}});
      drag.fingerId = -1;
      continue;
    }
    // With 0.1 s frames, a 0.2 s swipe is down in frame 1, halfway in frame 2, at its end in frame
    // 3 and lifted in frame 4.
    const double elapsed = now_ - drag.started;
    // Frames summing to the duration arrive despite rounding.
    const double ratio = drag.seconds <= 0 ? 1.0 : elapsed / drag.seconds;
    const float f = ratio >= 1 - 1e-9 ? 1.f : float(ratio);
    Apply(Pending{Op::Move, drag.fingerId, drag.from + (drag.to - drag.from) * f});
    drag.arrived = f >= 1.f;
  }
  std::erase_if(drags_, [](const Drag& d) { return d.fingerId < 0; });

  count_ = std::min(fingers_.size(), kMaxFingers);
  for (std::size_t i = 0; i < count_; ++i) {
    Finger& finger = fingers_[i];
    Touch& t = finger.touch;
    // Read before lastChange moves on: a finger moved at 1.0 s, held at 1.1 s and moved at 1.2 s
    // reports 0.1, then 0.2.
    t.deltaTime = t.phase == TouchPhase::Began ? 0.f : float(now_ - finger.lastChange);
    if (finger.changed) finger.lastChange = now_;
    touches_[i] = t;
  }
  if (count_ > 0) {
    pointerPosition_ = touches_[0].position;
  } else if (mouseMoved_) {
    pointerPosition_ = mousePosition_;
  }
  mouseMoved_ = false;

  for (std::size_t b = 0; b < mouseHeld_.size(); ++b) {
    // A press and release queued together both show in this frame, and the button ends up not
    // held. A press while held, or a release while not held, has no effect.
    mouseDown_[b] = mouseQueuedDown_[b] && !mouseHeld_[b];
    mouseUp_[b] = mouseQueuedUp_[b] && (mouseHeld_[b] || mouseDown_[b]);
    if (mouseDown_[b]) mouseHeld_[b] = true;
    if (mouseUp_[b]) mouseHeld_[b] = false;
    mouseQueuedDown_[b] = mouseQueuedUp_[b] = false;
  }
  for (std::size_t k = 0; k < keyHeld_.size(); ++k) {
    keyDown_[k] = keyQueuedDown_[k] && !keyHeld_[k];
    keyUp_[k] = keyQueuedUp_[k] && (keyHeld_[k] || keyDown_[k]);
    if (keyDown_[k]) keyHeld_[k] = true;
    if (keyUp_[k]) keyHeld_[k] = false;
    keyQueuedDown_[k] = keyQueuedUp_[k] = false;
  }
}

bool InputSim::GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[std::size_t(button)]; }
bool InputSim::GetMouseButtonDown(int button) const {
  return button >= 0 && button < 3 && mouseDown_[std::size_t(button)];
}
bool InputSim::GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[std::size_t(button)]; }
bool InputSim::GetKey(platform::Key key) const { return keyHeld_[std::size_t(key)]; }
bool InputSim::GetKeyDown(platform::Key key) const { return keyDown_[std::size_t(key)]; }
bool InputSim::GetKeyUp(platform::Key key) const { return keyUp_[std::size_t(key)]; }

bool InputSim::Idle() const { return fingers_.empty() && pending_.empty() && deferred_.empty() && drags_.empty(); }

}  // namespace tv::platform
