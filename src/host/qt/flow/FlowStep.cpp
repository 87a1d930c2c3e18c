#include "host/qt/flow/FlowStep.h"

#include <sstream>

namespace qthost {

std::string FlowStep::describe() const
{
    std::ostringstream out;
    switch (kind) {
    case Kind::TapOn: out << "tapOn \"" << text << "\"" << (index ? " index " + std::to_string(index) : ""); break;
    case Kind::TapPoint: out << "tapOn point " << point.x << "," << point.y; break;
    case Kind::InputText: out << "inputText \"" << text << "\""; break;
    case Kind::PressKey: out << "pressKey " << text; break;
    case Kind::Back: out << "back"; break;
    case Kind::AssertVisible: out << "assertVisible \"" << text << "\""; break;
    case Kind::AssertNotVisible: out << "assertNotVisible \"" << text << "\""; break;
    case Kind::WaitFor: out << "waitFor \"" << text << "\" within " << seconds << " s"; break;
    case Kind::Wait: out << "wait " << seconds << " s"; break;
    case Kind::TakeScreenshot: out << "takeScreenshot " << text; break;
    case Kind::Microphone:
        out << "microphone";
        for (const auto& file : files) out << " " << file;
        break;
    case Kind::Alert: out << "alert \"" << text << "\""; break;
    case Kind::RunFlow: out << "runFlow " << text; break;
    }
    return out.str();
}

std::string FlowStep::where() const
{
    return (file.empty() ? "" : file + " ") + "line " + std::to_string(line);
}

} // namespace qthost
