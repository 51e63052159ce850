// A value with a count of the holds on it. Nothing is done at any count; the
// owner decides what a count of 0 means.
#pragma once

#include <utility>

#include "framework/collections/reference_count.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework {

template <class TData>
class ReferenceCount : public IReferenceCount {
 public:
  static constexpr const char* kReleasedAtZeroMessage = "Reference count is already 0, cannot release any more.";

  ReferenceCount() = default;
  explicit ReferenceCount(TData data) : data_(std::move(data)) {}

  const TData& data() const { return data_; }
  TData& data() { return data_; }
  void set_data(TData data) { data_ = std::move(data); }

  int referenceCount() const noexcept override { return referenceCount_; }
  void Acquire() override { ++referenceCount_; }
  // InvalidOperationException at 0, and the count stays 0.
  void Release() override {
    if (referenceCount_ == 0) throw InvalidOperationException(kReleasedAtZeroMessage);
    --referenceCount_;
  }

 private:
  TData data_{};
  int referenceCount_ = 0;
};

}  // namespace tv::framework
