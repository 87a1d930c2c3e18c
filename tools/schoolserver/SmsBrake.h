#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace schoolserver {

/// Bounds the text messages the server sends, which cost the school: a client (an address) gets at most
/// `kClientBurst` texts at once and then one every `kClientGap`; all clients together at most `kOverallBurst`
/// at once and then one every `kOverallGap`. A flood of requests is thus refused after a few texts, and once
/// it ends the texts come again within a gap (not after the codes' lifetime). At most `kMaxClients` clients
/// are remembered; a client whose texts are all paid back is forgotten first.
class SmsBrake {
public:
    static constexpr int kClientBurst = 5;
    static constexpr std::chrono::seconds kClientGap{12};
    static constexpr int kOverallBurst = 30;
    static constexpr std::chrono::seconds kOverallGap{2};
    static constexpr std::size_t kMaxClients = 10000;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SmsBrake(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    void setClock(Clock clock);
    /// Takes one text for `client` when it may have one now (zero); otherwise takes nothing and answers how
    /// long the client must wait, in whole seconds rounded up.
    std::chrono::seconds take(const std::string& client);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    /// The wait before a text on the budget whose texts are paid back at `paidBack`.
    static std::chrono::steady_clock::duration waitOn(TimePoint paidBack, int burst, std::chrono::seconds gap,
                                                      TimePoint now);

    Clock clock_;
    std::mutex mutex_;
    TimePoint overall_{};
    std::map<std::string, TimePoint> clients_;
};

}  // namespace schoolserver
