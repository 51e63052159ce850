// What the main job does with the demo panel: one second in it taps the Start
// button's centre, read from its laid-out rectangle, through the input
// stand-in, so the tap runs the whole way from layout and raycast through the
// input module, the widget and its populator to the node and the game side;
// two seconds later it reads the status text as the last frame drew it.
//
//   DemoPanelDrive drive;
//   for (...) { drive.Poll(engine); engine.Step(dt); }
//   drive.Finish(engine);
//   puts(drive.Line().c_str());   // "ui demo: tap at (540,1220) -> Start pressed; ..."
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/maths/vector.hpp"

namespace tv::platform {
class Engine;
class FrameSnapshot;
class Graphic;
}  // namespace tv::platform

namespace tv::app {

class DemoPanelDrive {
 public:
  static constexpr double kTapAtSeconds = 1;
  static constexpr std::uint64_t kReadAfterFrames = 120;  // two seconds at 60 frames a second

  DemoPanelDrive() = default;
  // Leaves the panel alone; the line says why.
  explicit DemoPanelDrive(std::string offReason) : offReason_(std::move(offReason)) {}

  // Before each frame.
  void Poll(platform::Engine& engine);
  // After the last frame: reads the outcome when its moment has come.
  void Finish(platform::Engine& engine);

  // The tap was made and its outcome read.
  bool Done() const { return stage_ == Stage::Done; }
  // The tap could not be made, did not reach the node, or the status did not change.
  bool Failed() const;
  std::string Line() const;
  nlohmann::ordered_json Json() const;

  // The text a graphic drew in that frame: its characters in order, one space
  // for each character that drew nothing (whitespace). Empty when it drew none.
  static std::string DrawnText(const platform::FrameSnapshot& snapshot, const platform::Graphic& graphic);

 private:
  enum class Stage { Waiting, Tapped, Done, Failed };
  struct Reading {
    std::string running;
    std::string status;
    int presses = 0;
  };

  void Tap(platform::Engine& engine);
  bool Read(Reading& reading);

  std::string offReason_;
  Stage stage_ = Stage::Waiting;
  std::string failure_;
  platform::Vector2 tapAt_;
  std::uint64_t tapFrame_ = 0;
  Reading before_, after_;
};

}  // namespace tv::app
