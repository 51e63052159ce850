/*
 * Computes text on request for a countdown, a time span, a date and the application version; no
 * result is cached. The timer keeps a single number, endTime, whose meaning depends on mode, and
 * its setters store the number and then switch the mode. Epoch mode alone compares it with the
 * clock: OnUpdate watches for the end, falls back to Relative with zero and raises
 * OnEndTimeReached. The other kinds have no frame updates and show a new value when their text is
 * next formatted.
 */
#include "ui/nodes/ui_data_storage_node_time_text.hpp"

#include <charconv>

#include "framework/device/application_helper.hpp"
#include "framework/managers/base_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/composite_format.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeTimer, UiDataStorageNodeRawText, "Tarvolin.UI")
  TV_FIELD(unitLimit)
  TV_RUNTIME_FIELD(mode)
  TV_RUNTIME_FIELD(endTime)
  TV_FIELD(disableAtZero)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeTimeSpanText, UiDataStorageNodeRawText, "Tarvolin.UI")
  TV_RUNTIME_FIELD(timeMask)
  TV_RUNTIME_FIELD(duration)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeShortDate, UiDataStorageNodeRawText, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeVersionText, UiDataStorageNodeRawText, "Tarvolin.UI")
TV_TYPE_END

namespace {
void AppendNumber(std::string& out, std::int64_t value) {
  // A 64-bit number needs at most 20 characters with its sign, so the conversion cannot run out of
  // room. No terminator is written, hence the end pointer.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}
}  // namespace

// ---- timer ----------------------------------------------------------------------------

UiDataStorageNodeTimer::~UiDataStorageNodeTimer() = default;

// Change the mode here and not through the public field, or the per-frame registration no longer
// matches it. Setting the current mode again does nothing, so EndTime() on a running countdown
// moves its end without registering twice.
void UiDataStorageNodeTimer::TimerMode(Mode value) {
  if (value == mode) return;
  // A destroyed node's registration has already ended with its wrapper.
  if (mode == Mode::Epoch && IsRegisteredForUpdate(framework::UpdateType::PerFrame)) {
    UnregisterForUpdate(framework::UpdateType::PerFrame);
  }
  mode = value;
  if (value == Mode::Epoch) RegisterForUpdate(framework::UpdateType::PerFrame);
}

std::int32_t UiDataStorageNodeTimer::CurrentTime() { return framework::BaseManager::EpochSeconds(); }

void UiDataStorageNodeTimer::EndTime(std::int32_t value) {
  endTime = value;
  TimerMode(Mode::Epoch);
}

void UiDataStorageNodeTimer::Duration(std::int32_t value) {
  endTime = value;
  TimerMode(Mode::Duration);
}

void UiDataStorageNodeTimer::TimeRemaining(std::int32_t value) {
  endTime = value;
  TimerMode(Mode::Relative);
}

// Leaves a zero that TimerText shows as "0s". If a countdown was running, its frame updates stop
// and OnEndTimeReached is not raised.
void UiDataStorageNodeTimer::ClearEndTime() {
  endTime = 0;
  TimerMode(Mode::Relative);
}

std::int32_t UiDataStorageNodeTimer::TimeRemaining() const {
  switch (mode) {
    case Mode::None:
      return 0;
    case Mode::Epoch: {
      // The 64-bit subtraction cannot overflow, even for a very negative endTime. An end that has
      // passed counts as 0.
      const std::int64_t left = std::int64_t{endTime} - CurrentTime();
      return left > 0 ? static_cast<std::int32_t>(left) : 0;
    }
    case Mode::Duration:
    // Neither mode counts down: the stored seconds come back as they are. The two differ in which
    // zero units TimerText shows.
    case Mode::Relative:
      return endTime;
  }
  throw InvalidOperationException("Unsupported mode: " + platform::EnumToString(mode));
}

std::string UiDataStorageNodeTimer::TimerText() const {
  const std::int32_t remaining = TimeRemaining();
  // Each remainder can be taken from the full value because every unit divides the next larger
  // one: 90061 gives 1 day, 1 hour, 1 minute and 1 second.
  std::int32_t days = remaining / secondsPerDay;
  std::int32_t hours = remaining % secondsPerDay / secondsPerHour;
  std::int32_t minutes = remaining % secondsPerHour / secondsPerMinute;
  const std::int32_t seconds = remaining % secondsPerMinute;

  // One day and less than an hour reads as 24 hours; one hour and less than a
  // minute as 60 minutes; exactly one minute as 60 seconds.
  if (days == 1 && hours == 0) {
    days = 0;
    hours = 24;
  }
  if (days == 0) {
    // 3600 becomes "60m 0s" in a countdown and "60m " in Duration mode.
    if (hours == 1 && minutes == 0) {
      hours = 0;
      minutes = 60;
    }
    // Returns ahead of the unit selection, so unitLimit and mode have no influence on this text.
    if (minutes == 1 && hours == 0 && seconds == 0) return "60s";
  }

  bool showDays = days > 0;
  bool showHours = hours > 0;
  bool showMinutes = minutes > 0;
  // Zero seconds are shown when nothing at all remains, as the text would otherwise be empty.
  bool showSeconds = seconds > 0 || remaining == 0;
  if (mode == Mode::Duration) {
    // A zero unit shows only between two shown ones.
    if (showDays && (showMinutes || showSeconds)) showHours = true;
    // Depends on the hours having been decided just before: 172805 seconds first gains hours, then
    // minutes, and reads "2d 0h 0m 5s", while 172800 stays "2d ".
    if (showHours && showSeconds) showMinutes = true;
  } else {
    // Outside Duration mode, every unit below the largest one is shown, zero or not: 7200 gives
    // "2h 0m 0s".
    if (showDays) showHours = showMinutes = showSeconds = true;
    if (showHours) showMinutes = showSeconds = true;
    if (showMinutes) showSeconds = true;
  }
  // Units are counted from the largest shown one and the rest is cut off, not rounded: 119 seconds
  // with a limit of 1 gives "1m ". A limit of 3 matters only with days, since without them there
  // are at most three units.
  switch (unitLimit) {
    case 3:
      if (showDays) showSeconds = false;
      break;
    case 2:
      if (showDays) {
        showMinutes = showSeconds = false;
      } else if (showHours) {
        showSeconds = false;
      }
      break;
    case 1:
      if (showDays) {
        showHours = showMinutes = showSeconds = false;
      } else if (showHours) {
        showMinutes = showSeconds = false;
      } else if (showMinutes) {
        showSeconds = false;
      }
      break;
    default:
      break;
  }

  std::string out;
  if (showDays) {
    AppendNumber(out, days);
    out += "d ";
  }
  if (showHours) {
    AppendNumber(out, hours);
    out += "h ";
  }
  if (showMinutes) {
    AppendNumber(out, minutes);
    out += "m ";
  }
  if (showSeconds) {
    AppendNumber(out, seconds);
    out += 's';
  }
  return out;
}

std::string UiDataStorageNodeTimer::FormatText(const std::string& originalText) {
  // Only here does originalText reach the result; otherwise the countdown replaces it.
  if (disableAtZero && TimeRemaining() == 0) return UiDataStorageNodeRawText::FormatText(originalText);
  return UiDataStorageNodeRawText::FormatText(TimerText());
}

framework::UpdateState UiDataStorageNodeTimer::OnUpdate() {
  // An end of zero or less counts as not set: the node stays registered and raises nothing.
  if (endTime <= 0) return framework::UpdateState::Updating;
  if (CurrentTime() < endTime) return framework::UpdateState::Updating;
  // The state is reset before the event is raised, so a handler may call EndTime() and start a new
  // countdown that nothing here undoes. Leaving Epoch mode also means one event per countdown.
  endTime = 0;
  TimerMode(Mode::Relative);
  if (!OnEndTimeReached.IsEmpty()) OnEndTimeReached.Invoke();
  return framework::UpdateState::Updating;
}

// ---- time span ------------------------------------------------------------------------

UiDataStorageNodeTimeSpanText::~UiDataStorageNodeTimeSpanText() = default;

void UiDataStorageNodeTimeSpanText::Duration(std::int64_t ticks) {
  duration = ticks;
  if (!text.Assigned()) return;
  // Taken out before Unset() discards it, so that the same value can be put back.
  const std::optional<std::string> value = text.Value();
  text.Unset();
  text.SetValue(value);
}

void UiDataStorageNodeTimeSpanText::AddMask(TimeMask mask) {
  timeMask = static_cast<TimeMask>(static_cast<std::uint32_t>(timeMask) | static_cast<std::uint32_t>(mask));
}

bool UiDataStorageNodeTimeSpanText::IsSet(TimeMask mask) const {
  const auto have = static_cast<std::uint32_t>(timeMask);
  const auto want = static_cast<std::uint32_t>(mask);
  // Without this case None would always count as set, since no bits are asked for.
  if (want == 0) return have == 0;
  return (have & want) == want;
}

std::string UiDataStorageNodeTimeSpanText::FormatText(const std::string&) {
  std::string format;
  const bool minutesPart = IsSet(TimeMask::Minutes);
  const bool secondsPart = IsSet(TimeMask::Seconds);
  // The indexes stay fixed to minutes, seconds and milliseconds whatever the mask selects, so all
  // three values can be passed each time.
  if (minutesPart) format += "{0:00}";
  if (secondsPart) format += minutesPart ? ":{1:00}" : "{1:00}";
  if (IsSet(TimeMask::Milliseconds)) format += secondsPart ? ":{2:00}" : "{2:00}";
  using platform::DateTime;
  // Whole hours are dropped: 62 minutes shows as 02. For 1252500000 ticks the three values are 2,
  // 5 and 250.
  const auto minutes = static_cast<std::int32_t>(duration / DateTime::kTicksPerMinute % 60);
  const auto seconds = static_cast<std::int32_t>(duration / DateTime::kTicksPerSecond % 60);
  const auto milliseconds = static_cast<std::int32_t>(duration / DateTime::kTicksPerMillisecond % 1000);
  return UiDataStorageNodeRawText::FormatText(platform::Format(format, minutes, seconds, milliseconds));
}

// ---- short date -----------------------------------------------------------------------

UiDataStorageNodeShortDate::~UiDataStorageNodeShortDate() = default;

// Neither SetDate touches the text value, unlike the time span's Duration().
void UiDataStorageNodeShortDate::SetDate(double epochSeconds) {
  dateTime = platform::DateTime::FromUnixSeconds(epochSeconds);
}

void UiDataStorageNodeShortDate::SetDate(const platform::DateTime& date) { dateTime = date; }

std::string UiDataStorageNodeShortDate::DateText() const {
  // The culture is read on each call, so a change of culture shows with the next formatting.
  return dateTime.ToString("d", platform::Culture::Current());
}

std::string UiDataStorageNodeShortDate::FormatText(const std::string&) {
  return UiDataStorageNodeRawText::FormatText(DateText());
}

// ---- version --------------------------------------------------------------------------

UiDataStorageNodeVersionText::~UiDataStorageNodeVersionText() = default;

std::string UiDataStorageNodeVersionText::AssignedText() {
  if (bypassFormatting) return text.Value().value_or(std::string());
  std::string version = platform::Engine::Current().Device().Application().Version();
  version += framework::ApplicationInfo::BuildNumberSuffix();
  const std::optional<std::string> suffixPart = Suffix();
  // An empty suffix counts like an absent one, so no dangling "." is left.
  if (suffixPart && !suffixPart->empty()) {
    version += '.';
    version += *suffixPart;
  }
  return version;
}

std::string UiDataStorageNodeVersionText::FormatText(const std::string&) {
  // AssignedText() returns the version without prefix and suffix, so Format(AssignedText()) adds
  // them just once.
  return UiDataStorageNodeRawText::FormatText(AssignedText());
}

}  // namespace tv::ui
