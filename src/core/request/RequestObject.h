#pragma once

#include <nlohmann/json.hpp>

#include <any>
#include <memory>
#include <string>

// What travels with a request as user data and comes back as its result: nothing, a parsed
// reply (JSON), a text, or a shared model object (a Book, Lesson, Result, list of records...).
// The kind is checked when read, so a screen asking for the wrong kind gets null.
class RequestObject {
public:
    RequestObject() = default;
    RequestObject(nlohmann::json value) : value_(std::move(value)) {}
    RequestObject(std::string text) : value_(std::move(text)) {}
    RequestObject(const char* text) : value_(std::string(text)) {}
    template <class T>
    RequestObject(std::shared_ptr<T> object)
    {
        if (object)
            value_ = std::move(object);
    }

    bool isNull() const { return !value_.has_value(); }

    // The shared object of class T, or null when the object holds something else.
    template <class T>
    std::shared_ptr<T> object() const
    {
        const auto* held = std::any_cast<std::shared_ptr<T>>(&value_);
        return held ? *held : nullptr;
    }
    // The parsed reply, or null when the object holds something else.
    const nlohmann::json* json() const { return std::any_cast<nlohmann::json>(&value_); }
    const std::string* text() const { return std::any_cast<std::string>(&value_); }

private:
    std::any value_;
};
