#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace schoolserver {

/// Slows the guessing of passwords: after `kFreeAccountFailures` failed logins in a row for one account, or
/// `kFreeAddressFailures` from one address, further logins of that account (from that address) are refused
/// unchecked for a pause that doubles with each failure, from one second up to `kLongestAccountPause`
/// (`kLongestAddressPause` for an address, where a class behind one router shares the count). A success
/// ends an account's count; a count nobody added to for `kMemory` is forgotten. At most `kMaxKeys` accounts
/// and addresses are remembered each (the oldest pause goes first).
class LoginThrottle {
public:
    static constexpr int kFreeAccountFailures = 5;
    static constexpr int kFreeAddressFailures = 20;
    static constexpr std::chrono::seconds kLongestAccountPause{15 * 60};
    static constexpr std::chrono::seconds kLongestAddressPause{60};
    static constexpr std::chrono::minutes kMemory{30};
    static constexpr std::size_t kMaxKeys = 20000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LoginThrottle(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    /// Whether a login of `account` from `address` may be checked now.
    bool allows(const std::string& account, const std::string& address);
    /// The checked login's outcome.
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::steady_clock::time_point pausedUntil;
    };
    using Counts = std::map<std::string, Count>;

    void add(Counts& counts, const std::string& key, int free, std::chrono::seconds longest,
             std::chrono::steady_clock::time_point now);
    static bool paused(const Counts& counts, const std::string& key, std::chrono::steady_clock::time_point now);

    Clock clock_;
    std::mutex mutex_;
    Counts accounts_;
    Counts addresses_;
};

}  // namespace schoolserver
