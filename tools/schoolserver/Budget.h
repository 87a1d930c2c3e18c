#pragma once

#include "schoolserver/BrakeTable.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace schoolserver {

/// A budget of requests by key (a number, an account, an address, or one key for all): `burst` at once, then one
/// every `gap`. Each key's budget is kept as the moment its requests are all paid back: every request spent moves
/// it one gap later (from now at the earliest), and a request may be spent while it lies less than a burst's worth
/// of gaps ahead; a key all paid back is forgotten. Asking costs nothing: only `spend` takes from the budget, so a
/// requester refused elsewhere uses up no one's budget. Not locked: its brake holds the lock and the clock.
class Budget {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Budget(int burst, std::chrono::seconds gap, std::size_t capacity = 0)
        : burst_(burst), gap_(gap), paidBack_(capacity)
    {
    }

    /// How long `key` must wait before its next request at `now` (zero: it may have one now).
    std::chrono::steady_clock::duration wait(const std::string& key, TimePoint now);
    /// Takes one request from the budget of `key`.
    void spend(const std::string& key, TimePoint now);

private:
    struct PaidBack {
        TimePoint at;
        TimePoint forgetAt() const { return at; }
    };

    int burst_;
    std::chrono::seconds gap_;
    BrakeTable<PaidBack> paidBack_;
};

}  // namespace schoolserver
