#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

// How the pages of a large block are made: on first touch, one page fault each (what the heap
// does), or all at once when the block is made, where the system can. A block that is filled
// whole right after it is made and kept (a language file read into memory) costs far less so: a
// page fault is most of what the first compile of a process spends. A block made and dropped by
// every compile is better left to the heap, which hands the same pages out again.
enum class PagesMade { OnTouch, AtOnce };

// An allocator whose value-initialising construction leaves the element uninitialised, so that a
// vector grown with it is not zeroed before what fills it (a file read, a computation) overwrites it.
template <typename T, PagesMade kPages = PagesMade::OnTouch>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U, kPages>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U, kPages>&) noexcept {}

  // Blocks from this size on have their pages made at once (with PagesMade::AtOnce).
  static constexpr std::size_t kAtOnceFrom = std::size_t{64} << 10;

  T* allocate(std::size_t n) {
#if defined(MAP_POPULATE)
    if (atOnce(n)) {
      void* block = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (block == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(block);
    }
#endif
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* block, std::size_t n) noexcept {
#if defined(MAP_POPULATE)
    if (atOnce(n)) {
      ::munmap(block, n * sizeof(T));
      return;
    }
#endif
    std::allocator<T>::deallocate(block, n);
  }

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

 private:
  static bool atOnce(std::size_t n) {
    return kPages == PagesMade::AtOnce && n <= std::size_t(-1) / sizeof(T) && n * sizeof(T) >= kAtOnceFrom;
  }
};

// A vector sized first and then filled: growing it leaves the new elements uninitialised.
template <typename T>
using UninitialisedVector = std::vector<T, UninitialisedAllocator<T>>;

// The same for what is filled whole once and kept: language data read from its files.
template <typename T>
using KeptVector = std::vector<T, UninitialisedAllocator<T, PagesMade::AtOnce>>;
