#pragma once

#include "host/qt/flow/FlowStep.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qthost {

// Reads a flow: a YAML list of steps, each a bare `back` or a one-key map —
// `tapOn: "TEXT"` (with `index: N` beside it, or `tapOn: {text: "TEXT", index: N}`), `tapOn: {point: "x,y"}`,
// `inputText`, `pressKey: Enter|Backspace`, `assertVisible`, `assertNotVisible`,
// `waitFor: {visible: "TEXT", timeout: SECONDS}` (or enabled, disabled, still, file, atOrPast: "00:05/00:25"),
// `wait: SECONDS`, `takeScreenshot: NAME`, `createFile: PATH`,
// `microphone: FILE.wav` or `microphone: [A.wav, B.wav]` (recordings hear the files in turn), `alert: "BUTTON"`,
// `runFlow: FILE.yaml` (`parseFile` puts that file's steps in its place, read relative to the including file;
// a file that includes itself, directly or through others, is refused),
// `hold: {on: "TEXT", seconds: N, release: inside|outside}` (1 s, inside), `swipe: {on: "TEXT", direction:
// left|right|up|down, distance: D}` (120 points), `drag: {on: "TEXT", by: "DX,DY", seconds: S}` or
// `drag: {from: "X,Y", to: "X,Y", seconds: S}` (0.5 s), `camera: FILE.png` or `camera: [A.png, B.png]`.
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
