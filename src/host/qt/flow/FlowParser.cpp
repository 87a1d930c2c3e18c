#include "host/qt/flow/FlowParser.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace qthost {

namespace {
using Kind = FlowStep::Kind;

// A step that cannot be read, with its line.
struct BadStep {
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
        if (value < 0) throw BadStep(lineOf(node), key + " cannot be negative");
        return value;
    } catch (const YAML::Exception&) {
        throw BadStep(lineOf(node), key + " needs a number of seconds");
    }
}

ui::Point pointOf(const YAML::Node& node)
{
    const std::string text = scalar(node, "point");
    std::istringstream in(text);
    ui::Point p;
    char comma = 0;
    if (!(in >> p.x >> comma >> p.y) || comma != ',') throw BadStep(lineOf(node), "point must read \"x,y\"");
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
    if (index) s.index = static_cast<int>(number(index, "index"));
    return s;
}

// `microphone: FILE.wav` or `microphone: [A.wav, B.wav, ...]`.
FlowStep microphone(const YAML::Node& value)
{
    FlowStep s{Kind::Microphone};
    if (value.IsSequence()) {
        for (const auto& file : value) s.files.push_back(scalar(file, "microphone"));
        if (s.files.empty()) throw BadStep(lineOf(value), "microphone needs at least one file");
    } else {
        s.files.push_back(scalar(value, "microphone"));
    }
    return s;
}

FlowStep readStep(const YAML::Node& step)
{
    if (step.IsScalar() && step.as<std::string>() == "back") return {Kind::Back};
    if (!step.IsMap() || step.size() == 0) throw BadStep(lineOf(step), "a step is `back` or a map such as `tapOn: \"OK\"`");
    const std::string key = step.begin()->first.as<std::string>();
    const YAML::Node value = step.begin()->second;
    static const std::map<std::string, Kind> textSteps = {
        {"inputText", Kind::InputText},     {"pressKey", Kind::PressKey},     {"assertVisible", Kind::AssertVisible},
        {"assertNotVisible", Kind::AssertNotVisible}, {"alert", Kind::Alert}};
    if (key == "tapOn") return tapOn(value, step);
    if (key == "microphone") return microphone(value);
    if (key == "back") return {Kind::Back};
    if (key == "wait") return {Kind::Wait, {}, 0, {}, number(value, "wait")};
    if (key == "takeScreenshot") return {Kind::TakeScreenshot, screenshotName(value)};
    if (key == "waitFor") {
        if (!value.IsMap() || !value["visible"]) throw BadStep(lineOf(step), "waitFor needs {visible: \"TEXT\"}");
        onlyKeys(value, "waitFor", {"visible", "timeout"});
        const double timeout = value["timeout"] ? number(value["timeout"], "timeout") : 10;
        return {Kind::WaitFor, scalar(value["visible"], "visible"), 0, {}, timeout};
    }
    const auto it = textSteps.find(key);
    if (it == textSteps.end()) throw BadStep(lineOf(step), "unknown step " + key);
    FlowStep s{it->second, scalar(value, key)};
    if (s.kind == Kind::PressKey && s.text != "Enter" && s.text != "Backspace")
        throw BadStep(lineOf(step), "pressKey takes Enter or Backspace");
    return s;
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
    std::ifstream in(path);
    if (!in) return {{}, "cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    Result result = parse(text.str());
    if (result.error.empty()) result.error = checkFiles(result.steps, std::filesystem::path(path).parent_path());
    if (!result.error.empty()) result.steps.clear();
    return result;
}

} // namespace qthost
