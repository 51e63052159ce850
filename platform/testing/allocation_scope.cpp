/*
 * Replaces the global operator new and delete with forms over malloc and free that add each
 * request to one atomic counter. A scope stores the counter's value when it starts and reports the
 * difference, so frees do not lower its count.
 */
#include "platform/testing/allocation_scope.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};

// Relaxed order is enough, since the number is not used to publish other memory between threads.
std::size_t Allocations() noexcept { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace

namespace tv::platform::testing {

AllocationScope::AllocationScope() noexcept : start_(Allocations()) {}
std::size_t AllocationScope::count() const noexcept { return Allocations() - start_; }
void AllocationScope::Restart() noexcept { start_ = Allocations(); }

}  // namespace tv::platform::testing

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // Asks for at least one byte: malloc(0) may return null, which would be taken for exhausted
  // memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards, so an array is counted once.
void* operator new[](std::size_t n) { return ::operator new(n); }
// The no-throw forms too, so every allocation meets the matching free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return ::operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
