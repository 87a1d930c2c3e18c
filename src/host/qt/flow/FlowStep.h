#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace qthost {

// One step of a flow file, with the line it stands on.
struct FlowStep {
    enum class Kind {
        TapOn, TapPoint, InputText, PressKey, Back, AssertVisible, AssertNotVisible, WaitFor, Wait,
        TakeScreenshot, Microphone, Alert,
        RunFlow, // `runFlow: FILE.yaml`: read files put the included steps in its place
        Hold, Swipe, Drag, DragPoint, Camera,
        ScrollUntilVisible, // swipes on a view until a text shows, a given number of times at most
        WaitForEnabled,     // waits until a view showing a text takes touches: no disabled control holds it
        WaitForDisabled,    // waits until a view showing a text is held by a disabled control
        WaitForStill,       // waits until nothing on screen moves of itself (ScreenQuery::isStill)
        WaitForFile,        // waits until a file exists: a sign of work a flow's prepare script left behind
        WaitForTime,        // waits until a text on screen reads a time at or past a sample's (a player's clock)
        CreateFile          // writes an empty file: a sign for work a flow's prepare script left behind
    };
    Kind kind = Kind::Wait;
    std::string text{};   // what to find, type, press, name or open
    int index = 0;        // which of several matches (tapOn; waitFor visible: how many more than one)
    ui::Point point{};    // tapOn: {point: "x,y"}
    double seconds = 0;   // wait; waitFor's timeout; how long a hold or drag lasts
    int line = 0;         // 1-based line in the flow file
    std::vector<std::string> files{}; // microphone: the sounds that later recordings hear in turn; camera: pictures
    std::string file{};   // the included flow file the step comes from; empty for the flow's own steps
    bool releaseOutside = false; // hold: lifted 80 points beside the view instead of where it was held
    std::string screenshot{};    // hold: a screenshot taken halfway through, the finger still down
    std::string direction{};     // swipe: left, right, up or down
    double distance = 0;         // swipe: points
    ui::Point to{};              // drag: the offset (`by`), or the end point (from `point` to `to`)
    std::string element{};       // scrollUntilVisible: the text to bring on screen
    int times = 0;               // scrollUntilVisible: how many swipes at most
    std::string source{};        // inputText: {lastWordOf: FILE}, the file whose last word is typed when the step runs

    // "tapOn \"OK\"" and the like, for the run's report.
    std::string describe() const;
    // "line 3", or "login.yaml line 3" for a step of an included file.
    std::string where() const;
};

} // namespace qthost
