/*
 * Works out which text a number, a running count, a date or the application's name hands to the
 * text base, whose FormatText then finishes it. A number is rounded when SetNumber stores it;
 * AssignedText later picks the short, plain or format-text form of the stored value. The counting
 * node refreshes that stored number from its clock inside FormatText, so it is only as recent as
 * the last text asked for. Number and name nodes ignore the original text they are given, while
 * the date node falls back to it when it has no date to show.
 */
#include "ui/nodes/ui_data_storage_node_number.hpp"

#include <chrono>
#include <cmath>
#include <limits>

#include "framework/localisation/locale.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/date_time.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeNumberText, UiDataStorageNodeRawText, "Tarvolin.UI")
  TV_FIELD(valueRoundingOption)
  TV_FIELD(stringFormat)
  TV_FIELD(number)
  TV_FIELD(displayShortText)
  TV_FIELD(emptyWhenZero)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeNumberCountText, UiDataStorageNodeNumberText, "Tarvolin.UI")
  TV_FIELD(animateCountDataStorage)
  TV_FIELD(linearDuration)
  TV_FIELD(perInterval)
  TV_RUNTIME_FIELD(StartValue)
  TV_RUNTIME_FIELD(TargetValue)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeOrdinalNumber, UiDataStorageNodeNumberText, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeDateTime, UiDataStorageNodeRawText, "Tarvolin.UI")
  TV_FIELD(time)
  TV_FIELD(relativeLocalTime)
  TV_FIELD(format)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeApplicationNameText, UiDataStorageNodeRawText, "Tarvolin.UI")
TV_TYPE_END

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

namespace {

// The nearest integer, an exact half to the even neighbour.
double RoundHalfToEven(double value) {
  // Flooring first keeps the fraction in 0 to 1 for negative values too: 2.5 gives 2, 3.5 gives 4,
  // and -2.5 has below -3 and fraction 0.5, so the odd -3 moves up to -2.
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

// ---- number text --------------------------------------------------------------------

UiDataStorageNodeNumberText::UiDataStorageNodeNumberText() { valueRoundingOption = ValueRoundingOption::Floor; }

double UiDataStorageNodeNumberText::RoundValue(double value, ValueRoundingOption option) {
  switch (option) {
    case ValueRoundingOption::None:
      return value;
    case ValueRoundingOption::Floor:
      return std::floor(value);
    case ValueRoundingOption::Ceiling:
      return std::ceil(value);
    case ValueRoundingOption::Round:
      return RoundHalfToEven(value);
    case ValueRoundingOption::RoundToNearest10:
      // The half rule applies to the tens: 25 becomes 2.5, then 2, then 20, while 35 becomes 3.5,
      // then 4, then 40.
      return RoundHalfToEven(value / 10) * 10;
  }
  throw InvalidOperationException("Unsupported rounding option: " + std::to_string(static_cast<std::int32_t>(option)));
}

// Rounding happens only here. A value written straight to number stays unrounded, and changing
// valueRoundingOption later does not touch a number already stored.
void UiDataStorageNodeNumberText::SetNumber(double value) { number = RoundValue(value, valueRoundingOption); }

std::string UiDataStorageNodeNumberText::AssignedText() {
  // The order is the precedence: the base's own text first, then the short form, which wins over
  // stringFormat.
  if (bypassFormatting) return UiDataStorageNodeRawText::AssignedText();
  if (displayShortText) return UiManager::ShortValue(number, "0");
  // Two cultures, as the game always had them: the plain text in the
  // process's, a format text in the game's.
  if (stringFormat.empty()) return platform::FormatNumber(number);
  return platform::FormatNumber(number, stringFormat, framework::Locale::CultureInfo());
}

std::string UiDataStorageNodeNumberText::FormatText(const std::string&) {
  // The bound is the smallest positive float, about 1.4e-45, so negative zero and doubles too
  // small for a float also count as zero. The stored number is tested, not the value passed in:
  // 0.7 under Floor is stored as 0 and shows nothing. The test precedes AssignedText, so it holds
  // with bypassFormatting as well.
  if (emptyWhenZero && std::fabs(number) < std::numeric_limits<float>::denorm_min()) return std::string();
  // AssignedText is virtual, so a derived node such as the ordinal changes the text without
  // overriding FormatText. Naming the common base skips the raw text node's own FormatText.
  return UiDataStorageNodeTextCommon::FormatText(AssignedText());
}

// ---- counting number text -------------------------------------------------------------

UiDataStorageNodeNumberCountText::UiDataStorageNodeNumberCountText() {
  valueRoundingOption = ValueRoundingOption::Floor;
  linearDuration = 1;
}

void UiDataStorageNodeNumberCountText::SetCountValues(double startValue, double targetValue) {
  StartValue = startValue;
  TargetValue = targetValue;
  float duration = linearDuration;
  // With linearDuration 0.5, a count from 100 to 110 lasts 5. The absolute difference gives a
  // count downwards a positive duration too, and equal ends give 0.
  if (perInterval) duration *= std::fabs(static_cast<float>(targetValue - startValue));
  if (UiDataStorageNodeAnimate* clock = animateCountDataStorage.get()) clock->SetAnimationTimeValues(duration);
}

double UiDataStorageNodeNumberCountText::RawCurrentValue() const {
  const UiDataStorageNodeAnimate* clock = animateCountDataStorage.get();
  // Without a clock alpha is 1, which yields the target at once. With one, 100 to 200 at alpha
  // 0.25 reads 125.
  const double alpha = clock ? static_cast<double>(clock->NormalizedPlaybackTime()) : 1.0;
  return StartValue + (TargetValue - StartValue) * alpha;
}

double UiDataStorageNodeNumberCountText::CurrentValue() const {
  const double raw = RawCurrentValue();
  // Only Ceiling and Floor act here. Under Round a raw 14.6 is returned as it is, and becomes 15
  // only when FormatText passes it through SetNumber.
  if (valueRoundingOption == ValueRoundingOption::Ceiling) return std::ceil(raw);
  if (valueRoundingOption == ValueRoundingOption::Floor) return std::floor(raw);
  return raw;
}

std::string UiDataStorageNodeNumberCountText::FormatText(const std::string& originalText) {
  // Overwrites number on each call, so a value set by hand on a counting node does not survive the
  // next FormatText.
  SetNumber(CurrentValue());
  return UiDataStorageNodeNumberText::FormatText(originalText);
}

void UiDataStorageNodeNumberCountText::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeNumberText::RemapReferences(referenceMap);
  referenceMap.TryRemap(animateCountDataStorage);
}

void UiDataStorageNodeNumberCountText::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeNumberText::ForEachNodeReference(visit);
  // Reported even when no clock is set, so a visitor has to accept null.
  visit(animateCountDataStorage.get(), "animateCountDataStorage");
}

// ---- ordinal ------------------------------------------------------------------------

UiDataStorageNodeOrdinalNumber::UiDataStorageNodeOrdinalNumber() { valueRoundingOption = ValueRoundingOption::Floor; }

// Replaces the number text's choice entirely: displayShortText, stringFormat and bypassFormatting
// have no effect on an ordinal.
std::string UiDataStorageNodeOrdinalNumber::AssignedText() {
  // Toward zero; a number beyond the 32-bit range (or not a number) reads as
  // the range's minimum, as the platform's conversion gives it.
  constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  // The open bounds admit what truncates into range, so 2147483647.5 still gives 2147483647. The
  // test must come before the cast, which is undefined for a value outside the range; not-a-number
  // fails both comparisons.
  const std::int32_t n = (number > low - 1 && number < high + 1) ? static_cast<std::int32_t>(number)
                                                                 : std::numeric_limits<std::int32_t>::min();
  return ToOrdinalString(n);
}

std::string UiDataStorageNodeOrdinalNumber::ToOrdinalString(std::int32_t n) {
  std::string text = std::to_string(n);
  if (n <= 0) return text;
  const int lastTwo = n % 100;
  // The teens are tested before the last digit: 111 leaves 11 and reads "111th", while 121 leaves
  // 21 and goes on to "121st".
  if (lastTwo >= 11 && lastTwo <= 13) return text + "th";
  switch (n % 10) {
    case 1:
      return text + "st";
    case 2:
      return text + "nd";
    case 3:
      return text + "rd";
    default:
      return text + "th";
  }
}

// ---- date and time --------------------------------------------------------------------

bool UiDataStorageNodeDateTime::TryGetDateTimeText(std::string& dateText) const {
  const bool relative = relativeLocalTime.Assigned() && relativeLocalTime.Value();
  const bool timed = time.Assigned();
  // Returning false leaves dateText untouched. The relative flag alone is enough for a date: with
  // no time assigned the offset is 0 and the text shows the present moment.
  if (!relative && !timed) return false;
  const double seconds = timed ? static_cast<double>(time.Value()) : 0.0;
  platform::DateTime moment;
  if (relative) {
    const auto local = platform::Engine::Current().Clock().LocalNow().time_since_epoch();
    const double now = std::chrono::duration<double>(local).count();
    // The assigned time acts as an offset here, so 3600 shows the moment one hour ahead.
    moment = platform::DateTime::FromUnixSeconds(now, platform::DateTimeKind::Local).AddSeconds(seconds);
  } else {
    // Here the same field is an absolute reading: 86400 is midnight on 1970-01-02.
    moment = platform::DateTime::FromUnixSeconds(seconds);
  }
  // Empty: the general pattern, short date then long time.
  dateText = platform::FormatDateTime(moment, format.empty() ? std::string_view("G") : std::string_view(format),
                                      framework::Locale::CultureInfo());
  return true;
}

std::string UiDataStorageNodeDateTime::FormatText(const std::string& originalText) {
  std::string dateText;
  if (TryGetDateTimeText(dateText)) return UiDataStorageNodeTextCommon::FormatText(dateText);
  return UiDataStorageNodeTextCommon::FormatText(originalText);
}

void UiDataStorageNodeDateTime::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeRawText::ForEachNodeReference(visit);
  visit(time.ReferenceNode(), "time");
  visit(relativeLocalTime.ReferenceNode(), "relativeLocalTime");
}

// ---- application name -------------------------------------------------------------------

std::string UiDataStorageNodeApplicationNameText::AssignedText() {
  // With bypassFormatting the raw text base supplies the text and the device is not asked.
  if (bypassFormatting) return UiDataStorageNodeRawText::AssignedText();
  return platform::Engine::Current().Device().Application().ProductName();
}

std::string UiDataStorageNodeApplicationNameText::FormatText(const std::string&) {
  return UiDataStorageNodeTextCommon::FormatText(AssignedText());
}

}  // namespace tv::ui
