#pragma once

#include "host/qt/flow/FlowStep.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qthost {

// Reads a flow: a YAML list of steps, each a bare `back` or a one-key map —
// `tapOn: "TEXT"` (with `index: N` beside it, or `tapOn: {text: "TEXT", index: N}`), `tapOn: {point: "x,y"}`,
// `inputText`, `pressKey: Enter|Backspace`, `assertVisible`, `assertNotVisible`,
// `waitFor: {visible: "TEXT", timeout: SECONDS}`, `wait: SECONDS`, `takeScreenshot: NAME`,
// `microphone: FILE.wav` or `microphone: [A.wav, B.wav]` (recordings hear the files in turn), `alert: "BUTTON"`.
// Every malformed step is reported with its own line; screenshot names stay inside the screenshot folder.
class FlowParser {
public:
    struct Result {
        std::vector<FlowStep> steps;
        std::string error; // with the line number; empty when the flow was read
    };
    static Result parse(const std::string& yaml);
    // Reads the file, then checks that every file its steps name (taken from the flow's folder unless
    // absolute) is there, and names them by their full paths.
    static Result parseFile(const std::string& path);
    // The first step's file that is missing, as an error with its line; empty when all are there.
    static std::string checkFiles(std::vector<FlowStep>& steps, const std::filesystem::path& folder);
};

} // namespace qthost
