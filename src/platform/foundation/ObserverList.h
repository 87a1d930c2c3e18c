#pragma once

#include "platform/foundation/ObserverToken.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace fnd {

/// Thread-safe list of observers of type `Entry`, shared by the notification centre and
/// key observation. Delivery walks a snapshot, so observers may be added or removed
/// during delivery: an observer added meanwhile is not called for the current event, and
/// one removed is not called from then on (unless its call has already started).
template <typename Entry>
class ObserverList {
public:
    struct Slot {
        ObserverToken token;
        Entry entry;
        std::atomic<bool> removed{false};

        Slot(ObserverToken t, Entry e) : token(t), entry(std::move(e)) {}
    };
    using SlotPtr = std::shared_ptr<Slot>;

    ObserverToken add(Entry entry)
    {
        ObserverToken token{nextTokenId()};
        std::lock_guard lock(mutex_);
        slots_.push_back(std::make_shared<Slot>(token, std::move(entry)));
        return token;
    }

    /// Returns whether the token was found.
    bool remove(ObserverToken token)
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(slots_.begin(), slots_.end(),
                                  [&](const SlotPtr& slot) { return slot->token == token; });
        if (found == slots_.end()) {
            return false;
        }
        (*found)->removed = true;
        slots_.erase(found);
        return true;
    }

    std::vector<SlotPtr> snapshot() const
    {
        std::lock_guard lock(mutex_);
        return slots_;
    }

    std::size_t size() const
    {
        std::lock_guard lock(mutex_);
        return slots_.size();
    }

private:
    /// Unique across all lists, so a token handed to the wrong list removes nothing.
    static std::uint64_t nextTokenId()
    {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }

    mutable std::mutex mutex_;
    std::vector<SlotPtr> slots_;
};

}  // namespace fnd
