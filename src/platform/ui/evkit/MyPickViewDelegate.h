#pragma once

#include <string>

// Hears the time chosen in the time pop-up as "HH:mm" text.
class MyPickViewDelegate {
public:
    virtual ~MyPickViewDelegate() = default;
    virtual void didSelectValue(const std::string&) {}
};
