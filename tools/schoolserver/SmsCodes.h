#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace schoolserver {

/// The verification codes the school server sent, by phone number. A code serves once, for `kLifetime`, and
/// for `kTries` wrong guesses at most (then it is void); a number gets a new code at most every `kResendGap`
/// unless its code was used. At most `kMaxNumbers` numbers hold a code at once: a newcomer to a full table
/// takes the place of the oldest code, so a flood of numbers never keeps a parent from a code.
class SmsCodes {
public:
    static constexpr std::chrono::minutes kLifetime{10};
    static constexpr std::chrono::seconds kResendGap{60};
    static constexpr int kTries = 5;
    static constexpr std::size_t kMaxNumbers = 10000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    enum class Verdict { Accepted, Wrong, Void, NoCode };

    explicit SmsCodes(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    void setClock(Clock clock);
    /// Keeps `code` as the code of `number`; false (nothing kept) when the number had one less than
    /// `kResendGap` ago.
    bool issue(const std::string& number, const std::string& code);
    /// How long `number` must wait for a new code, in whole seconds rounded up (zero: it may have one now).
    std::chrono::seconds resendWait(const std::string& number);
    /// Drops the code of `number` (one that could not be sent).
    void forget(const std::string& number);
    /// Checks a typed `code` against the code of `number`: a right one is used up; a wrong one costs a try, and
    /// the last try makes the code void (`Void` from then on, until a new code comes).
    Verdict check(const std::string& number, const std::string& code);
    /// Whether `number` was sent a code that is still valid; the code is used up (for servers that show
    /// the code and let the device compare it).
    bool takeRecent(const std::string& number);
    /// Six random digits; empty when no random bytes can be had.
    static std::string randomCode();

private:
    struct Sent {
        std::string code;
        std::chrono::steady_clock::time_point at;
        int wrong = 0;
    };
    void dropExpired(std::chrono::steady_clock::time_point now);
    void dropOldest();

    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, Sent> sent_;
};

}  // namespace schoolserver
