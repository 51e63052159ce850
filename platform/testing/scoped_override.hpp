// Sets a variable (a static switch, a test hook) for a while and puts the old
// value back when it ends, also when the test fails or throws.
#pragma once

#include <type_traits>
#include <utility>

namespace tv::platform::testing {

// What the fixture keeps of any override: putting the old value back.
class ScopedRestore {
 public:
  virtual ~ScopedRestore() = default;
  // Puts the old value back now; later calls do nothing.
  virtual void Restore() = 0;
};

template <class T>
class ScopedOverride final : public ScopedRestore {
 public:
  // T is taken from the target alone, so `{}` or a lambda for a std::function work as the value.
  ScopedOverride(T& target, std::type_identity_t<T> value) : target_(&target), saved_(std::move(target)) {
    target = std::move(value);
  }
  ~ScopedOverride() override { Restore(); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

  void Restore() override {
    if (target_ == nullptr) return;
    *std::exchange(target_, nullptr) = std::move(saved_);
  }
  const T& saved() const { return saved_; }

 private:
  T* target_;
  T saved_;
};

}  // namespace tv::platform::testing
