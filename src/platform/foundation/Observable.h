#pragma once

#include "platform/foundation/ObserverList.h"
#include "platform/foundation/ObserverToken.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace fnd {

/// Mixin for objects whose few named keys (e.g. "isCompleted") can be observed. Observers
/// are called on the thread that sets the value, with the old and the new value, on every
/// set (also when the value stays the same). Thread-safe; observers may be added or removed
/// during delivery.
class Observable {
public:
    struct Change {
        std::string key;
        nlohmann::json oldValue;
        nlohmann::json newValue;
    };
    using Handler = std::function<void(const Change&)>;

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    ObserverToken addObserver(std::string key, Handler handler);
    /// Stops the observer; no call of it starts after this returns.
    void removeObserver(ObserverToken token);
    std::size_t observerCount() const;

protected:
    Observable() = default;
    ~Observable() = default;

    /// Tells the observers of `key` that it changed.
    void didChangeValue(const std::string& key, const nlohmann::json& oldValue,
                        const nlohmann::json& newValue) const;

    /// Stores `value` in `field` and tells the observers of `key`.
    template <typename T>
    void setObservedValue(const std::string& key, T& field, std::type_identity_t<T> value)
    {
        T old = std::exchange(field, std::move(value));
        didChangeValue(key, nlohmann::json(old), nlohmann::json(field));
    }

private:
    struct Observer {
        std::string key;
        Handler handler;
    };

    ObserverList<Observer> observers_;
};

}  // namespace fnd
