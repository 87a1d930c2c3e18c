#pragma once

#include <string>

// Hears when a ring progress button's fill has completed, with the button's progress id.
class CircularProgressDelegate {
public:
    virtual ~CircularProgressDelegate() = default;
    virtual void circularProgressFinishedWithID(const std::string&) {}
};
