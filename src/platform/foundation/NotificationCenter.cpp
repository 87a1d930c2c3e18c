/*
 * Routes posted notifications to the observers whose name and object filters match. Posting walks
 * a snapshot of the observer list and calls handlers without holding its lock, so a handler may
 * itself post, add or remove observers. Each observer's delivery mode decides whether its handler
 * runs directly or goes through the main run loop.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <stdexcept>

namespace fnd {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: objects kept in other statics remove their observers while the program exits,
    // and the order in which statics are destroyed cannot promise this centre is still there.
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* object, Handler handler,
                                              Delivery delivery)
{
    if (!handler) {
        throw std::invalid_argument("NotificationCenter: empty handler");
    }
    return observers_.add(Observer{std::move(name), object, std::move(handler), delivery});
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    observers_.remove(token);
}

std::size_t NotificationCenter::observerCount() const
{
    return observers_.size();
}

bool NotificationCenter::matches(const Observer& observer, const Notification& notification)
{
    // Objects are compared by address only. An observer with an empty name and a null object
    // receives everything.
    return (observer.name.empty() || observer.name == notification.name) &&
           (observer.object == nullptr || observer.object == notification.object);
}

void NotificationCenter::post(std::string name, const void* object, nlohmann::json userInfo)
{
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification)
{
    for (const auto& slot : observers_.snapshot()) {
        // The flag is tested again here because an earlier handler in this pass may have removed
        // the observer.
        if (slot->removed || !matches(slot->entry, notification)) {
            continue;
        }
        if (slot->entry.delivery == Delivery::MainRunLoop) {
            deliverOnMainLoop(slot, notification);
        } else {
            slot->entry.handler(notification);
        }
    }
}

void NotificationCenter::deliverOnMainLoop(Observers::SlotPtr slot, const Notification& notification)
{
    auto loop = RunLoop::main();
    if (loop->isCurrent()) {
        slot->entry.handler(notification);
        return;
    }
    // The task may run after post has returned, so it owns a copy of the notification and a share
    // of the slot. Removal can happen while it waits, hence the second check of the flag.
    loop->post([slot = std::move(slot), notification] {
        if (!slot->removed) {
            slot->entry.handler(notification);
        }
    });
}

}  // namespace fnd
