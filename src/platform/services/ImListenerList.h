#pragma once

#include "platform/services/ImClient.h"

#include <functional>
#include <memory>
#include <vector>

namespace svc {

// The listeners of an IM client, held weakly, told of an event in the order they were added.
class ImListenerList {
public:
    void add(const std::shared_ptr<ImClientListener>& listener);
    void remove(const ImClientListener* listener);
    // Calls `event` on every listener still alive; listeners may be added or removed meanwhile.
    void notify(const std::function<void(ImClientListener&)>& event);

private:
    std::vector<std::weak_ptr<ImClientListener>> listeners_;
};

} // namespace svc
