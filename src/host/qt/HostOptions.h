#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qthost {

// The host's command line: parlora [--home DIR] [--screenshot FILE] [--after SECONDS] [--device phone|tablet]
// [--headless] [--flow FLOW.yaml [--screenshot-dir DIR]] [--microphone FILE.wav]... [--camera FILE.png]...
// [--frame-log]. Offscreen runs
// (--headless or --screenshot) last `after` seconds; a flow runs offscreen until its last step. --frame-log traces
// the start-up's frames on standard error (see FrameLog). Recordings hear the --microphone files in turn; the
// camera shows the --camera pictures in turn, staying on the last.
struct HostOptions {
    std::string home;
    std::string screenshot;
    double after = 0.5;
    std::string device = "phone";
    bool headless = false;
    std::string flow;
    std::string screenshotDir = ".";
    std::vector<std::string> microphones;
    std::vector<std::string> cameraPictures;
    bool frameLog = false;
    std::string error; // set when the command line could not be read

    static HostOptions parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace qthost
