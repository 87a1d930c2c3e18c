#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace qthost {

// One step of a flow file, with the line it stands on.
struct FlowStep {
    enum class Kind {
        TapOn, TapPoint, InputText, PressKey, Back, AssertVisible, AssertNotVisible, WaitFor, Wait,
        TakeScreenshot, Microphone, Alert
    };
    Kind kind = Kind::Wait;
    std::string text{};   // what to find, type, press, name or open
    int index = 0;        // which of several matches (tapOn)
    ui::Point point{};    // tapOn: {point: "x,y"}
    double seconds = 0;   // wait; waitFor's timeout
    int line = 0;         // 1-based line in the flow file
    std::vector<std::string> files{}; // microphone: the sounds that later recordings hear in turn

    // "tapOn \"OK\"" and the like, for the run's report.
    std::string describe() const;
};

} // namespace qthost
