/*
 * Words a step for a reader: one method tells what it does, the other where it stands. Both only
 * read the step's fields and build a new string, so calling them changes nothing in the step.
 * Which fields appear depends on the kind, since one field can mean different things to different
 * kinds.
 */
#include "host/qt/flow/FlowStep.h"

#include <sstream>

namespace qthost {

// The switch has no default, so a compiler that checks enum switches can point out a new kind left
// without wording; such a kind would give an empty string.
std::string FlowStep::describe() const
{
    std::ostringstream out;
    // Index 0 is left out: text OK with index 0 gives "OK", with index 2 it gives "OK" index 2.
    const std::string on = "\"" + text + "\"" + (index ? " index " + std::to_string(index) : "");
    switch (kind) {
    case Kind::TapOn: out << "tapOn " << on; break;
    case Kind::TapPoint: out << "tapOn point " << point.x << "," << point.y; break;
    // With a source set, the file is named instead of the typed word, as that word is only known
    // once the step runs.
    case Kind::InputText:
        if (source.empty())
            out << "inputText \"" << text << "\"";
        else
            out << "inputText {lastWordOf: \"" << source << "\"}";
        break;
    case Kind::PressKey: out << "pressKey " << text; break;
    case Kind::Back: out << "back"; break;
    case Kind::AssertVisible: out << "assertVisible \"" << text << "\""; break;
    case Kind::AssertNotVisible: out << "assertNotVisible \"" << text << "\""; break;
    case Kind::WaitFor: out << "waitFor " << on << " within " << seconds << " s"; break;
    case Kind::WaitForEnabled: out << "waitFor \"" << text << "\" enabled within " << seconds << " s"; break;
    case Kind::WaitForDisabled: out << "waitFor \"" << text << "\" disabled within " << seconds << " s"; break;
    case Kind::WaitForStill: out << "waitFor the screen still within " << seconds << " s"; break;
    case Kind::WaitForFile: out << "waitFor the file " << text << " within " << seconds << " s"; break;
    case Kind::WaitForTime: out << "waitFor a time at or past \"" << text << "\" within " << seconds << " s"; break;
    case Kind::CreateFile: out << "createFile " << text; break;
    case Kind::Wait: out << "wait " << seconds << " s"; break;
    case Kind::TakeScreenshot: out << "takeScreenshot " << text; break;
    case Kind::Microphone:
    case Kind::Camera:
        out << (kind == Kind::Camera ? "camera" : "microphone");
        for (const auto& f : files) out << " " << f;
        break;
    case Kind::Alert: out << "alert \"" << text << "\""; break;
    case Kind::RunFlow: out << "runFlow " << text; break;
    case Kind::Hold:
        out << "hold " << on << " for " << seconds << " s" << (releaseOutside ? ", released outside" : "")
            << (screenshot.empty() ? "" : ", screenshot " + screenshot + " halfway");
        break;
    case Kind::Swipe: out << "swipe " << on << " " << direction << " " << distance; break;
    // Two texts appear here: `element` is the one waited for, `on` names the view being swiped.
    case Kind::ScrollUntilVisible:
        out << "scrollUntilVisible \"" << element << "\" swiping " << on << " " << direction << " " << distance
            << " at most " << times << " times";
        break;
    // `to` is an offset here but an end point for DragPoint, hence "by" and "to".
    case Kind::Drag: out << "drag " << on << " by " << to.x << "," << to.y << " in " << seconds << " s"; break;
    case Kind::DragPoint:
        out << "drag from " << point.x << "," << point.y << " to " << to.x << "," << to.y << " in " << seconds << " s";
        break;
    }
    return out.str();
}

std::string FlowStep::where() const
{
    return (file.empty() ? "" : file + " ") + "line " + std::to_string(line);
}

} // namespace qthost
