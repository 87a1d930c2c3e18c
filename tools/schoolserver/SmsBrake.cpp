/*
 * Decides whether a text may go by asking each budget that applies and keeping the longest wait.
 * Both wait and take go through waitAt, which relies on its caller holding mutex_; only take then
 * spends.
 */
#include "schoolserver/SmsBrake.h"

#include <algorithm>

namespace schoolserver {

namespace {

const char* overallKey(SmsBrake::Purpose purpose)
{
    return purpose == SmsBrake::Purpose::Reset ? "resets" : "bindings";
}

// A number's budget for one purpose: a binding's text never holds back the reset that follows it.
std::string numberKey(const std::string& number, SmsBrake::Purpose purpose)
{
    // The purpose leads the key, so "resets/123" and "bindings/123" are separate entries in
    // numbers_.
    return std::string(overallKey(purpose)) + "/" + number;
}

}  // namespace

void SmsBrake::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::chrono::steady_clock::duration SmsBrake::waitAt(const std::string& number, const std::string& account,
                                                     Purpose purpose, std::chrono::steady_clock::time_point now)
{
    // The strictest budget decides: 40 s left for the number and 2 s overall make 40 s.
    auto wait = std::max(numbers_.wait(numberKey(number, purpose), now), overall_.wait(overallKey(purpose), now));
    if (purpose == Purpose::Binding)
        wait = std::max(wait, accounts_.wait(account, now));
    return wait;
}

std::chrono::seconds SmsBrake::wait(const std::string& number, const std::string& account, Purpose purpose)
{
    std::lock_guard lock(mutex_);
    return BrakeTable<int>::roundedUp(waitAt(number, account, purpose, clock_()));
}

std::chrono::seconds SmsBrake::take(const std::string& number, const std::string& account, Purpose purpose)
{
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    // Checking and spending use one time under one lock, so two simultaneous requests cannot both
    // take the last text.
    if (const auto wait = waitAt(number, account, purpose, now); wait > wait.zero())
        return BrakeTable<int>::roundedUp(wait);
    numbers_.spend(numberKey(number, purpose), now);
    overall_.spend(overallKey(purpose), now);
    if (purpose == Purpose::Binding)
        accounts_.spend(account, now);
    return std::chrono::seconds(0);
}

}  // namespace schoolserver
