// Memory for objects the frame loop makes and drops at a high rate (update
// executors and their callbacks): a freed block waits on a free list for the
// next object of the same size instead of going back to the heap, so a warm
// frame loop starts and ends executors without heap traffic.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace tv::framework::execution_detail {

class BlockPool {
 public:
  // Blocks kept beyond this many go back to the heap, which bounds what a
  // burst of executors leaves behind.
  static constexpr std::size_t kMaxFreeBlocks = 16384;

  BlockPool(std::size_t size, std::size_t align) : size_(size), align_(align) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* Take();
  void Give(void* block) noexcept;

 private:
  void* Fresh() const;
  void Release(void* block) const noexcept;

  const std::size_t size_;
  const std::size_t align_;
  std::mutex mutex_;
  std::vector<void*> free_;
};

// One pool per block shape. Never destroyed: blocks may come back while
// static objects are being torn down, and the free list keeps them reachable.
template <std::size_t Size, std::size_t Align>
BlockPool& PoolFor() {
  static BlockPool* const pool = new BlockPool(Size, Align);
  return *pool;
}

// An allocator drawing single objects from the pool of their shape; arrays
// use the heap. It constructs with the access of its befriending class, like
// the data objects' own allocator.
template <class T>
class PooledAllocator {
 public:
  using value_type = T;

  PooledAllocator() = default;
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}  // NOLINT: rebinding converts implicitly

  T* allocate(std::size_t n) {
    if (n != 1) return std::allocator<T>().allocate(n);
    return static_cast<T*>(PoolFor<sizeof(T), alignof(T)>().Take());
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) return std::allocator<T>().deallocate(p, n);
    PoolFor<sizeof(T), alignof(T)>().Give(p);
  }

  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  template <class U>
  void destroy(U* p) noexcept {
    p->~U();
  }

  template <class U>
  bool operator==(const PooledAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace tv::framework::execution_detail
