#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace schoolserver {

/// Slows the guessing of a password, wherever a request checks one (the login, the password change, the
/// parent-phone binding all share one brake): after `kFreeFailures` failed checks in a row for an account,
/// further checks of that account are refused unchecked for a pause that doubles with each failure, from one
/// second up to `kLongestPause`, short enough that a trickle of wrong passwords (one every quarter of an hour)
/// keeps the pupil out for a minute at most. A success ends the account's count (a right password, a reset
/// proven by the parent's phone); a count nobody added to for `kMemory` is forgotten. The brake counts by
/// account only, never by address: the server's clients share one (127.0.0.1, a school's router), so a count by
/// address would refuse a pupil's right password for the typos of the others. At most `kMaxAccounts` accounts
/// are remembered (the oldest pause goes first).
class PasswordBrake {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kLongestPause{60};
    static constexpr std::chrono::minutes kMemory{30};
    static constexpr std::size_t kMaxAccounts = 20000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit PasswordBrake(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    /// The account's key: the school's domain and the user name.
    static std::string key(const std::string& domainId, const std::string& userName);

    void setClock(Clock clock);
    /// How long a check of `account` must still wait, in whole seconds rounded up; zero when it may be checked now.
    std::chrono::seconds wait(const std::string& account);
    /// The checked password's outcome.
    void failed(const std::string& account);
    void succeeded(const std::string& account);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::steady_clock::time_point pausedUntil;
    };

    void makeRoom(std::chrono::steady_clock::time_point now);

    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, Count> counts_;
};

}  // namespace schoolserver
