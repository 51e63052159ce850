/*
 * Compares monotonic times and turns a start, an end and a current time into a ratio. The
 * interface overloads cast their arguments and pass them to the typed overloads, so both routes
 * follow the same rules. An empty span becomes the constant 1, while any other goes to
 * NormalisedMonotonicTime, which checks the order of its ends and divides on demand.
 */
#include "framework/motion/interpolation_time.hpp"

#include "framework/extensions/extensions.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::framework {

namespace {

const MonotonicInterpolationTime& AsMonotonic(const IInterpolationTime& time) {
  // The pointer form of the cast yields null on a mismatch, which lets this throw
  // InvalidCastException instead of std::bad_cast.
  const auto* monotonic = dynamic_cast<const MonotonicInterpolationTime*>(&time);
  if (!monotonic) throw InvalidCastException("Specified cast is not valid.");
  return *monotonic;
}

}  // namespace

int MonotonicInterpolationTime::CompareTo(const IInterpolationTime& other) const {
  return CompareTo(AsMonotonic(other));
}

MonotonicInterpolationTime::Normalised MonotonicInterpolationTime::CreateNormalisedTime(
    const MonotonicInterpolationTime& endTime, const MonotonicInterpolationTime& currentTime) const {
  // Has to precede the construction below, whose constructor throws for equal times. The answer is
  // 1 whatever the current time is, so an empty span counts as finished.
  if (CompareTo(endTime) == 0) return Normalised(ConstantNormalisedTime(1.0f));
  return Normalised(NormalisedMonotonicTime(*this, currentTime, endTime));
}

std::unique_ptr<INormalisedTime> MonotonicInterpolationTime::CreateNormalisedTime(
    const IInterpolationTime& endTime, const IInterpolationTime& currentTime) const {
  const MonotonicInterpolationTime& end = AsMonotonic(endTime);
  const MonotonicInterpolationTime& current = AsMonotonic(currentTime);
  return CreateNormalisedTime(end, current).ToHeap();
}

std::unique_ptr<INormalisedTime> MonotonicInterpolationTime::Normalised::ToHeap() const {
  // Copies the alternative held, so the caller gets the constant or the running ratio itself and
  // not the variant wrapper.
  return std::visit([](const auto& t) -> std::unique_ptr<INormalisedTime> {
    return std::make_unique<std::decay_t<decltype(t)>>(t);
  }, time_);
}

NormalisedMonotonicTime::NormalisedMonotonicTime(const MonotonicInterpolationTime& start,
                                                 const MonotonicInterpolationTime& current,
                                                 const MonotonicInterpolationTime& end)
    : startTime(start), currentTime(current), endTime(end) {
  // Rejects a reversed span as well as an empty one, so the divisor in normalisedValue starts out
  // positive.
  if (startTime.CompareTo(endTime) >= 0) {
    throw ArgumentException("Start and end-time are identical - cannot create a normalised time from this.");
  }
}

float NormalisedMonotonicTime::normalisedValue() const {
  using Duration = TimeSpanExtensions::Duration;
  // The times are subtracted as ticks before narrowing to float, so a large clock reading costs
  // the ratio no precision. Start 10 s, current 10.5 s and end 12 s give 0.5 / 2 = 0.25.
  const auto elapsed = Duration(float(TotalSeconds(currentTime.TimeSince(startTime))));
  const auto span = Duration(float(TotalSeconds(endTime.TimeSince(startTime))));
  return TimeSpanExtensions::CalculateParametric(elapsed, span);
}

std::string NormalisedMonotonicTime::ToString() const {
  return "{startTime=" + startTime.ToString() + ", currentTime=" + currentTime.ToString() +
         ", endTime=" + endTime.ToString() + ", normalisedValue=" + platform::FormatNumber(normalisedValue()) + "}";
}

}  // namespace tv::framework
