#include "schoolserver/SmsCodes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>

namespace schoolserver {

void SmsCodes::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void SmsCodes::dropExpired(std::chrono::steady_clock::time_point now)
{
    for (auto it = sent_.begin(); it != sent_.end();)
        it = now - it->second.at > kLifetime ? sent_.erase(it) : std::next(it);
}

void SmsCodes::dropOldest()
{
    sent_.erase(std::min_element(sent_.begin(), sent_.end(),
                                 [](const auto& a, const auto& b) { return a.second.at < b.second.at; }));
}

bool SmsCodes::issue(const std::string& number, const std::string& code)
{
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    dropExpired(now);
    const auto earlier = sent_.find(number);
    if (earlier != sent_.end() && now - earlier->second.at < kResendGap)
        return false;
    if (earlier == sent_.end() && sent_.size() >= kMaxNumbers)
        dropOldest();
    sent_[number] = {code, now, 0};
    return true;
}

std::chrono::seconds SmsCodes::resendWait(const std::string& number)
{
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    dropExpired(now);
    const auto sent = sent_.find(number);
    if (sent == sent_.end())
        return std::chrono::seconds(0);
    return std::chrono::ceil<std::chrono::seconds>(std::max(sent->second.at + kResendGap - now,
                                                            std::chrono::steady_clock::duration::zero()));
}

void SmsCodes::forget(const std::string& number)
{
    std::lock_guard lock(mutex_);
    sent_.erase(number);
}

SmsCodes::Verdict SmsCodes::check(const std::string& number, const std::string& code)
{
    std::lock_guard lock(mutex_);
    dropExpired(clock_());
    const auto sent = sent_.find(number);
    if (sent == sent_.end())
        return Verdict::NoCode;
    const std::string& expected = sent->second.code;
    if (expected.empty())
        return Verdict::Void;
    if (code.size() == expected.size() && CRYPTO_memcmp(code.data(), expected.data(), code.size()) == 0) {
        sent_.erase(sent);
        return Verdict::Accepted;
    }
    if (++sent->second.wrong < kTries)
        return Verdict::Wrong;
    sent->second.code.clear();  // kept void, so no new code comes before the resend gap
    return Verdict::Void;
}

bool SmsCodes::takeRecent(const std::string& number)
{
    std::lock_guard lock(mutex_);
    dropExpired(clock_());
    const auto sent = sent_.find(number);
    if (sent == sent_.end() || sent->second.code.empty())
        return false;
    sent_.erase(sent);
    return true;
}

std::string SmsCodes::randomCode()
{
    // Values below a multiple of a million, so every code is as likely.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint32_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1 || value >= 4294000000u)
            continue;
        const std::string code = std::to_string(value % 1000000);
        return std::string(6 - code.size(), '0') + code;
    }
    return {};
}

}  // namespace schoolserver
