/*
 * Taps the demo panel's button once in a running engine and judges the press by what the panel
 * then draws. Poll moves one way through the stages: it waits for the tap time, takes a reading
 * and sends the touch, then takes a second reading some frames later. A panel that cannot be read,
 * or a button without a usable rectangle, ends the drive as failed with a reason. Failed, Line and
 * Json work only from the stored stage and readings, so they can be asked at any point.
 */
#include "app/ui/demo_drive.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/ui/demo_populators.hpp"
#include "app/ui/demo_startup_initialiser.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas_update.hpp"
#include "platform/uikit/frame_snapshot.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::app {

namespace {

constexpr const char* kStatus = "Status";

const DemoStartupInitialiser* FindDemo() { return platform::SceneObject::FindFirstOfType<DemoStartupInitialiser>(); }

// The first live populator of that kind bound to the node with that identifier.
template <class TPopulator>
TPopulator* BoundTo(const std::string& identifier) {
  std::vector<TPopulator*> found;
  platform::SceneObject::FindAllOfType(found);
  for (TPopulator* populator : found) {
    // A populator without a node is passed over, so one that is not bound cannot match.
    const ui::UiDataStorageNode* node = populator->Node();
    if (node != nullptr && node->identifier == identifier) return populator;
  }
  return nullptr;
}

// Six significant digits without trailing zeros: 540.0 gives "540", 12.25 gives "12.25".
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

}  // namespace

// Rebuilds the text from the glyphs in the snapshot, so it shows what was drawn and not what was
// last assigned. Characters without a glyph become spaces: glyphs at 0, 1 and 3 give two letters,
// a space and a letter. Trailing ones are lost, and a graphic absent from the snapshot gives an
// empty text.
std::string DemoPanelDrive::DrawnText(const platform::FrameSnapshot& snapshot, const platform::Graphic& graphic) {
  std::string text;
  const platform::RendererSnapshot* drawn = snapshot.Find(graphic);
  if (drawn == nullptr) return text;
  int next = 0;
  for (const platform::GlyphQuad& glyph : snapshot.GlyphsOf(*drawn)) {
    for (; next < glyph.characterIndex; ++next) text += ' ';
    platform::AppendUtf8(text, glyph.codePoint);
    next = glyph.characterIndex + 1;
  }
  return text;
}

// Looks everything up anew on each call, so no pointer into the panel is held between frames. The
// reading is written only after both checks pass; a failure sets failure_ and leaves it untouched.
bool DemoPanelDrive::Read(Reading& reading) {
  const DemoStartupInitialiser* ui = FindDemo();
  if (ui == nullptr || !ui->DemoPanel() || !ui->DemoGame().bound()) {
    failure_ = "the demo panel is not open";
    return false;
  }
  auto* running =
      ui->DemoPanel()->FindDataStorageNode<ui::UiDataStorageNodeSelectorToggle>(DemoPanelGame::kRunning);
  DemoTextPopulator* status = BoundTo<DemoTextPopulator>(kStatus);
  const platform::CanvasUpdateRegistry* canvases = platform::CanvasUpdateRegistry::Current();
  if (running == nullptr || status == nullptr || !status->text || canvases == nullptr) {
    failure_ = "the demo panel shows no status";
    return false;
  }
  reading.running = running->CurrentStateString();
  reading.status = DrawnText(canvases->lastSnapshot(), *status->text);
  reading.presses = ui->DemoGame().presses();
  return true;
}

void DemoPanelDrive::Tap(platform::Engine& engine) {
  // Read before the touch is sent, or the press could already show in the state it is compared
  // with.
  if (!Read(before_)) {
    stage_ = Stage::Failed;
    return;
  }
  DemoButtonPopulator* start = BoundTo<DemoButtonPopulator>(DemoPanelGame::kButton);
  const auto* rect = start != nullptr && start->button
                         ? dynamic_cast<const platform::RectTransform*>(&start->button->transform())
                         : nullptr;
  if (rect == nullptr) {
    failure_ = "the demo panel has no Start button";
    stage_ = Stage::Failed;
    return;
  }
  platform::RectTransform::Corners corners;
  rect->GetWorldCorners(corners);
  // An overlay canvas: world space is screen space.
  const platform::Vector2 min = platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]);
  const platform::Vector2 max = platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2]);
  // Opposite corners average to the centre: (400,100) and (680,220) give (540,160).
  tapAt_ = (min + max) * 0.5f;
  engine.Input().Tap(tapAt_);
  tapFrame_ = engine.Times().frameCount;
  stage_ = Stage::Tapped;
}

void DemoPanelDrive::Poll(platform::Engine& engine) {
  if (!offReason_.empty()) return;
  switch (stage_) {
    case Stage::Waiting:
      // A hair under the second, so the sum of frame times cannot postpone the tap a frame.
      if (engine.Times().time >= kTapAtSeconds - 1e-9) Tap(engine);
      break;
    case Stage::Tapped:
      // At or past the frame, not exactly on it, so a skipped Poll only delays the reading.
      if (engine.Times().frameCount >= tapFrame_ + kReadAfterFrames) {
        if (!Read(after_)) {
          stage_ = Stage::Failed;
          return;
        }
        stage_ = Stage::Done;
      }
      break;
    case Stage::Done:
    case Stage::Failed:
      break;
  }
}

// One last step without waiting: a reading that is due is still taken, but a tap sent here stays
// unread.
void DemoPanelDrive::Finish(platform::Engine& engine) { Poll(engine); }

// A run that ended before the outcome is no failure. Once done, both the press count and the drawn
// status must have changed: presses going from 0 to 1 under the same status still fail. The
// running state is reported but not judged.
bool DemoPanelDrive::Failed() const {
  if (stage_ == Stage::Failed) return true;
  if (stage_ != Stage::Done) return false;
  return after_.presses == before_.presses || after_.status == before_.status;
}

std::string DemoPanelDrive::Line() const {
  if (!offReason_.empty()) return "ui demo: off (" + offReason_ + ")";
  switch (stage_) {
    case Stage::Waiting:
      return "ui demo: not run (the run ends before its tap)";
    case Stage::Tapped:
      return "ui demo: tap at (" + Number(tapAt_.x) + "," + Number(tapAt_.y) +
             ") not read (the run ends before its outcome)";
    case Stage::Failed:
      return "ui demo: failed (" + failure_ + ")";
    case Stage::Done:
      break;
  }
  // Goes by the press count alone, so the line can say "pressed" while Failed() is true for an
  // unchanged status.
  const bool pressed = after_.presses != before_.presses;
  return "ui demo: tap at (" + Number(tapAt_.x) + "," + Number(tapAt_.y) + ") -> " + DemoPanelGame::kButton +
         (pressed ? " pressed" : " not pressed") + "; " + DemoPanelGame::kRunning + " " + before_.running + " -> " +
         after_.running + "; status \"" + before_.status + "\" -> \"" + after_.status + "\"";
}

nlohmann::ordered_json DemoPanelDrive::Json() const {
  nlohmann::ordered_json j;
  if (!offReason_.empty()) {
    j["off"] = offReason_;
    return j;
  }
  j["done"] = stage_ == Stage::Done;
  if (stage_ == Stage::Failed) j["failure"] = failure_;
  if (stage_ == Stage::Tapped || stage_ == Stage::Done) j["tap"] = {tapAt_.x, tapAt_.y};
  if (stage_ == Stage::Done) {
    j["pressed"] = after_.presses != before_.presses;
    j["running"] = {before_.running, after_.running};
    j["status"] = {before_.status, after_.status};
    j["presses"] = after_.presses;
  }
  // Also true while waiting or tapped, so "ok" proves a press only together with "done"; a drive
  // that is off has neither key.
  j["ok"] = !Failed();
  return j;
}

}  // namespace tv::app
