/*
 * Keeps weak references, sweeping expired ones out on each add or remove.
 */
#include "platform/services/ImListenerList.h"

#include <algorithm>

namespace svc {

void ImListenerList::add(const std::shared_ptr<ImClientListener>& listener)
{
    // Adding a listener again moves it to the end of the order.
    remove(listener.get());
    listeners_.push_back(listener);
}

void ImListenerList::remove(const ImClientListener* listener)
{
    std::erase_if(listeners_, [listener](const std::weak_ptr<ImClientListener>& held) {
        auto alive = held.lock();
        return !alive || alive.get() == listener;
    });
}

void ImListenerList::notify(const std::function<void(ImClientListener&)>& event)
{
    // Walking a copy keeps the loop valid when a listener changes the list.
    const auto snapshot = listeners_;
    for (const auto& held : snapshot)
        if (auto listener = held.lock()) event(*listener);
}

} // namespace svc
