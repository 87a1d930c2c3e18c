/*
 * Reads the command line into a HostOptions in one pass; a problem is noted in `error` and reading
 * goes on, so the caller must check that field before using the rest.
 */
#include "host/qt/HostOptions.h"

#include <cstdlib>

namespace qthost {

HostOptions HostOptions::parse(const std::vector<std::string>& args)
{
    HostOptions o;
    // Index 0 is read as an option, so the program's name must not be in `args`.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last falls through to the error branch. Otherwise
        // the next word is taken as it is, even if it starts with dashes.
        const bool hasValue = i + 1 < args.size();
        if (a == "--headless") o.headless = true;
        else if (a == "--frame-log") o.frameLog = true;
        else if (a == "--home" && hasValue) o.home = args[++i];
        else if (a == "--screenshot" && hasValue) o.screenshot = args[++i];
        else if (a == "--device" && hasValue) o.device = args[++i];
        else if (a == "--flow" && hasValue) o.flow = args[++i];
        else if (a == "--screenshot-dir" && hasValue) o.screenshotDir = args[++i];
        else if (a == "--microphone" && hasValue) o.microphones.push_back(args[++i]);
        else if (a == "--camera" && hasValue) o.cameraPictures.push_back(args[++i]);
        else if (a == "--after" && hasValue) {
            char* end = nullptr;
            o.after = std::strtod(args[++i].c_str(), &end);
            // strtod stops at the first character it can't read: "2.5" ends at the terminator,
            // "2s" leaves the "s" and is refused.
            if (!end || *end || o.after < 0) o.error = "--after needs a number of seconds";
        } else {
            o.error = "unknown or incomplete option: " + a;
        }
    }
    if (o.device != "phone" && o.device != "tablet") o.error = "--device must be phone or tablet";
    return o;
}

std::string HostOptions::usage()
{
    return "usage: parlora [--home DIR] [--screenshot FILE [--after SECONDS]] [--device phone|tablet] [--headless]\n"
           "               [--flow FLOW.yaml [--screenshot-dir DIR]] [--microphone FILE.wav]...\n"
           "               [--camera FILE.png]... [--frame-log]";
}

} // namespace qthost
