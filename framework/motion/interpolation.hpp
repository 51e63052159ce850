// Ties an interpolator, an optional error correction and the last published value
// together, and tells subscribers of every new value. Neither the interpolator nor
// the correction is owned exclusively: callers may keep their own references.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "framework/motion/interpolator_error_correction.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"

namespace tv::framework {

template <class TTime, class TData>
class IInterpolation {
 public:
  using UpdateEvent = platform::Event<const TTime&, const TData&>;
  virtual ~IInterpolation() = default;
  // Subscribing and unsubscribing swap the list atomically, so any thread may do it.
  virtual void AddOnUpdate(typename UpdateEvent::DelegateType callback) = 0;
  virtual bool RemoveOnUpdate(const typename UpdateEvent::DelegateType& callback) = 0;
  virtual const TData& currentData() const = 0;
  virtual void Reset(const TTime& time, const TData& data) = 0;
  virtual void AddDataPoint(const TTime& time, const TData& data) = 0;
  virtual void ResetErrorCorrection(const TTime& errorCorrectionTime) = 0;
  virtual void CalculateInterpolatedData(const TTime& time) = 0;
};

template <class TTime, class TData>
class Interpolation final : public IInterpolation<TTime, TData> {
 public:
  using Interpolator = IInterpolator<TTime, TData>;
  using ErrorCorrection = IInterpolatorErrorCorrection<TTime, TData>;
  using typename IInterpolation<TTime, TData>::UpdateEvent;

  // ArgumentNullException without an interpolator.
  Interpolation(const TTime& initialTime, const TData& initialData, std::shared_ptr<Interpolator> interpolator,
                std::shared_ptr<ErrorCorrection> errorCorrection)
      : interpolator_(std::move(interpolator)),
        errorCorrection_(std::move(errorCorrection)),
        lastCalculatedTime_(initialTime),
        lastCalculatedData_(initialData) {
    if (!interpolator_) throw ArgumentNullException("interpolator");
    interpolator_->Reset(initialTime, initialData);
  }

  // The interpolator is one of the fixed kinds (IsInterpolatorKind), built from the
  // first sample through its (time, data) constructor; anything else does not compile.
  template <class TInterpolator>
  static std::unique_ptr<Interpolation> Create(const TTime& initialTime, const TData& initialData,
                                               std::shared_ptr<ErrorCorrection> errorCorrection = nullptr) {
    static_assert(IsInterpolatorKind<TInterpolator>, "interpolations are built from the fixed interpolator kinds");
    static_assert(std::is_base_of_v<Interpolator, TInterpolator>, "not an interpolator of this time and data");
    static_assert(std::is_constructible_v<TInterpolator, const TTime&, const TData&>,
                  "an interpolator is built from its first sample");
    return std::make_unique<Interpolation>(initialTime, initialData,
                                           std::make_shared<TInterpolator>(initialTime, initialData),
                                           std::move(errorCorrection));
  }

  void AddOnUpdate(typename UpdateEvent::DelegateType callback) override { onUpdate_.Add(std::move(callback)); }
  bool RemoveOnUpdate(const typename UpdateEvent::DelegateType& callback) override {
    return onUpdate_.Remove(callback);
  }

  const TData& currentData() const override { return lastCalculatedData_; }
  const TTime& lastCalculatedTime() const { return lastCalculatedTime_; }
  Interpolator& interpolator() const { return *interpolator_; }
  ErrorCorrection* errorCorrection() const { return errorCorrection_.get(); }

  // The error correction is left as it is.
  void Reset(const TTime& time, const TData& data) override {
    lastCalculatedTime_ = time;
    lastCalculatedData_ = data;
    interpolator_->Reset(time, data);
  }

  // The published value stays until the next calculation.
  void AddDataPoint(const TTime& time, const TData& data) override { interpolator_->AddDataPoint(time, data); }

  // Starts fading from what was last shown to what the samples now give for the
  // moment it was shown.
  void ResetErrorCorrection(const TTime& errorCorrectionTime) override {
    if (!errorCorrection_) return;
    errorCorrection_->Reset(errorCorrectionTime, lastCalculatedData_, interpolator_->Interpolate(lastCalculatedTime_));
  }

  void CalculateInterpolatedData(const TTime& time) override {
    TData value = interpolator_->Interpolate(time);
    if (errorCorrection_ && errorCorrection_->isEnabled()) value = errorCorrection_->Apply(time, value);
    lastCalculatedTime_ = time;
    lastCalculatedData_ = std::move(value);
    onUpdate_.Invoke(lastCalculatedTime_, lastCalculatedData_);
  }

 private:
  std::shared_ptr<Interpolator> interpolator_;
  std::shared_ptr<ErrorCorrection> errorCorrection_;
  TTime lastCalculatedTime_;
  TData lastCalculatedData_;
  UpdateEvent onUpdate_;
};

}  // namespace tv::framework
