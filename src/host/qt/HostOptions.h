#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qthost {

// The host's command line: parlora [--home DIR] [--screenshot FILE] [--after SECONDS] [--device phone|tablet]
// [--headless]. Offscreen runs (--headless or --screenshot) last `after` seconds.
struct HostOptions {
    std::string home;
    std::string screenshot;
    double after = 0.5;
    std::string device = "phone";
    bool headless = false;
    std::string error; // set when the command line could not be read

    static HostOptions parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace qthost
