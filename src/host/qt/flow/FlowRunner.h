#pragma once

#include "host/qt/flow/FlowStep.h"
#include "host/qt/flow/ScreenQuery.h"

#include <QElapsedTimer>
#include <QObject>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qthost {

// Runs a flow's steps one after another on the running application, on Qt's event loop and the real clock,
// printing one line per step. Steps that look for a text wait for it up to `kLookSeconds` (a tap also for
// the touch to reach it, past a loading indicator over it): a passing look ends as soon as the text shows, so
// the limit is long, for a machine under heavy load. A failed step reports its line and the texts on screen
// and ends the run with exit code 1.
class FlowRunner : public QObject {
public:
    static constexpr double kLookSeconds = 30;

    struct Hooks {
        std::function<bool(const std::string& pngPath)> screenshot;
        // Makes later recordings capture the files in turn; false (with the reason) when one cannot be read.
        std::function<bool(const std::vector<std::string>& wavPaths, std::string* error)> microphone;
        // Makes the camera show the pictures in turn; false (with the reason) when one cannot be read.
        std::function<bool(const std::vector<std::string>& pngPaths, std::string* error)> camera;
    };

    // Relative file names in the steps are taken from `flowFolder`; screenshots go to `screenshotFolder`.
    FlowRunner(std::vector<FlowStep> steps, std::filesystem::path flowFolder, std::filesystem::path screenshotFolder,
               Hooks hooks, std::function<void(int exitCode)> finished);

    void start();

private:
    void runNext();
    void run(const FlowStep& step);
    void passed();
    void failed(const std::string& why);
    // Checks `condition` now and every few milliseconds until it holds (then runs `then`) or `seconds` pass.
    void await(std::function<bool()> condition, double seconds, std::function<void()> then,
               std::function<std::string()> failure);
    // Taps the spot unless something else would take the touch.
    void tapOn(const ScreenQuery::Spot& spot);
    void poll();
    bool pressKeys(const std::string& text);
    // Holds, swipes or drags from `start`, on the view with `frame` (screen points) if any.
    // `done` runs when the stroke ends (the step passes unless given).
    void stroke(const FlowStep& step, ui::Point start, ui::Rect frame, std::function<void()> done = {});
    void touchStep(const FlowStep& step, std::function<void()> done = {});
    void scrollUntilVisible(const FlowStep& step, int swipesLeft);
    void holdWithScreenshot(const FlowStep& step);
    // Writes the screen as it is now to NAME(.png) in the screenshot folder.
    bool saveScreenshot(const std::string& name);
    std::vector<std::string> stepFiles(const FlowStep& step) const;
    // A file named by a step, relative to the flow file the step comes from.
    std::filesystem::path inFlowFolder(const FlowStep& step, const std::string& name) const;

    std::vector<FlowStep> steps_;
    std::filesystem::path flowFolder_;
    std::filesystem::path screenshotFolder_;
    Hooks hooks_;
    std::function<void(int)> finished_;
    std::size_t next_ = 0;
    struct Awaited {
        std::function<bool()> condition;
        std::function<void()> then;
        std::function<std::string()> failure;
        double seconds = 0;
    } awaited_;
    QElapsedTimer waiting_;
};

} // namespace qthost
