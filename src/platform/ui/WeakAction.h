#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ui {

// The action of a control, bar item, gesture or timer that calls `method` on `owner` while something else keeps
// the owner alive and does nothing once it is gone, so what holds the action never keeps its screen alive.
// The callback's arguments (the sender, a notification) are passed on when the method takes them and dropped
// when it takes none.
template <class Owner, class Method>
auto weakAction(const std::shared_ptr<Owner>& owner, Method method)
{
    return [weak = std::weak_ptr<Owner>(owner), method](auto&&... args) {
        const auto strong = weak.lock();
        if (!strong) return;
        if constexpr (std::is_invocable_v<Method, Owner&, decltype(args)...>)
            std::invoke(method, *strong, std::forward<decltype(args)>(args)...);
        else
            std::invoke(method, *strong);
    };
}

} // namespace ui
