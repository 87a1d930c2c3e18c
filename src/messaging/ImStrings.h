#pragma once

#include <string>

// Our texts for the keys the IM side shows ("ok", "prompt", "friend.somebodyAddWithName", ...). A key
// without a text is shown as itself.
class ImStrings {
public:
    static std::string text(const std::string& key);
    // The text of `key` with its "%@" filled with `value`.
    static std::string format(const std::string& key, const std::string& value);
};
