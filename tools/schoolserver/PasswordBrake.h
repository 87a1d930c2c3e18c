#pragma once

#include "schoolserver/BrakeTable.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace schoolserver {

/// Slows the guessing of a password, wherever a request checks one (the login, the password change, the
/// parent-phone binding all share one brake): after `kFreeFailures` failed checks in a row for a key, the next
/// failure pauses the key for a second, and each failure after it doubles the pause up to `kLongestPause`.
/// While a key is paused its requests are refused unchecked, and each of them counts as a failure too: a client
/// that polls the end of the pause keeps the key paused instead of being checked first. A success ends the key's
/// count (a right password, a reset proven by the parent's phone); a count nobody added to for `kMemory` is
/// forgotten, so a trickle of wrong passwords keeps the key paused for a minute at most.
/// The keys: an account (`key`), or an account on a device it signed in on before (`deviceKey`, the device's
/// token from `DeviceTokens`), which has a count of its own, so a stranger's guesses never pause the pupil's own
/// device. The brake counts by account only, never by address: the server's clients share one (127.0.0.1, a
/// school's router). Keys of real accounts are never forgotten for room; keys that name no account (a sweep of
/// made-up names) share a table of at most `kMaxStrangers`, whose oldest pause goes first.
class PasswordBrake {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kLongestPause{60};
    static constexpr std::chrono::minutes kMemory{30};
    static constexpr std::size_t kMaxStrangers = 20000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit PasswordBrake(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    /// The account's key: the school's domain and the user name.
    static std::string key(const std::string& domainId, const std::string& userName);
    /// The key of the account `accountKey` on the device whose token is known as `device`.
    static std::string deviceKey(const std::string& accountKey, const std::string& device);

    void setClock(Clock clock);
    /// How long a check of `key` (of a real account when `known`) must still wait, in whole seconds rounded up;
    /// zero when it may be checked now. A request told to wait counts as a failure, and the wait told includes it.
    std::chrono::seconds admit(const std::string& key, bool known);
    /// The checked password's outcome.
    void failed(const std::string& key, bool known);
    void succeeded(const std::string& key);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::steady_clock::time_point pausedUntil;
        std::chrono::steady_clock::time_point forgetAt() const { return last + kMemory; }
    };

    BrakeTable<Count>& table(bool known) { return known ? accounts_ : strangers_; }
    void count(Count& count, std::chrono::steady_clock::time_point now);

    Clock clock_;
    std::mutex mutex_;
    BrakeTable<Count> accounts_;
    BrakeTable<Count> strangers_{kMaxStrangers};
};

}  // namespace schoolserver
