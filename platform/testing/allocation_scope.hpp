// Counts heap allocations, for tests that a warm hot path allocates nothing and
// for the benchmarks' "allocations per iteration". The count comes from a
// replaced operator new, so only a program that links
// tv_platform_allocation_counter has it (the replacement is program-wide).
#pragma once

#include <cstddef>

namespace tv::platform::testing {

// The allocations made on any thread since it was made (or last restarted).
class AllocationScope {
 public:
  AllocationScope() noexcept;
  std::size_t count() const noexcept;
  void Restart() noexcept;

 private:
  std::size_t start_;
};

}  // namespace tv::platform::testing
