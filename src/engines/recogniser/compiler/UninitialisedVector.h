#pragma once
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose value-initialising construction leaves the element uninitialised, so that a
// vector grown with it is not zeroed before what fills it (a file read, a computation) overwrites it.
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

// A vector sized first and then filled: growing it leaves the new elements uninitialised.
template <typename T>
using UninitialisedVector = std::vector<T, UninitialisedAllocator<T>>;
