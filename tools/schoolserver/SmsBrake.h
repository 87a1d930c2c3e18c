#pragma once

#include "schoolserver/Budget.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace schoolserver {

/// Bounds the text messages the server sends, which cost the school. Every text goes to a number and is asked
/// for an account: a reset texts only the parent phone bound to the account, a binding any number for an account
/// that exists. Budgets (`Budget`): a number gets `kNumberBurst` text for resets and then one every `kNumberGap`
/// (so a code's tries are as few as ever), and as many for bindings; an account asking for bindings
/// `kAccountBurst` and then one every `kAccountGap`; and, for the cost, all resets together and all bindings
/// together each `kOverallBurst` at once and then one every `kOverallGap`. The two overall budgets are apart, so
/// a flood of made-up numbers never uses up the parents' texts, and a refused request takes nothing from any
/// budget, so one requester's flood never uses up another's. Nothing counts by address: the server's clients share
/// one (a school's router).
class SmsBrake {
public:
    static constexpr int kNumberBurst = 1;
    static constexpr std::chrono::seconds kNumberGap{60};
    static constexpr int kAccountBurst = 3;
    static constexpr std::chrono::seconds kAccountGap{60};
    static constexpr int kOverallBurst = 30;
    static constexpr std::chrono::seconds kOverallGap{2};
    static constexpr std::size_t kMaxKeys = 10000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    enum class Purpose { Reset, Binding };

    explicit SmsBrake(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    void setClock(Clock clock);
    /// Takes one text to `number` asked for `account` when it may go now (zero); otherwise takes nothing and
    /// answers how long to wait, in whole seconds rounded up.
    std::chrono::seconds take(const std::string& number, const std::string& account, Purpose purpose);
    /// The wait `take` would answer now, taking nothing.
    std::chrono::seconds wait(const std::string& number, const std::string& account, Purpose purpose);

private:
    std::chrono::steady_clock::duration waitAt(const std::string& number, const std::string& account,
                                               Purpose purpose, std::chrono::steady_clock::time_point now);

    Clock clock_;
    std::mutex mutex_;
    Budget numbers_{kNumberBurst, kNumberGap, kMaxKeys};
    Budget accounts_{kAccountBurst, kAccountGap, kMaxKeys};
    Budget overall_{kOverallBurst, kOverallGap};
};

}  // namespace schoolserver
