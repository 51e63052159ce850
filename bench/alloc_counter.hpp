// Counts heap allocations so benchmarks can report "allocations per iteration".
#pragma once

#include <atomic>
#include <cstddef>

namespace tv::bench {
std::size_t AllocationCount();
}  // namespace tv::bench
