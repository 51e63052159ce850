// Text nodes that compute their text: a countdown, the minutes, seconds and
// milliseconds of a duration, a date and the application's version. Each
// passes its text to the base FormatText, so placeholders, prefix and suffix
// apply. They raise nothing when their time passes: their widgets poll.
//
//   timer->EndTime(UiManager::EpochSeconds() + 125);   // "2m 5s", ticking down
//   span->Duration(ticks);                             // "02:05:250"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/execution/update_type.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/text/date_time.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

class UiDataStorageNodeTimer : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeTimer);

 public:
  enum class Mode : std::int32_t { None = 0, Epoch = 1, Duration = 2, Relative = 3 };
  TV_NESTED_ENUM(Mode, None, Epoch, Duration, Relative)

  static constexpr std::int32_t secondsPerMinute = 60;
  static constexpr std::int32_t secondsPerHour = 3600;
  static constexpr std::int32_t secondsPerDay = 86400;

  UiDataStorageNodeTimer() = default;
  ~UiDataStorageNodeTimer() override;

  // Largest number of units shown: 1, 2 or 3; anything else shows all selected.
  std::int32_t unitLimit = 0;
  Mode mode = Mode::None;
  // Epoch: whole seconds since 1970 UTC; Duration and Relative: seconds.
  std::int32_t endTime = 0;
  // With no time left, show the plain text instead of the countdown.
  bool disableAtZero = false;
  // Raised from the frame loop when an epoch countdown reaches its end.
  platform::Event<> OnEndTimeReached;

  Mode TimerMode() const { return mode; }
  // Only Epoch mode runs per frame: entering it registers, leaving it cancels.
  void TimerMode(Mode value);
  static std::int32_t CurrentTime();
  void EndTime(std::int32_t value);
  void Duration(std::int32_t value);
  void TimeRemaining(std::int32_t value);
  void ClearEndTime();
  // InvalidOperationException "Unsupported mode: <mode>" outside the modes.
  std::int32_t TimeRemaining() const;

  // "1d 1h 1m 1s", "2m " ... (a text without seconds ends with a blank).
  std::string TimerText() const;

  std::string FormatText(const std::string& originalText) override;
  bool Assigned() const override { return true; }
  std::string AssignedText() override { return FormatText(std::string()); }

  framework::UpdateState OnUpdate() override;
};

class UiDataStorageNodeTimeSpanText : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeTimeSpanText);

 public:
  enum class TimeMask : std::uint32_t { None = 0, Milliseconds = 1, Seconds = 2, Minutes = 4, All = 7 };
  TV_NESTED_FLAGS_ENUM(TimeMask, None, Milliseconds, Seconds, Minutes, All)

  UiDataStorageNodeTimeSpanText() = default;
  ~UiDataStorageNodeTimeSpanText() override;

  TimeMask timeMask = TimeMask::All;
  // 100 ns ticks.
  std::int64_t duration = 0;

  std::int64_t Duration() const { return duration; }
  // Sets the text value again (when it has one) so that observing widgets refresh.
  void Duration(std::int64_t ticks);
  void ClearMask() { timeMask = TimeMask::None; }
  void AddMask(TimeMask mask);
  // For None: whether nothing is set; else whether every bit of `mask` is.
  bool IsSet(TimeMask mask) const;

  // Minutes, seconds and milliseconds of the duration ("02:05:250" with All);
  // the input is not used.
  std::string FormatText(const std::string& originalText) override;
};

class UiDataStorageNodeShortDate : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeShortDate);

 public:
  UiDataStorageNodeShortDate() = default;
  ~UiDataStorageNodeShortDate() override;

  // Starts at the minimum date, 0001-01-01.
  platform::DateTime dateTime;

  // 1970-01-01 00:00:00 plus the seconds, to the millisecond.
  void SetDate(double epochSeconds);
  void SetDate(const platform::DateTime& date);
  // In the current culture's short date pattern, as stored (no zone conversion).
  std::string DateText() const;

  std::string FormatText(const std::string& originalText) override;
  bool Assigned() const override { return true; }
  std::string AssignedText() override { return FormatText(std::string()); }
};

class UiDataStorageNodeVersionText : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeVersionText);

 public:
  UiDataStorageNodeVersionText() = default;
  ~UiDataStorageNodeVersionText() override;

  // A last version part of a derived kind; none here.
  virtual std::optional<std::string> Suffix() const { return std::nullopt; }

  bool Assigned() const override { return true; }
  // The authored text with bypassFormatting (InvalidOperationException when it
  // has none), else the version, the build number suffix and "." + Suffix.
  std::string AssignedText() override;
  std::string FormatText(const std::string& originalText) override;
};

}  // namespace tv::ui
