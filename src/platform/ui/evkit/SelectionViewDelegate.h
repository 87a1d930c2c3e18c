#pragma once

#include <string>

// Hears the text and index of the row picked in a selection pop-up, after the pop-up has closed.
class SelectionViewDelegate {
public:
    virtual ~SelectionViewDelegate() = default;
    virtual void didSelectItem(const std::string& text, int index) = 0;
};
