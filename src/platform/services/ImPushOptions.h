#pragma once

namespace svc {

// How the service announces messages by push, per account: the display style (0 a summary, 1 the
// message), and the do-not-disturb switch with its hours (from the start hour through the end hour, local
// time, 0 to 23).
struct ImPushOptions {
    int displayStyle = 0;
    bool noDisturbing = false;
    int noDisturbingStartHour = 22;
    int noDisturbingEndHour = 7;
};

} // namespace svc
