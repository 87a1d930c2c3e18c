#include "schoolserver/SmsBrake.h"

#include <algorithm>

namespace schoolserver {

// Each budget is kept as the moment its texts are all paid back: every text moves it one gap later (from now
// at the earliest), and a text may go while it lies less than a burst's worth of gaps ahead.
std::chrono::steady_clock::duration SmsBrake::waitOn(TimePoint paidBack, int burst, std::chrono::seconds gap,
                                                     TimePoint now)
{
    return std::max(paidBack - (burst - 1) * gap - now, std::chrono::steady_clock::duration::zero());
}

void SmsBrake::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::chrono::seconds SmsBrake::take(const std::string& client)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    const auto found = clients_.find(client);
    const TimePoint clientPaidBack = found == clients_.end() ? now : found->second;
    const auto wait = std::max(waitOn(clientPaidBack, kClientBurst, kClientGap, now),
                               waitOn(overall_, kOverallBurst, kOverallGap, now));
    if (wait > std::chrono::steady_clock::duration::zero())
        return std::chrono::ceil<std::chrono::seconds>(wait);
    if (found == clients_.end() && clients_.size() >= kMaxClients) {
        for (auto it = clients_.begin(); it != clients_.end();)
            it = it->second <= now ? clients_.erase(it) : std::next(it);
        if (clients_.size() >= kMaxClients)
            clients_.erase(std::min_element(clients_.begin(), clients_.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    clients_[client] = std::max(clientPaidBack, now) + kClientGap;
    overall_ = std::max(overall_, now) + kOverallGap;
    return std::chrono::seconds(0);
}

}  // namespace schoolserver
