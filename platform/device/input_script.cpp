/*
 * Reads a JSON list of timed input actions into checked entries and plays them into an InputSim.
 * Parse throws at the first bad entry, so a partly read script is never returned, and it sorts the
 * entries by time. Feed remembers its place in next_, which only moves forward, so a script object
 * plays once.
 */
#include "platform/device/input_script.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/device/input.hpp"

namespace tv::platform {

namespace {

using Json = nlohmann::json;

// Never returns, so callers can use the checked value right after the test without an else.
[[noreturn]] void Fail(std::size_t index, const std::string& what) {
  throw InputScriptError("input script entry " + std::to_string(index + 1) + ": " + what);
}

Vector2 ReadPosition(const Json& entry, const char* key, std::size_t index, int width, int height) {
  auto it = entry.find(key);
  if (it == entry.end()) Fail(index, std::string("no \"") + key + "\" position");
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Fail(index, std::string("\"") + key + "\" must be [x, y]");
  const double x = (*it)[0].get<double>();
  const double y = (*it)[1].get<double>();
  // The upper bounds are exclusive: on a screen 1080 wide, x may be 1079 but not 1080.
  if (!(x >= 0 && x < width && y >= 0 && y < height))
    Fail(index, std::string("\"") + key + "\" (" + it->dump() + ") is off the " + std::to_string(width) + "x" +
                    std::to_string(height) + " screen");
  return Vector2(float(x), float(y));
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, int width, int height) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw InputScriptError(std::string("input script is not JSON: ") + e.what());
  }
  const Json* list = &root;
  if (root.is_object()) {
    auto it = root.find("actions");
    if (it == root.end()) throw InputScriptError("input script has no \"actions\" list");
    list = &*it;
  }
  if (!list->is_array()) throw InputScriptError("input script must be a list of actions");

  InputScript script;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    if (!e.is_object()) Fail(i, "not an object");
    InputScriptEntry entry;
    auto at = e.find("at");
    if (at == e.end() || !at->is_number()) Fail(i, "\"at\" must be a time in seconds");
    entry.at = at->get<double>();
    if (!std::isfinite(entry.at) || entry.at < 0) Fail(i, "bad time " + at->dump());
    auto action = e.find("action");
    // A missing or non-text action becomes an empty name, which matches no branch and ends in the
    // unknown action error.
    const std::string name = action != e.end() && action->is_string() ? action->get<std::string>() : "";
    if (name == "tap") {
      entry.action = InputScriptEntry::Action::Tap;
      entry.position = ReadPosition(e, "position", i, width, height);
    } else if (name == "swipe") {
      entry.action = InputScriptEntry::Action::Swipe;
      entry.position = ReadPosition(e, "from", i, width, height);
      entry.to = ReadPosition(e, "to", i, width, height);
      // Without a duration the entry keeps its default of 0.2 s. Zero is allowed and makes the
      // swipe reach its end in the frame after the down.
      if (auto d = e.find("duration"); d != e.end()) {
        if (!d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() < 0)
          Fail(i, "bad duration " + d->dump());
        entry.duration = d->get<double>();
      }
    } else if (name == "down" || name == "move" || name == "up") {
      entry.action = name == "down"   ? InputScriptEntry::Action::Down
                     : name == "move" ? InputScriptEntry::Action::Move
                                      : InputScriptEntry::Action::Up;
      // Without a finger the entry keeps its default of 0.
      if (auto f = e.find("finger"); f != e.end()) {
        if (!f->is_number_integer() || f->get<int>() < 0 || f->get<int>() >= int(InputSim::kMaxFingers))
          Fail(i, "bad finger " + f->dump());
        entry.finger = f->get<int>();
      }
      if (name != "up") entry.position = ReadPosition(e, "position", i, width, height);
    } else if (name == "back") {
      entry.action = InputScriptEntry::Action::Back;
    } else {
      Fail(i, "unknown action " + (action != e.end() ? action->dump() : std::string("(none)")));
    }
    script.entries_.push_back(entry);
  }
  // Feed stops at the first entry that is not due, so it needs time order. The sort is stable so
  // that a down and an up with equal times are not swapped.
  std::stable_sort(script.entries_.begin(), script.entries_.end(),
                   [](const InputScriptEntry& a, const InputScriptEntry& b) { return a.at < b.at; });
  return script;
}

double InputScript::EndTime() const {
  double end = 0;
  for (const InputScriptEntry& e : entries_)
    end = std::max(end, e.at + (e.action == InputScriptEntry::Action::Swipe ? e.duration : 0.0));
  return end;
}

// A long frame can make several entries due at once. With entries at 0.5 and 1.0, a call with now
// at 1.2 queues both in order, and the next call starts after them.
void InputScript::Feed(InputSim& input, double now) {
  for (; next_ < entries_.size() && entries_[next_].at <= now; ++next_) {
    const InputScriptEntry& e = entries_[next_];
    switch (e.action) {
      case InputScriptEntry::Action::Tap: input.Tap(e.position); break;
      case InputScriptEntry::Action::Swipe: input.Swipe(e.position, e.to, e.duration); break;
      case InputScriptEntry::Action::Down: input.TouchDown(e.finger, e.position); break;
      case InputScriptEntry::Action::Move: input.TouchMove(e.finger, e.position); break;
      case InputScriptEntry::Action::Up: input.TouchUp(e.finger); break;
      case InputScriptEntry::Action::Back:
        // Both flags are queued together, so one Advance reports the press and the release and
        // leaves the key up.
        input.Key(Key::Back, true);
        input.Key(Key::Back, false);
        break;
    }
  }
}

}  // namespace tv::platform
