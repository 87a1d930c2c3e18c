#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace schoolserver {

/// What a brake remembers by key (an account, a number, an address): an `Entry` per key that the brake may
/// forget once its `forgetAt()` has passed. A table with a capacity (zero: none) that is full first forgets
/// what it may, then the entry it would forget soonest. Not locked: its brake holds the lock and the clock.
template <typename Entry>
class BrakeTable {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit BrakeTable(std::size_t capacity = 0) : capacity_(capacity) {}

    /// The entry of `key`, or null when there is none or it may be forgotten at `now` (then it is).
    Entry* find(const std::string& key, TimePoint now)
    {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            return nullptr;
        if (found->second.forgetAt() <= now) {
            entries_.erase(found);
            return nullptr;
        }
        return &found->second;
    }

    /// The entry of `key`, a new one (`Entry{}`) when there is none worth keeping.
    Entry& at(const std::string& key, TimePoint now)
    {
        if (Entry* entry = find(key, now))
            return *entry;
        if (capacity_ > 0 && entries_.size() >= capacity_)
            makeRoom(now);
        return entries_[key] = Entry{};
    }

    void erase(const std::string& key) { entries_.erase(key); }
    std::size_t size() const { return entries_.size(); }

    /// A wait in whole seconds, rounded up, as the replies tell it.
    static std::chrono::seconds roundedUp(std::chrono::steady_clock::duration wait)
    {
        return std::chrono::ceil<std::chrono::seconds>(std::max(wait, std::chrono::steady_clock::duration::zero()));
    }

private:
    void makeRoom(TimePoint now)
    {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.forgetAt() <= now ? entries_.erase(it) : std::next(it);
        if (entries_.size() >= capacity_)
            entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a.second.forgetAt() < b.second.forgetAt();
            }));
    }

    std::size_t capacity_;
    std::map<std::string, Entry> entries_;
};

}  // namespace schoolserver
