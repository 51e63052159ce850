#include "framework/execution/block_pool.hpp"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace tv::framework::execution_detail {

// A block on the free list is poisoned, so that the address sanitizer still
// catches a use after free of a pooled object.
void* BlockPool::Take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      void* block = free_.back();
      free_.pop_back();
      ASAN_UNPOISON_MEMORY_REGION(block, size_);
      return block;
    }
  }
  return Fresh();
}

void BlockPool::Give(void* block) noexcept {
  if (block == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.size() < kMaxFreeBlocks) {
      try {
        free_.push_back(block);
        ASAN_POISON_MEMORY_REGION(block, size_);
        return;
      } catch (...) {
        // No room on the list: the block goes back to the heap.
      }
    }
  }
  Release(block);
}

void* BlockPool::Fresh() const {
  if (align_ > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(size_, std::align_val_t(align_));
  return ::operator new(size_);
}

void BlockPool::Release(void* block) const noexcept {
  if (align_ > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(block, std::align_val_t(align_));
  } else {
    ::operator delete(block);
  }
}

}  // namespace tv::framework::execution_detail
