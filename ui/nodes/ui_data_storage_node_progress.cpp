/*
 * Works out a float fraction each time Progress() is called. The base takes it from a set value or
 * an authored default; one derived kind also writes it to a number text during the read, and the
 * other derives it from a count text while one is bound. Setting progress writes the same
 * progressValue in all three.
 */
#include "ui/nodes/ui_data_storage_node_progress.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeProgress, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(defaultValue)
  TV_FIELD(progressValue)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeProgressNumber, UiDataStorageNodeProgress, "Tarvolin.UI")
  TV_FIELD(numberText)
  TV_FIELD(lowValue)
  TV_FIELD(highValue)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeNumberCountProgress, UiDataStorageNodeProgress, "Tarvolin.UI")
  TV_FIELD(numberCountText)
  TV_FIELD(minimumValue)
  TV_FIELD(maximumValue)
TV_TYPE_END

using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;

float UiDataStorageNodeProgress::Progress() { return progressValue.Assigned() ? progressValue.Value() : defaultValue; }

void UiDataStorageNodeProgress::Progress(float value) { progressValue.SetValue(value); }

void UiDataStorageNodeProgress::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(progressValue.ReferenceNode(), "progressValue");
}

float UiDataStorageNodeProgressNumber::Progress() {
  const float progress = UiDataStorageNodeProgress::Progress();
  if (UiDataStorageNodeNumberText* text = numberText.get()) {
    // With a range of 100 to 200, progress 0.25 shows 125; progress 1.5 shows 200 but is still
    // returned as 1.5.
    text->SetNumber(lowValue + (highValue - lowValue) * std::clamp(progress, 0.f, 1.f));
  }
  return progress;
}

void UiDataStorageNodeProgressNumber::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeProgress::ForEachNodeReference(visit);
  // Called even when no text is bound, so a visitor must accept a null node.
  visit(numberText.get(), "numberText");
}

float UiDataStorageNodeNumberCountProgress::Progress() {
  const UiDataStorageNodeNumberCountText* count = numberCountText.get();
  if (!count) return UiDataStorageNodeProgress::Progress();
  // Must come before the division: an empty range would divide by zero, and clamping does not turn
  // NaN into a number.
  if (minimumValue == maximumValue) return 0;
  // A descending range works too: from 10 down to 0, a count of 4 gives (4 - 10) / (0 - 10) = 0.6.
  const double position = (count->RawCurrentValue() - minimumValue) / (static_cast<double>(maximumValue) - minimumValue);
  return static_cast<float>(std::clamp(position, 0.0, 1.0));
}

void UiDataStorageNodeNumberCountProgress::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeProgress::RemapReferences(referenceMap);
  referenceMap.TryRemap(numberCountText);
}

void UiDataStorageNodeNumberCountProgress::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeProgress::ForEachNodeReference(visit);
  visit(numberCountText.get(), "numberCountText");
}

}  // namespace tv::ui
