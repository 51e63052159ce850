// Ordered record of every call into the device services, for assertions. Arguments are kept as
// text so a test compares what was asked without knowing each service's types.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

struct CallRecord {
  std::uint64_t sequence = 0;  // counts the calls recorded since the log was made or cleared
  std::int64_t frame = -1;     // the engine's frame at the call; -1 before a frame source is set
  std::string name;            // "<Service>.<Call>", e.g. "Vibrator.Vibrate"
  std::vector<std::string> args;
  friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

// Argument text: numbers in their shortest round-trip form, flags as true/false.
std::string ToArg(std::string_view text);
std::string ToArg(const char* text);  // else a literal would pick the bool overload
std::string ToArg(bool flag);
std::string ToArg(float number);
std::string ToArg(double number);
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string ToArg(T number) {
  return std::to_string(number);
}

class CallLog {
 public:
  explicit CallLog(std::size_t capacity = 0) : capacity_(capacity) {}

  void Record(std::string_view name, std::vector<std::string> args = {});
  // Records a call without arguments and passes its answer through.
  template <typename T>
  const T& Answer(std::string_view name, const T& value) {
    Record(name);
    return value;
  }
  // The engine points this at its frame counter.
  void SetFrameSource(std::function<std::int64_t()> frame_source);

  std::vector<CallRecord> Entries() const;
  std::vector<std::string> Names() const;
  std::size_t size() const;
  // Entries dropped at the capacity, oldest first.
  std::uint64_t dropped() const;

  std::size_t Count(std::string_view name) const;
  std::vector<CallRecord> Find(std::string_view name) const;
  std::optional<CallRecord> Last(std::string_view name) const;
  bool Contains(std::string_view name, const std::vector<std::string>& args) const;

  // Starts afresh: sequence numbers count from 0 again.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::deque<CallRecord> records_;
  std::uint64_t next_sequence_ = 0;
  std::uint64_t dropped_ = 0;
  std::function<std::int64_t()> frame_source_;
};

}  // namespace tv::platform
