/*
 * Keeps an ordered list of calls and answers queries about it, with the ToArg overloads turning
 * arguments into comparable text. Record stamps each entry with a frame and a sequence number and
 * drops the oldest one past the capacity. The queries take the same mutex and return copies, so
 * their results stay valid while other threads go on recording.
 */
#include "platform/device/call_log.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace tv::platform {

std::string ToArg(std::string_view text) { return std::string(text); }

// Building a std::string from a null pointer is undefined, so null becomes empty text.
std::string ToArg(const char* text) { return text == nullptr ? std::string() : std::string(text); }

std::string ToArg(bool flag) { return flag ? "true" : "false"; }

namespace {

template <typename F>
std::string ShortestText(F number) {
  // The shortest round-trip form of a double takes at most 24 characters, so 32 is enough; 0.1f
  // becomes 0.1 and 1.0 becomes 1.
  std::array<char, 32> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
  if (error != std::errc{}) return "?";
  return std::string(buffer.data(), end);
}

}  // namespace

std::string ToArg(float number) { return ShortestText(number); }

std::string ToArg(double number) { return ShortestText(number); }

void CallLog::Record(std::string_view name, std::vector<std::string> args) {
  std::function<std::int64_t()> frame_source;
  {
    std::lock_guard lock(mutex_);
    frame_source = frame_source_;
  }
  // The source runs outside the lock: it may itself be a logged call.
  const std::int64_t frame = frame_source ? frame_source() : -1;
  // The sequence number is taken in the same locked step as the append, so list order and sequence
  // order agree even when two threads fetched their frames the other way round.
  std::lock_guard lock(mutex_);
  records_.push_back(CallRecord{next_sequence_++, frame, std::string(name), std::move(args)});
  // One entry is added per call, so removing one is enough. With capacity 2, a third call drops
  // sequence 0, keeps 1 and 2 and makes dropped_ 1.
  if (capacity_ != 0 && records_.size() > capacity_) {
    records_.pop_front();
    ++dropped_;
  }
}

void CallLog::SetFrameSource(std::function<std::int64_t()> frame_source) {
  std::lock_guard lock(mutex_);
  frame_source_ = std::move(frame_source);
}

std::vector<CallRecord> CallLog::Entries() const {
  std::lock_guard lock(mutex_);
  return {records_.begin(), records_.end()};
}

std::vector<std::string> CallLog::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(records_.size());
  for (const auto& record : records_) names.push_back(record.name);
  return names;
}

std::size_t CallLog::size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

std::uint64_t CallLog::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t CallLog::Count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [&](const CallRecord& r) { return r.name == name; }));
}

std::vector<CallRecord> CallLog::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> found;
  for (const auto& record : records_)
    if (record.name == name) found.push_back(record);
  return found;
}

std::optional<CallRecord> CallLog::Last(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->name == name) return *it;
  return std::nullopt;
}

bool CallLog::Contains(std::string_view name, const std::vector<std::string>& args) const {
  std::lock_guard lock(mutex_);
  return std::any_of(records_.begin(), records_.end(),
                     [&](const CallRecord& r) { return r.name == name && r.args == args; });
}

void CallLog::Clear() {
  std::lock_guard lock(mutex_);
  // The frame source and the capacity stay as they were.
  records_.clear();
  next_sequence_ = 0;
  dropped_ = 0;
}

}  // namespace tv::platform
