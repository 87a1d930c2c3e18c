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
// a file that includes itself, directly or through others, is refused),
// `hold: {on: "TEXT", seconds: N, release: inside|outside}` (1 s, inside), `swipe: {on: "TEXT", direction:
// left|right|up|down, distance: D}` (120 points), `drag: {on: "TEXT", by: "DX,DY", seconds: S}` or
// `drag: {from: "X,Y", to: "X,Y", seconds: S}` (0.5 s), `camera: FILE.png` or `camera: [A.png, B.png]`.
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
