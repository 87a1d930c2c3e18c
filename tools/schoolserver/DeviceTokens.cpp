/*
 * Hands out login tokens per account and recognises them later by their digests. `issue` makes a
 * random token, queues its digest under the account and returns the plain token once the state
 * file is written; `device` digests a presented token and looks for it in that queue. Both hold
 * the mutex while they use the map, and `save` relies on its caller holding it.
 */
#include "schoolserver/DeviceTokens.h"

#include "schoolserver/SecretToken.h"
#include "schoolserver/StateFile.h"

#include <nlohmann/json.hpp>

namespace schoolserver {

DeviceTokens::DeviceTokens(std::filesystem::path folder)
    : file_(folder.empty() ? folder : folder / kFileName)
{
    if (file_.empty())
        return;
    // A read without text, or text that is not JSON, ends as a non-object here, so the store
    // starts empty instead of throwing.
    const nlohmann::json kept = nlohmann::json::parse(StateFile::read(file_).value_or(""), nullptr, false);
    if (!kept.is_object())
        return;
    for (const auto& [account, digests] : kept.items())
        if (digests.is_array())
            for (const nlohmann::json& digest : digests)
                if (digest.is_string() && digests_[account].size() < kPerAccount)
                    digests_[account].push_back(digest.get<std::string>());
}

bool DeviceTokens::save() const
{
    return file_.empty() || StateFile::write(file_, nlohmann::json(digests_).dump() + "\n");
}

std::string DeviceTokens::issue(const std::string& account)
{
    const std::string token = SecretToken::random();
    if (token.empty())
        return {};
    std::lock_guard lock(mutex_);
    std::deque<std::string>& digests = digests_[account];
    // The whole queue is copied because a failed save must undo two changes: with 8 digests kept,
    // a ninth also pushes out the first.
    const std::deque<std::string> before = digests;
    digests.push_back(SecretToken::digest(token));
    if (digests.size() > kPerAccount)
        digests.pop_front();
    if (save())
        return token;
    digests = before;
    return {};
}

std::string DeviceTokens::device(const std::string& account, const std::string& token) const
{
    if (token.empty())
        return {};
    const std::string digest = SecretToken::digest(token);
    std::lock_guard lock(mutex_);
    const auto found = digests_.find(account);
    if (found == digests_.end())
        return {};
    std::string matched;
    for (const std::string& kept : found->second)
        if (SecretToken::sameDigest(kept, digest))
            matched = kept;
    return matched;
}

}  // namespace schoolserver
