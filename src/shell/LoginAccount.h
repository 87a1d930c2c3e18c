#pragma once

#include "core/request/RequestSchool.h"

#include <cstdint>
#include <optional>
#include <string>

class Student;

// The account a login leaves in AppInfo, replaced as a whole: a pupil's from the school's reply, or the guest's;
// and what a refused login tells the pupil.
class LoginAccount {
public:
    // The login reply's result while the school holds the account after repeated wrong passwords.
    static constexpr std::int64_t kWaitResult = -4;

    // The message of a refused login `reply`, or nothing for a result the application does not know.
    static std::optional<std::string> refusal(const Student& reply);
    // The pupil of `reply`, at the school the login went to.
    static void install(const Student& reply, const RequestSchool& school);
    // The guest `userName` at the first school of the pseudo-province, with the configured guest password.
    static void installGuest(const std::string& userName);
};
