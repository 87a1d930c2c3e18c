#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ui {

namespace weak_action_detail {

// Calls `method` on `owner` with `args` when it takes them, and with none when it takes none.
template <class Owner, class Method, class... Args>
void call(Method method, Owner& owner, Args&&... args)
{
    if constexpr (std::is_invocable_v<Method, Owner&, Args...>)
        std::invoke(method, owner, std::forward<Args>(args)...);
    else
        std::invoke(method, owner);
}

} // namespace weak_action_detail

// The action of a control, bar item, gesture or timer that calls `method` on `owner` while something else keeps
// the owner alive and does nothing once it is gone, so what holds the action never keeps its screen alive.
// The callback's arguments (the sender, a notification) are passed on when the method takes them and dropped
// when it takes none.
template <class Owner, class Method>
auto weakAction(const std::shared_ptr<Owner>& owner, Method method)
{
    return [weak = std::weak_ptr<Owner>(owner), method](auto&&... args) {
        if (const auto strong = weak.lock())
            weak_action_detail::call(method, *strong, std::forward<decltype(args)>(args)...);
    };
}

} // namespace ui
