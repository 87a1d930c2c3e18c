/*
 * Keeps the sent codes in a map from number to a list in sending order, with the digest of each
 * request token in place of the token. The public methods that touch the map lock mutex_, and the
 * private helpers rely on that lock. A number whose last code goes is removed too, so between
 * calls no list in the map is empty.
 */
#include "schoolserver/SmsCodes.h"

#include "schoolserver/SecretToken.h"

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
    for (auto it = sent_.begin(); it != sent_.end();) {
        std::vector<Sent>& codes = it->second;
        // A code aged exactly kLifetime is still kept.
        codes.erase(std::remove_if(codes.begin(), codes.end(), [&](const Sent& s) { return now - s.at > kLifetime; }),
                    codes.end());
        it = codes.empty() ? sent_.erase(it) : std::next(it);
    }
}

// Removes the number with all its codes, not just the oldest one. The map must not be empty, since
// erasing end() is undefined.
void SmsCodes::dropOldest()
{
    // Each number's codes are in the order they were sent: its first is its oldest.
    sent_.erase(std::min_element(sent_.begin(), sent_.end(), [](const auto& a, const auto& b) {
        return a.second.front().at < b.second.front().at;
    }));
}

SmsCodes::Sent* SmsCodes::find(const std::string& number, const std::string& token)
{
    const auto found = sent_.find(number);
    if (found == sent_.end() || token.empty())
        return nullptr;
    const std::string digest = SecretToken::digest(token);
    Sent* matched = nullptr;
    // Goes on after a match, so the time taken does not tell which code matched.
    for (Sent& sent : found->second)
        if (SecretToken::sameDigest(sent.tokenDigest, digest))
            matched = &sent;
    return matched;
}

// `sent` must point into this number's own list, as its index comes from the distance to data().
// The pointer is no longer valid afterwards.
void SmsCodes::erase(const std::string& number, const Sent* sent)
{
    std::vector<Sent>& codes = sent_[number];
    codes.erase(codes.begin() + (sent - codes.data()));
    if (codes.empty())
        sent_.erase(number);
}

std::string SmsCodes::issue(const std::string& number, const std::string& code)
{
    const std::string token = SecretToken::random();
    if (token.empty())
        return {};
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    dropExpired(now);
    // A number already in the map needs no new place, so nobody is pushed out for it.
    if (!sent_.count(number) && sent_.size() >= kMaxNumbers)
        dropOldest();
    std::vector<Sent>& codes = sent_[number];
    if (codes.size() >= kPerNumber)
        codes.erase(codes.begin());
    codes.push_back({code, SecretToken::digest(token), now, 0});
    return token;
}

void SmsCodes::forget(const std::string& number, const std::string& token)
{
    std::lock_guard lock(mutex_);
    if (const Sent* sent = find(number, token))
        erase(number, sent);
}

SmsCodes::Verdict SmsCodes::check(const std::string& number, const std::string& code, const std::string& token)
{
    std::lock_guard lock(mutex_);
    dropExpired(clock_());
    Sent* sent = find(number, token);
    if (!sent)
        return Verdict::NoCode;
    const std::string& expected = sent->code;
    // An empty code marks an entry whose tries are used up.
    if (expected.empty())
        return Verdict::Void;
    if (code.size() == expected.size() && CRYPTO_memcmp(code.data(), expected.data(), code.size()) == 0) {
        // This also ends the life of `expected`, which refers into the erased entry.
        erase(number, sent);
        return Verdict::Accepted;
    }
    // With kTries at 5, wrong guesses one to four answer Wrong and the fifth answers Void.
    if (++sent->wrong < kTries)
        return Verdict::Wrong;
    sent->code.clear();  // kept void, so its request is told so until the code's lifetime ends
    return Verdict::Void;
}

bool SmsCodes::takeRecent(const std::string& number, const std::string& token)
{
    std::lock_guard lock(mutex_);
    dropExpired(clock_());
    const Sent* sent = find(number, token);
    if (!sent || sent->code.empty())
        return false;
    erase(number, sent);
    return true;
}

std::string SmsCodes::randomCode()
{
    // Values below a multiple of a million, so every code is as likely.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint32_t value = 0;
        // 4294000000 is 4294 times a million. Keeping the values above it would make codes 000000
        // to 967295 slightly likelier. A failed RAND_bytes uses up an attempt as well.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1 || value >= 4294000000u)
            continue;
        const std::string code = std::to_string(value % 1000000);
        // Pads with leading zeros: 42 becomes "000042".
        return std::string(6 - code.size(), '0') + code;
    }
    return {};
}

}  // namespace schoolserver
