#pragma once

#include "platform/foundation/Notification.h"
#include "platform/foundation/ObserverList.h"
#include "platform/foundation/ObserverToken.h"

#include <functional>
#include <string>

namespace fnd {

/// Delivers named notifications to observers. An observer is called on the posting thread,
/// unless it asked for the main run loop: then it runs on `RunLoop::main()` (at once when
/// posted on the main loop's thread, otherwise as a task posted to it). Thread-safe;
/// observers may be added or removed during delivery.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    enum class Delivery { PostingThread, MainRunLoop };

    /// The process-wide centre.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// Observes notifications called `name` (empty: every name) posted with `object`
    /// (nullptr: any object).
    ObserverToken addObserver(std::string name, const void* object, Handler handler,
                              Delivery delivery = Delivery::PostingThread);
    /// Stops the observer; no call of it starts after this returns. Empty or unknown
    /// tokens are ignored.
    void removeObserver(ObserverToken token);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, nlohmann::json userInfo = {});

    std::size_t observerCount() const;

private:
    struct Observer {
        std::string name;
        const void* object;
        Handler handler;
        Delivery delivery;
    };
    using Observers = ObserverList<Observer>;

    static bool matches(const Observer& observer, const Notification& notification);
    static void deliverOnMainLoop(Observers::SlotPtr slot, const Notification& notification);

    Observers observers_;
};

}  // namespace fnd
