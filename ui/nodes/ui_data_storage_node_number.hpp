// Text nodes that show numbers and times: a rounded number (plain, shortened
// or through a format text), a number counting from a start to a target on an
// animate node's clock, an ordinal, a date and the application's name. They
// decide which text goes into the text base's formatting, nothing more.
//
//   coins->SetNumber(1234567.8);          // Floor: 1234567
//   coins->displayShortText = true;       // Format(...) == "1.23M"
//   counter->SetCountValues(100, 200);    // then the clock Start, Forward
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/reflect/enum_info.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

enum class ValueRoundingOption : std::int32_t { None = 0, Floor = 1, Ceiling = 2, Round = 3, RoundToNearest10 = 4 };
TV_ENUM(ValueRoundingOption, None, Floor, Ceiling, Round, RoundToNearest10)

class UiDataStorageNodeNumberText : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeNumberText);

 public:
  UiDataStorageNodeNumberText();

  ValueRoundingOption valueRoundingOption = ValueRoundingOption::Floor;
  // A numeric format text, read in the game's culture.
  std::string stringFormat;
  double number = 0;
  bool displayShortText = false;
  bool emptyWhenZero = false;

  // Stores the value rounded by the option; raises nothing. An option outside
  // the enumeration is an InvalidOperationException and keeps the number.
  void SetNumber(double value);
  static double RoundValue(double value, ValueRoundingOption option);

  bool Assigned() const override { return true; }
  std::string AssignedText() override;
  std::string FormatText(const std::string& originalText) override;
};

// Counts from StartValue to TargetValue, linearly in the clock's time.
class UiDataStorageNodeNumberCountText : public UiDataStorageNodeNumberText {
  TV_REFLECTABLE(UiDataStorageNodeNumberCountText);

 public:
  UiDataStorageNodeNumberCountText();

  platform::Ref<UiDataStorageNodeAnimate> animateCountDataStorage;
  float linearDuration = 1;
  // The duration is per unit of difference between start and target.
  bool perInterval = false;
  double StartValue = 0;
  double TargetValue = 0;

  // Gives the clock the count's duration; leaves its state alone.
  void SetCountValues(double startValue, double targetValue);
  // The count now; without a clock, the target.
  double RawCurrentValue() const;
  double CurrentValue() const;
  static double Lerp(double start, double target, double alpha) { return (target - start) * alpha + start; }

  std::string FormatText(const std::string& originalText) override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeOrdinalNumber : public UiDataStorageNodeNumberText {
  TV_REFLECTABLE(UiDataStorageNodeOrdinalNumber);

 public:
  UiDataStorageNodeOrdinalNumber();

  std::string AssignedText() override;
  // "1st", "2nd", "11th", "101st"; 0 and below without a suffix.
  static std::string ToOrdinalString(std::int32_t n);
};

class UiDataStorageNodeDateTime : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeDateTime);

 public:
  UiDataStorageNodeDateTime() = default;

  // Whole seconds: since 1970-01-01 00:00:00 as a clock reading, or from now
  // in local time when relativeLocalTime holds.
  IntegerValue time;
  BooleanValue relativeLocalTime;
  // A date format text; empty is the culture's general pattern.
  std::string format;

  bool TryGetDateTimeText(std::string& dateText) const;
  std::string FormatText(const std::string& originalText) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeApplicationNameText : public UiDataStorageNodeRawText {
  TV_REFLECTABLE(UiDataStorageNodeApplicationNameText);

 public:
  UiDataStorageNodeApplicationNameText() = default;

  bool Assigned() const override { return true; }
  std::string AssignedText() override;
  std::string FormatText(const std::string& originalText) override;
};

}  // namespace tv::ui
