#pragma once
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose value-initialising construction leaves the element uninitialised, so that a
// vector grown with it is not zeroed before a file read overwrites it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// Values read from a language file: sized first, then filled by the read.
template <typename T>
using ReadBuffer = std::vector<T, UninitialisedAllocator<T>>;
