#pragma once

#include <string>

// Check of mainland-China mobile telephone numbers for the registration forms.
class CheckMoblieNo {
public:
    // True when the whole text is an eleven-digit mobile number of one of the known ranges.
    static bool checkPhoneNumInput(const std::string& text);
};
