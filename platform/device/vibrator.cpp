/*
 * Records vibrations in a list and logs the requests. A request is logged first, then checked, and
 * added last, so a rejected one shows up in the log but not in the list.
 */
#include "platform/device/vibrator.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"

namespace tv::platform {

Vibrator::Vibrator(const DeviceConfig& config, CallLog& log) : log_(log), has_vibrator_(config.has_vibrator) {}

bool Vibrator::HasVibrator() const { return log_.Answer("Vibrator.HasVibrator", has_vibrator_); }

void Vibrator::Vibrate() {
  log_.Record("Vibrator.Vibrate");
  Add(Vibration{});
}

void Vibrator::Vibrate(std::int64_t milliseconds) {
  log_.Record("Vibrator.Vibrate", {ToArg(milliseconds)});
  if (milliseconds < 0)
    throw ArgumentOutOfRangeException("The vibration must last 0 milliseconds or more.", "milliseconds");
  Add(Vibration{Vibration::Kind::OneShot, milliseconds, {}, -1});
}

void Vibrator::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
  std::vector<std::string> args;
  // One place more than the pattern has, for the repeat index that is appended at the end.
  args.reserve(pattern.size() + 1);
  for (const auto step : pattern) args.push_back(ToArg(step));
  args.push_back(ToArg(repeat));
  log_.Record("Vibrator.VibratePattern", std::move(args));
  if (std::any_of(pattern.begin(), pattern.end(), [](std::int64_t step) { return step < 0; }))
    throw ArgumentOutOfRangeException("Every step of a vibration pattern must last 0 milliseconds or more.", "pattern");
  // The sign is tested before the cast, as -1 would turn into a huge unsigned number. An empty
  // pattern accepts -1 but not 0, since it has no step to repeat from.
  if (repeat < -1 || (repeat >= 0 && static_cast<std::size_t>(repeat) >= pattern.size()))
    throw ArgumentOutOfRangeException("The repeat index must be -1 or an index into the pattern.", "repeat");
  Add(Vibration{Vibration::Kind::Pattern, 0, {pattern.begin(), pattern.end()}, repeat});
}

// Without a vibrator the request is dropped silently; the callers have already checked and logged
// it.
void Vibrator::Add(Vibration vibration) {
  if (has_vibrator_) vibrations_.push_back(std::move(vibration));
}

}  // namespace tv::platform
