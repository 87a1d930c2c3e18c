#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace schoolserver {

/// The verification codes the school server sent, by phone number, each bound to the request that asked for it:
/// `issue` answers a request token (`SecretToken`) that the reset or binding must carry with the code, so only the
/// application that asked can use a code or spend its tries, and a stranger's wrong codes never void the code a
/// parent holds. A code serves once, for `kLifetime`, and for `kTries` wrong guesses at most (then it is void);
/// how often a number gets a code is the texts' brake's (`SmsBrake`). A number holds at most `kPerNumber` codes
/// (the oldest goes first), and at most `kMaxNumbers` numbers hold a code at once: a newcomer to a full table
/// takes the place of the oldest code, so a flood of numbers never keeps a parent from a code.
class SmsCodes {
public:
    static constexpr std::chrono::minutes kLifetime{10};
    static constexpr int kTries = 5;
    static constexpr std::size_t kPerNumber = 3;
    static constexpr std::size_t kMaxNumbers = 10000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    enum class Verdict { Accepted, Wrong, Void, NoCode };

    explicit SmsCodes(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    void setClock(Clock clock);
    /// Keeps `code` for `number`; answers the request token it is bound to (empty: nothing kept).
    std::string issue(const std::string& number, const std::string& code);
    /// Drops the code of `number` bound to `token` (one that could not be sent).
    void forget(const std::string& number, const std::string& token);
    /// Checks a typed `code` against the code of `number` bound to `token`: a right one is used up; a wrong one
    /// costs a try, and the last try makes the code void (`Void` from then on). Without the token, `NoCode`.
    Verdict check(const std::string& number, const std::string& code, const std::string& token);
    /// Whether `number` was sent a code bound to `token` that is still valid; the code is used up (for servers
    /// that show the code and let the device compare it).
    bool takeRecent(const std::string& number, const std::string& token);
    /// Six random digits; empty when no random bytes can be had.
    static std::string randomCode();

private:
    struct Sent {
        std::string code;
        std::string tokenDigest;
        std::chrono::steady_clock::time_point at;
        int wrong = 0;
    };
    void dropExpired(std::chrono::steady_clock::time_point now);
    void dropOldest();
    /// The code of `number` bound to `token`, or null.
    Sent* find(const std::string& number, const std::string& token);
    void erase(const std::string& number, const Sent* sent);

    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, std::vector<Sent>> sent_;
};

}  // namespace schoolserver
