// The device screen: size in pixels, density, orientation and the area free of notches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"

namespace tv::platform {

class Screen {
 public:
  using ChangedListener = std::function<void(const Screen&)>;
  using ListenerId = std::uint64_t;

  Screen(const DeviceConfig& config, CallLog& log);

  int Width() const;
  int Height() const;
  float Dpi() const;  // 0 when the device reports no density
  ScreenOrientation Orientation() const;
  ScreenRect SafeArea() const;

  // Turns the orientation to match (landscape when wider than tall) and clips a set safe area.
  void SetResolution(int width, int height);
  // Rotating across portrait and landscape swaps width and height.
  void SetOrientation(ScreenOrientation orientation);
  // None: the whole screen again.
  void SetSafeArea(std::optional<ScreenRect> area);

  // Told after every change, in the order added; a listener may add or remove listeners.
  ListenerId AddChangedListener(ChangedListener listener);
  void RemoveChangedListener(ListenerId id);

 private:
  void Notify();

  CallLog& log_;
  int width_;
  int height_;
  float dpi_;
  ScreenOrientation orientation_;
  std::optional<ScreenRect> safe_area_;
  std::vector<std::pair<ListenerId, ChangedListener>> listeners_;
  ListenerId next_listener_ = 1;
};

}  // namespace tv::platform
