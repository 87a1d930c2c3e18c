#pragma once

#include <string>

// The values of the quick-registration form, sent as the registration request's parameters.
struct QuickLoginParam {
    std::string domain;
    std::string userName;
    std::string passWord;
    std::string phoneNum;
};
