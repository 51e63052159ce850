// Fractions for fill images and float parameters of animation controllers:
// an authored or set progress, one that also shows itself as a number, and one
// read off a counting number text's position between two values.
#pragma once

#include "ui/data/typed_values.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"

namespace tv::ui {

class UiDataStorageNodeProgress : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeProgress);

 public:
  UiDataStorageNodeProgress() = default;

  float defaultValue = 0;
  FloatValue progressValue;

  // progressValue when it has a value, else defaultValue.
  virtual float Progress();
  virtual void Progress(float value);

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeProgressNumber : public UiDataStorageNodeProgress {
  TV_REFLECTABLE(UiDataStorageNodeProgressNumber);

 public:
  UiDataStorageNodeProgressNumber() = default;

  platform::Ref<UiDataStorageNodeNumberText> numberText;
  float lowValue = 0;
  float highValue = 0;

  void SetRange(float low, float high) {
    lowValue = low;
    highValue = high;
  }
  // Also sets the number text to the progress, clamped to 0..1, between the
  // low and the high value; returns the progress unclamped.
  float Progress() override;
  void Progress(float value) override { UiDataStorageNodeProgress::Progress(value); }

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeNumberCountProgress : public UiDataStorageNodeProgress {
  TV_REFLECTABLE(UiDataStorageNodeNumberCountProgress);

 public:
  UiDataStorageNodeNumberCountProgress() = default;

  platform::Ref<UiDataStorageNodeNumberCountText> numberCountText;
  float minimumValue = 0;
  float maximumValue = 0;

  // With a count text: where its count stands between minimum and maximum,
  // clamped to 0..1 (0 for an empty range); else the base progress.
  float Progress() override;
  void Progress(float value) override { UiDataStorageNodeProgress::Progress(value); }

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
