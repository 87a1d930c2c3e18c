#pragma once

#include "core/request/RequestSchool.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class Student;

// The account a login leaves in AppInfo, replaced as a whole: a pupil's from the school's reply, or the guest's;
// and what a refused login tells the pupil. A name or password longer than a school login takes is refused before
// it is sent: the whole request travels in the address, which a school server reads only up to a bound.
class LoginAccount {
public:
    // The login reply's result while the school holds the account after repeated wrong passwords.
    static constexpr std::int64_t kWaitResult = -4;

    // The longest user name and password (UTF-16 units) a login sends.
    static constexpr std::size_t kMaxNameLength = 32;
    static constexpr std::size_t kMaxPasswordLength = 32;

    // What the pupil is told of a user name or password too long to send, or nothing when it fits.
    static std::optional<std::string> nameTooLong(const std::string& name);
    static std::optional<std::string> passwordTooLong(const std::string& password);
    // The message of a refused login `reply`, or nothing for a result the application does not know.
    static std::optional<std::string> refusal(const Student& reply);
    // The pupil of `reply`, at the school the login went to.
    static void install(const Student& reply, const RequestSchool& school);
    // The guest `userName` at the first school of the pseudo-province, with the configured guest password.
    static void installGuest(const std::string& userName);
};
