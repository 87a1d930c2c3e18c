#include "host/qt/flow/FlowParser.h"

#include "host/qt/flow/ClockText.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

namespace qthost {

namespace {
using Kind = FlowStep::Kind;

// A step that cannot be read, with its line.
struct BadStep {
    BadStep(int line, std::string reason) : line(line), reason(std::move(reason)) {}
    int line;
    std::string reason;
};

// The node's line; 0 for a node that is not in the file (a key looked up but missing), which the step's
// own line stands in for.
int lineOf(const YAML::Node& node) { return node.IsDefined() ? node.Mark().line + 1 : 0; }

std::string scalar(const YAML::Node& node, const std::string& key)
{
    if (!node.IsDefined() || !node.IsScalar()) throw BadStep(lineOf(node), key + " needs a text");
    return node.as<std::string>();
}

// The keys of a map step's value must be among `known`.
void onlyKeys(const YAML::Node& map, const std::string& step, std::initializer_list<const char*> known)
{
    for (const auto& entry : map) {
        const std::string key = entry.first.Scalar();
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw BadStep(lineOf(entry.first), step + " does not take " + (key.empty() ? "that key" : key));
    }
}

// A screenshot's name stays inside the screenshot folder: relative, without "..".
std::string screenshotName(const YAML::Node& node)
{
    const std::string name = scalar(node, "takeScreenshot");
    const std::filesystem::path path(name);
    const bool climbs = std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    if (name.empty() || path.is_absolute() || climbs)
        throw BadStep(lineOf(node), "takeScreenshot needs a name inside the screenshot folder");
    return name;
}

double number(const YAML::Node& node, const std::string& key)
{
    try {
        const double value = node.as<double>();
        if (std::isnan(value)) throw BadStep(lineOf(node), key + " needs a number");
        if (value < 0) throw BadStep(lineOf(node), key + " cannot be negative");
        return value;
    } catch (const YAML::Exception&) {
        throw BadStep(lineOf(node), key + " needs a number");
    }
}

// An index or a number of times: a number an int holds (the part after a point dropped).
int count(const YAML::Node& node, const std::string& key)
{
    const double value = number(node, key);
    if (value > std::numeric_limits<int>::max()) throw BadStep(lineOf(node), key + " is too large");
    return static_cast<int>(value);
}

// A time in seconds: one the run loop's millisecond timers hold.
double seconds(const YAML::Node& node, const std::string& key)
{
    const double value = number(node, key);
    if (value * 1000 > std::numeric_limits<int>::max()) throw BadStep(lineOf(node), key + " is too large");
    return value;
}

ui::Point pointOf(const YAML::Node& node, const std::string& key = "point")
{
    const std::string text = scalar(node, key);
    std::istringstream in(text);
    ui::Point p;
    char comma = 0;
    if (!(in >> p.x >> comma >> p.y) || comma != ',' || !(in >> std::ws).eof())
        throw BadStep(lineOf(node), key + " must read \"x,y\"");
    return p;
}

FlowStep tapOn(const YAML::Node& value, const YAML::Node& step)
{
    FlowStep s{Kind::TapOn};
    if (value.IsMap()) onlyKeys(value, "tapOn", {"text", "index", "point"});
    if (value.IsMap() && value["point"]) {
        s.kind = Kind::TapPoint;
        s.point = pointOf(value["point"]);
        return s;
    }
    s.text = value.IsMap() ? scalar(value["text"], "tapOn") : scalar(value, "tapOn");
    const YAML::Node index = value.IsMap() ? value["index"] : step["index"];
    if (index) s.index = count(index, "index");
    return s;
}

// `microphone: FILE.wav` or `microphone: [A.wav, B.wav, ...]`; `camera` the same with pictures.
FlowStep files(const YAML::Node& value, Kind kind, const std::string& key)
{
    FlowStep s{kind};
    if (value.IsSequence()) {
        for (const auto& file : value) s.files.push_back(scalar(file, key));
        if (s.files.empty()) throw BadStep(lineOf(value), key + " needs at least one file");
    } else {
        s.files.push_back(scalar(value, key));
    }
    return s;
}

// The view a touch step starts on: `{on: "TEXT", index: N, ...}`, `index:` also beside the step.
FlowStep touchOn(Kind kind, const YAML::Node& value, const YAML::Node& step, const std::string& key)
{
    if (!value.IsMap() || !value["on"]) throw BadStep(lineOf(step), key + " needs {on: \"TEXT\"}");
    FlowStep s{kind, scalar(value["on"], "on")};
    const YAML::Node index = value["index"] ? value["index"] : step["index"];
    if (index) s.index = count(index, "index");
    return s;
}

// `hold: {on: TEXT, seconds: N, release: inside|outside, screenshot: NAME}`: one second, lifted inside, unless
// said otherwise; the screenshot, if named, is taken halfway through the hold.
FlowStep hold(const YAML::Node& value, const YAML::Node& step)
{
    FlowStep s = touchOn(Kind::Hold, value, step, "hold");
    s.seconds = value["seconds"] ? seconds(value["seconds"], "seconds") : 1;
    if (const YAML::Node release = value["release"]) {
        const std::string where = scalar(release, "release");
        if (where != "inside" && where != "outside") throw BadStep(lineOf(release), "release is inside or outside");
        s.releaseOutside = where == "outside";
    }
    if (const YAML::Node shot = value["screenshot"]) s.screenshot = screenshotName(shot);
    return s;
}

// `swipe: {on: TEXT, direction: left|right|up|down, distance: D}`, 120 points unless said otherwise.
FlowStep swipe(const YAML::Node& value, const YAML::Node& step, const std::string& key = "swipe")
{
    FlowStep s = touchOn(Kind::Swipe, value, step, key);
    if (!value["direction"]) throw BadStep(lineOf(step), key + " needs a direction");
    s.direction = scalar(value["direction"], "direction");
    if (s.direction != "left" && s.direction != "right" && s.direction != "up" && s.direction != "down")
        throw BadStep(lineOf(value["direction"]), "direction is left, right, up or down");
    s.distance = value["distance"] ? number(value["distance"], "distance") : 120;
    return s;
}

// `scrollUntilVisible: {element: TEXT, on: VIEW, direction: D, distance: P, times: N}`: swipes on VIEW (300
// points, at most 20 times unless said otherwise) until TEXT shows.
FlowStep scrollUntilVisible(const YAML::Node& value, const YAML::Node& step)
{
    if (!value.IsMap() || !value["element"]) throw BadStep(lineOf(step), "scrollUntilVisible needs {element: \"TEXT\"}");
    YAML::Node swiped = YAML::Clone(value);
    if (!swiped["distance"]) swiped["distance"] = 300;
    FlowStep s = swipe(swiped, step, "scrollUntilVisible");
    s.kind = Kind::ScrollUntilVisible;
    s.element = scalar(value["element"], "element");
    s.times = value["times"] ? count(value["times"], "times") : 20;
    return s;
}

// `drag: {on: TEXT, by: "DX,DY", seconds: S}` or `drag: {from: "X,Y", to: "X,Y", seconds: S}`; half a second
// unless said otherwise.
FlowStep drag(const YAML::Node& value, const YAML::Node& step)
{
    FlowStep s{Kind::Drag};
    if (value.IsMap() && value["from"] && value["to"]) {
        s.kind = Kind::DragPoint;
        s.point = pointOf(value["from"], "from");
        s.to = pointOf(value["to"], "to");
    } else if (value.IsMap() && value["by"]) {
        s = touchOn(Kind::Drag, value, step, "drag");
        s.to = pointOf(value["by"], "by");
    } else {
        throw BadStep(lineOf(step), "drag needs {on: \"TEXT\", by: \"DX,DY\"} or {from: \"X,Y\", to: \"X,Y\"}");
    }
    s.seconds = value["seconds"] ? seconds(value["seconds"], "seconds") : 0.5;
    return s;
}

// `waitFor: {visible: TEXT}`, `{enabled: TEXT}`, `{disabled: TEXT}`, `{still: true}` (nothing on screen moves),
// `{file: PATH}` (a file exists; a leading "$NAME" names an environment variable) or `{atOrPast: "00:05/00:25"}`
// (a text reads that time or a later one, the same text around it), with `timeout: S`, ten seconds unless said
// otherwise. `{visible: TEXT, index: N}` waits for the N+1st view showing TEXT (a second row's button turned to
// "删除").
FlowStep waitFor(const YAML::Node& value, const YAML::Node& step)
{
    static const std::map<std::string, Kind> conditions = {
        {"visible", Kind::WaitFor}, {"enabled", Kind::WaitForEnabled}, {"disabled", Kind::WaitForDisabled},
        {"still", Kind::WaitForStill}, {"file", Kind::WaitForFile}, {"atOrPast", Kind::WaitForTime}};
    const auto given = [&value](const auto& condition) { return bool(value[condition.first]); };
    if (!value.IsMap() || std::ranges::count_if(conditions, given) != 1)
        throw BadStep(lineOf(step), "waitFor needs one of {visible: \"TEXT\"}, {enabled: \"TEXT\"}, "
                                    "{disabled: \"TEXT\"}, {still: true}, {file: \"PATH\"} or {atOrPast: \"MM:SS\"}");
    onlyKeys(value, "waitFor", {"visible", "enabled", "disabled", "still", "file", "atOrPast", "timeout", "index"});
    if (value["index"] && !value["visible"]) throw BadStep(lineOf(value["index"]), "index goes with visible");
    const double timeout = value["timeout"] ? seconds(value["timeout"], "timeout") : 10;
    const auto& [key, kind] = *std::ranges::find_if(conditions, given);
    const std::string text = scalar(value[key], key);
    if (kind == Kind::WaitForStill && text != "true") throw BadStep(lineOf(value[key]), "still takes true");
    if (kind == Kind::WaitForTime && !ClockText::read(text))
        throw BadStep(lineOf(value[key]), "atOrPast needs a time of minutes and seconds, such as \"00:05\"");
    return {kind, kind == Kind::WaitForStill ? std::string() : text, value["index"] ? count(value["index"], "index") : 0,
            {}, timeout};
}

FlowStep readStep(const YAML::Node& step)
{
    if (step.IsScalar() && step.as<std::string>() == "back") return {Kind::Back};
    if (!step.IsMap() || step.size() == 0) throw BadStep(lineOf(step), "a step is `back` or a map such as `tapOn: \"OK\"`");
    const std::string key = step.begin()->first.as<std::string>();
    const YAML::Node value = step.begin()->second;
    static const std::map<std::string, Kind> textSteps = {
        {"inputText", Kind::InputText},     {"pressKey", Kind::PressKey},     {"assertVisible", Kind::AssertVisible},
        {"assertNotVisible", Kind::AssertNotVisible}, {"alert", Kind::Alert}, {"runFlow", Kind::RunFlow},
        {"createFile", Kind::CreateFile}};
    if (key == "tapOn") return tapOn(value, step);
    if (key == "microphone") return files(value, Kind::Microphone, key);
    if (key == "camera") return files(value, Kind::Camera, key);
    if (key == "hold") return hold(value, step);
    if (key == "swipe") return swipe(value, step);
    if (key == "drag") return drag(value, step);
    if (key == "scrollUntilVisible") return scrollUntilVisible(value, step);
    if (key == "back") return {Kind::Back};
    if (key == "wait") return {Kind::Wait, {}, 0, {}, seconds(value, "wait")};
    if (key == "takeScreenshot") return {Kind::TakeScreenshot, screenshotName(value)};
    if (key == "waitFor") return waitFor(value, step);
    if (key == "inputText" && value.IsMap()) {
        onlyKeys(value, "inputText", {"lastWordOf"});
        FlowStep s{Kind::InputText};
        s.source = scalar(value["lastWordOf"], "lastWordOf");
        return s;
    }
    const auto it = textSteps.find(key);
    if (it == textSteps.end()) throw BadStep(lineOf(step), "unknown step " + key);
    FlowStep s{it->second, scalar(value, key)};
    if (s.kind == Kind::PressKey && s.text != "Enter" && s.text != "Backspace")
        throw BadStep(lineOf(step), "pressKey takes Enter or Backspace");
    return s;
}

// Reads the flow file and puts the steps of each flow it includes in place of its `runFlow` step, marked with
// their file. `including` holds the files being read, outermost first: a file among them is a cycle.
FlowParser::Result readIncluding(const std::filesystem::path& path, std::vector<std::filesystem::path>& including)
{
    std::ifstream in(path);
    if (!in) return {{}, "cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    FlowParser::Result read = FlowParser::parse(text.str());
    if (read.error.empty()) read.error = FlowParser::checkFiles(read.steps, path.parent_path());
    if (!read.error.empty()) return {{}, read.error};
    including.push_back(std::filesystem::weakly_canonical(path));
    FlowParser::Result result;
    for (FlowStep& step : read.steps) {
        if (step.kind != Kind::RunFlow) {
            result.steps.push_back(std::move(step));
            continue;
        }
        const std::filesystem::path file = path.parent_path() / step.text;
        const std::string at = "line " + std::to_string(step.line) + ": runFlow " + step.text;
        if (std::ranges::find(including, std::filesystem::weakly_canonical(file)) != including.end())
            return {{}, at + ": a flow cannot include itself"};
        FlowParser::Result included = readIncluding(file, including);
        if (!included.error.empty()) return {{}, at + ": " + included.error};
        for (FlowStep& inner : included.steps) {
            if (inner.file.empty()) inner.file = file.string();
            result.steps.push_back(std::move(inner));
        }
    }
    including.pop_back();
    return result;
}
} // namespace

FlowParser::Result FlowParser::parse(const std::string& yaml)
{
    Result result;
    try {
        const YAML::Node root = YAML::Load(yaml);
        if (!root.IsSequence()) return {{}, "line 1: a flow is a list of steps"};
        for (const auto& node : root) {
            try {
                FlowStep step = readStep(node);
                step.line = lineOf(node);
                result.steps.push_back(std::move(step));
            } catch (const BadStep& e) {
                return {{}, "line " + std::to_string(e.line > 0 ? e.line : lineOf(node)) + ": " + e.reason};
            } catch (const YAML::Exception&) {
                return {{}, "line " + std::to_string(lineOf(node)) + ": this step cannot be read"};
            }
        }
    } catch (const YAML::Exception& e) {
        return {{}, "line " + std::to_string(e.mark.line + 1) + ": " + e.msg};
    }
    return result;
}

std::string FlowParser::checkFiles(std::vector<FlowStep>& steps, const std::filesystem::path& folder)
{
    for (FlowStep& step : steps)
        for (std::string& file : step.files) {
            const std::filesystem::path path = std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : folder / file;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec))
                return "line " + std::to_string(step.line) + ": cannot find " + path.string();
            file = path.string();
        }
    return {};
}

FlowParser::Result FlowParser::parseFile(const std::string& path)
{
    std::vector<std::filesystem::path> including;
    return readIncluding(path, including);
}

} // namespace qthost
