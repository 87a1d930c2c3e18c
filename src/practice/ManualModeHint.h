#pragma once

#include <memory>
#include <string>

namespace fnd {
class UserDefaults;
}

namespace practice {

// The hint that the manual modes keep no score, and the pupil's "not for three days" answer to it,
// kept under "currenttime" as whole seconds since 1970.
class ManualModeHint {
public:
    static constexpr const char* kKey = "currenttime";
    static constexpr long kQuietSeconds = 259200;
    // When nothing is stored.
    static constexpr long kNeverAnswered = 1448826571;

    // The main clock's time as whole seconds since 1970 ("%ld").
    static std::string currentTime();
    // True when more than three days have passed since the stored answer.
    static bool isDue(const fnd::UserDefaults& defaults);
    // Stores the current time: no hint for the next three days.
    static void saveDate(fnd::UserDefaults& defaults);
};

}  // namespace practice
