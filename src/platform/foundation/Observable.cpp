/*
 * Keeps handlers registered per key and calls them with the old and new value when a change is
 * announced. Calls run synchronously over a snapshot, without the list's lock.
 */
#include "platform/foundation/Observable.h"

#include <stdexcept>

namespace fnd {

ObserverToken Observable::addObserver(std::string key, Handler handler)
{
    if (!handler) {
        throw std::invalid_argument("Observable: empty handler");
    }
    return observers_.add(Observer{std::move(key), std::move(handler)});
}

void Observable::removeObserver(ObserverToken token)
{
    observers_.remove(token);
}

std::size_t Observable::observerCount() const
{
    return observers_.size();
}

void Observable::didChangeValue(const std::string& key, const nlohmann::json& oldValue,
                                const nlohmann::json& newValue) const
{
    const Change change{key, oldValue, newValue};
    for (const auto& slot : observers_.snapshot()) {
        // Keys must match exactly; unlike a notification name, an empty key is no wildcard.
        if (!slot->removed && slot->entry.key == key) {
            slot->entry.handler(change);
        }
    }
}

}  // namespace fnd
