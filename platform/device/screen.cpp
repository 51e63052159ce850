/*
 * Holds the screen's size, density, orientation and safe area, and tells listeners when a setter
 * has run. Size and orientation are kept in step: SetResolution turns the orientation to fit the
 * size, and SetOrientation swaps the size to fit the orientation. Setters log first, then validate
 * where needed, store, and notify last, so a listener reads the finished state.
 */
#include "platform/device/screen.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {

// Keeps the current orientation if it already fits, so a resize within landscape does not flip
// which landscape it is. A square counts as not landscape: 800 by 800 turns LandscapeLeft into
// Portrait.
ScreenOrientation Matching(ScreenOrientation current, int width, int height) {
  const bool landscape = width > height;
  if (IsLandscape(current) == landscape) return current;
  return landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

}  // namespace

// The orientation is worked out from width_ and height_, so those members must stay declared
// before orientation_ in the class.
Screen::Screen(const DeviceConfig& config, CallLog& log)
    : log_(log),
      width_(config.screen_width),
      height_(config.screen_height),
      dpi_(config.screen_dpi),
      orientation_(config.orientation.value_or(Matching(ScreenOrientation::Portrait, width_, height_))),
      safe_area_(config.safe_area) {}

// The size is read by cameras, touch and the GUI every frame; recording each read would
// allocate per frame and bury the calls that matter, so size reads are not logged.
int Screen::Width() const { return width_; }

int Screen::Height() const { return height_; }

float Screen::Dpi() const { return log_.Answer("Screen.Dpi", dpi_); }

ScreenOrientation Screen::Orientation() const { return log_.Answer("Screen.Orientation", orientation_); }

ScreenRect Screen::SafeArea() const {
  log_.Record("Screen.SafeArea");
  const auto w = static_cast<float>(width_);
  const auto h = static_cast<float>(height_);
  if (!safe_area_) return {0.0f, 0.0f, w, h};
  // A safe area set for a larger screen stays inside the current one.
  const float x0 = std::clamp(safe_area_->x, 0.0f, w);
  const float y0 = std::clamp(safe_area_->y, 0.0f, h);
  // Using x0 as the lower bound keeps the width from going negative. On a screen 100 wide, x 80
  // and width 50 give edges 80 and 100, so the width becomes 20.
  const float x1 = std::clamp(safe_area_->x + safe_area_->width, x0, w);
  const float y1 = std::clamp(safe_area_->y + safe_area_->height, y0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetResolution(int width, int height) {
  // Logged before the check, so a rejected size is on record although the screen stays as it was.
  log_.Record("Screen.SetResolution", {ToArg(width), ToArg(height)});
  if (width <= 0 || height <= 0)
    throw ArgumentOutOfRangeException("The screen width and height must be positive.", width <= 0 ? "width" : "height");
  width_ = width;
  height_ = height;
  orientation_ = Matching(orientation_, width_, height_);
  Notify();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  log_.Record("Screen.SetOrientation", {ToString(orientation)});
  // Turning 1080 by 1920 to landscape gives 1920 by 1080; a square has nothing to swap.
  if (IsLandscape(orientation) != (width_ > height_) && width_ != height_) std::swap(width_, height_);
  orientation_ = orientation;
  Notify();
}

void Screen::SetSafeArea(std::optional<ScreenRect> area) {
  if (area) {
    log_.Record("Screen.SetSafeArea", {ToArg(area->x), ToArg(area->y), ToArg(area->width), ToArg(area->height)});
    if (!IsValidArea(*area))
      throw ArgumentException("The safe area must have finite numbers and a size of 0 or more.", "area");
  } else {
    log_.Record("Screen.SetSafeArea");
  }
  // Stored as given and clipped only when read, so an area cut by a small screen returns in full
  // once the screen grows.
  safe_area_ = area;
  Notify();
}

Screen::ListenerId Screen::AddChangedListener(ChangedListener listener) {
  // Ids only count up and are not handed out again on removal, so an old id cannot remove a newer
  // listener.
  const ListenerId id = next_listener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Screen::RemoveChangedListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Screen::Notify() {
  // A copy, so listeners may add or remove listeners while being told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    // Checked against the live list: a listener removed earlier in this round is skipped, and one
    // added during it waits for the next change.
    const bool still_listening =
        std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& entry) { return entry.first == id; });
    if (still_listening) listener(*this);
  }
}

}  // namespace tv::platform
