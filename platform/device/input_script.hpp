// A timed list of input actions (JSON) that the headless job plays through the
// input sim:
//
//   [ {"at": 0.5, "action": "tap", "position": [540, 900]},
//     {"at": 1.0, "action": "swipe", "from": [900, 900], "to": [100, 900], "duration": 0.2},
//     {"at": 2.0, "action": "down", "finger": 0, "position": [540, 900]},
//     {"at": 2.1, "action": "move", "finger": 0, "position": [560, 900]},
//     {"at": 2.2, "action": "up", "finger": 0},
//     {"at": 3.0, "action": "back"} ]
//
// The list may also be the "actions" member of an object. Times are seconds
// of input time from the start; positions are screen pixels, origin bottom left.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {

class InputSim;

// Names the entry (from 1) and what is wrong with it.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputScriptEntry {
  enum class Action { Tap, Swipe, Down, Move, Up, Back };
  double at = 0;
  Action action = Action::Tap;
  Vector2 position;  // tap, down, move; the start of a swipe
  Vector2 to;        // the end of a swipe
  double duration = 0.2;
  int finger = 0;
};

class InputScript {
 public:
  InputScript() = default;
  // InputScriptError for malformed JSON, an entry with an unknown action, a
  // missing, negative or non-numeric time, or a position off the screen.
  static InputScript Parse(std::string_view json, int screenWidth, int screenHeight);

  const std::vector<InputScriptEntry>& Entries() const { return entries_; }
  // The time of the last action, plus a swipe's duration.
  double EndTime() const;
  bool Finished() const { return next_ >= entries_.size(); }

  // Queues every action due by `now` (input time) into the sim.
  void Feed(InputSim& input, double now);

 private:
  std::vector<InputScriptEntry> entries_;  // by time, in file order for equal times
  std::size_t next_ = 0;
};

}  // namespace tv::platform
