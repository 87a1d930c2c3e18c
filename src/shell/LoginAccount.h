#pragma once

#include "core/request/RequestSchool.h"

#include <string>

class Student;

// The account a login leaves in AppInfo, replaced as a whole: a pupil's from the school's reply, or the guest's.
class LoginAccount {
public:
    // The pupil of `reply`, at the school the login went to.
    static void install(const Student& reply, const RequestSchool& school);
    // The guest `userName` at the first school of the pseudo-province, with the configured guest password.
    static void installGuest(const std::string& userName);
};
