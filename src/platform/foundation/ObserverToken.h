#pragma once

#include <cstdint>

namespace fnd {

/// Handle returned when adding an observer; pass it back to remove the observer.
/// A default-constructed token is empty and removing it does nothing.
struct ObserverToken {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const ObserverToken&) const = default;
};

}  // namespace fnd
