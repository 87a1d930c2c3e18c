#pragma once

#include "host/qt/flow/FlowStep.h"

#include <string>
#include <vector>

namespace qthost {

// Reads a flow: a YAML list of steps, each a bare `back` or a one-key map —
// `tapOn: "TEXT"` (with `index: N` beside it, or `tapOn: {text: "TEXT", index: N}`), `tapOn: {point: "x,y"}`,
// `inputText`, `pressKey: Enter|Backspace`, `assertVisible`, `assertNotVisible`,
// `waitFor: {visible: "TEXT", timeout: SECONDS}`, `wait: SECONDS`, `takeScreenshot: NAME`,
// `microphone: FILE.wav` or `microphone: [A.wav, B.wav]` (recordings hear the files in turn), `alert: "BUTTON"`,
// `runFlow: FILE.yaml` (`parseFile` puts that file's steps in its place, read relative to the including file;
// a file that includes itself, directly or through others, is refused).
class FlowParser {
public:
    struct Result {
        std::vector<FlowStep> steps;
        std::string error; // with the line number; empty when the flow was read
    };
    static Result parse(const std::string& yaml);
    static Result parseFile(const std::string& path);
};

} // namespace qthost
