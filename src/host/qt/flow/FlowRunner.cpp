/*
 * Carries out the steps of a flow one after another on the Qt event loop and reports each on
 * standard output. `run` starts the step at `next_`, which ends either in `passed`, which moves
 * `next_` on and schedules the following step, or in `failed`, which prints the texts on screen
 * and finishes with 1. Steps that depend on the screen or a file go through `await`, which keeps a
 * single condition in `awaited_` and has `poll` test it until it holds or time runs out. Touch
 * steps wait the same way for their view, then hand over to a TouchStroke whose callback ends the
 * step.
 */
#include "host/qt/flow/FlowRunner.h"

#include "host/qt/RunLoopDriver.h"
#include "host/qt/flow/ScreenQuery.h"
#include "host/qt/flow/TouchStroke.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/Window.h"

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace qthost {

namespace {
using Kind = FlowStep::Kind;
constexpr int kStepPauseMs = 100;
constexpr int kPollMs = 50;
// Serves both as the pause after each swipe of a scroll and as the longest a screenshot waits for
// animations.
constexpr int kSettleMs = 500;

std::optional<ScreenQuery::Spot> alertButton(const std::string& title)
{
    ui::AlertView* alert = ui::AlertView::topAlert();
    if (!alert) return std::nullopt;
    // The text alone is not enough: the spot must be a button inside the topmost alert, so the
    // same words on the page behind it are passed over.
    for (const ScreenQuery::Spot& spot : ScreenQuery::showing(title))
        if (dynamic_cast<const ui::Button*>(spot.view) && spot.view->isDescendantOf(alert)) return spot;
    return std::nullopt;
}
// Why the `index`th place showing `text` cannot be tapped: not there at all, or under something else.
std::string whyNotShowing(const std::string& text, int index)
{
    // Asks again with covered places counted, which tells a text that is absent from one that is
    // there but hidden.
    const auto all = ScreenQuery::showing(text, ScreenQuery::Covered::Included);
    if (all.size() <= std::size_t(index)) return "not on screen";
    const ui::View* cover = ScreenQuery::coveringView(all[std::size_t(index)]);
    return "covered by " + (cover ? cover->describe() : std::string("a window above it")) +
           ": the touch would not reach it";
}
// `path` with a leading "$NAME" replaced by that environment variable; nothing when it is not set.
std::optional<std::string> expandedPath(std::string path)
{
    if (path.size() > 1 && path[0] == '$') {
        // For "$DATA/a.txt" the slash is at 5, so the name is the 4 characters after the "$" and
        // "/a.txt" is kept. Without a slash the whole rest is the name; a lone "$" stays as it is.
        const std::size_t end = path.find('/');
        const char* value = std::getenv(path.substr(1, end == std::string::npos ? end : end - 1).c_str());
        if (!value) return std::nullopt;
        path = value + (end == std::string::npos ? std::string() : path.substr(end));
    }
    return path;
}

// The last blank-separated word of the file at `path`, where a leading "$NAME" names an environment variable
// (a verification code the demo server wrote to its outbox: `$PARLORA_DATA/sms-outbox.txt`).
std::optional<std::string> lastWordOf(const std::string& named)
{
    const std::optional<std::string> path = expandedPath(named);
    if (!path) return std::nullopt;
    std::ifstream in(*path);
    std::string word, last;
    while (in >> word) last = word;
    // A file that cannot be opened and one holding only blanks both end here, as no word was read.
    if (last.empty()) return std::nullopt;
    return last;
}
} // namespace

// Ends the step itself. The Back step comes here without having waited for the place to be
// uncovered, so the cover is checked here too.
void FlowRunner::tapOn(const ScreenQuery::Spot& spot)
{
    if (const ui::View* cover = ScreenQuery::coveringView(spot))
        return failed("covered by " + cover->describe() + ": the touch would not reach it");
    if (ScreenQuery::tap(spot)) return passed();
    failed("nothing on screen takes a touch there");
}

FlowRunner::FlowRunner(std::vector<FlowStep> steps, std::filesystem::path flowFolder,
                       std::filesystem::path screenshotFolder, Hooks hooks, std::function<void(int)> finished)
    : steps_(std::move(steps)), flowFolder_(std::move(flowFolder)), screenshotFolder_(std::move(screenshotFolder)),
      hooks_(std::move(hooks)), finished_(std::move(finished))
{
}

// Goes through the event loop, so no step runs and `finished_` is not called before `start` has
// returned.
void FlowRunner::start() { QTimer::singleShot(kStepPauseMs, this, [this] { runNext(); }); }

void FlowRunner::runNext()
{
    // Reached after the last step has passed, and at once for a flow without steps, which counts
    // as passed.
    if (next_ == steps_.size()) {
        std::printf("flow passed: %zu steps\n", steps_.size());
        std::fflush(stdout);
        finished_(0);
        return;
    }
    run(steps_[next_]);
}

// A step must end in exactly one call of `passed` or `failed`: a second `passed` would skip a
// step. The next step starts from a timer, so a long flow does not nest its calls and the app can
// work in between.
void FlowRunner::passed()
{
    const FlowStep& step = steps_[next_];
    std::printf("[ok] %s: %s\n", step.where().c_str(), step.describe().c_str());
    std::fflush(stdout);
    ++next_;
    QTimer::singleShot(kStepPauseMs, this, [this] { runNext(); });
}

// Leaves `next_` where it is and schedules no further step, so the flow stops at its first
// failure.
void FlowRunner::failed(const std::string& why)
{
    const FlowStep& step = steps_[next_];
    std::printf("[FAILED] %s: %s: %s\nTexts on screen:\n%s", step.where().c_str(), step.describe().c_str(), why.c_str(),
                ScreenQuery::visibleTexts().c_str());
    std::fflush(stdout);
    finished_(1);
}

void FlowRunner::await(std::function<bool()> condition, double seconds, std::function<void()> then,
                       std::function<std::string()> failure)
{
    // Replaces whatever was awaited before, so only one wait can run at a time. `then` is called
    // out of `awaited_` and must not call `await` directly, which would overwrite the function
    // while it runs; go through a timer, as `passed` does.
    awaited_ = {std::move(condition), std::move(then), std::move(failure), seconds};
    waiting_.start();
    poll();
}

void FlowRunner::poll()
{
    RunLoopDriver::layOutWindows(); // what the last step changed, as the next frame shows it
    if (awaited_.condition()) return awaited_.then();
    // Tested after the condition, so even a limit of 0 seconds gets one look. With polls 50 ms
    // apart, a limit of 0.12 seconds runs out at about the 150 ms poll.
    if (waiting_.elapsed() >= awaited_.seconds * 1000) return failed(awaited_.failure());
    QTimer::singleShot(kPollMs, this, [this] { poll(); });
}

bool FlowRunner::pressKeys(const std::string& text)
{
    ui::Responder* first = ui::Responder::firstResponder();
    if (!first) return false;
    // Sends one key press per code point, not per byte, so "é" written as one code point arrives
    // whole. The responder is looked up once: all characters go to it, even if a key moves the
    // focus.
    for (char32_t c : ui::utf8::decode(text)) first->pressKey({ui::KeyPress::Key::Character, ui::utf8::encode(std::u32string(1, c))});
    return true;
}

// A step from an included flow carries that flow's path in `file`, and its relative names start
// from there: "a.wav" in a step of "common/login.yaml" becomes "common/a.wav".
std::filesystem::path FlowRunner::inFlowFolder(const FlowStep& step, const std::string& name) const
{
    const std::filesystem::path path(name);
    if (path.is_absolute()) return path;
    return (step.file.empty() ? flowFolder_ : std::filesystem::path(step.file).parent_path()) / path;
}

std::vector<std::string> FlowRunner::stepFiles(const FlowStep& step) const
{
    std::vector<std::string> paths;
    for (const auto& file : step.files) paths.push_back(inFlowFolder(step, file).string());
    return paths;
}

void FlowRunner::stroke(const FlowStep& step, ui::Point start, ui::Rect frame, std::function<void()> done)
{
    const ui::Rect screen = ui::Application::shared().keyWindow() ? ui::Application::shared().keyWindow()->bounds()
                                                                   : ui::Rect{};
    // The runner is the parent, so a stroke still running is deleted with it. The callback uses
    // `deleteLater` because the stroke is what is calling it.
    auto* touch = new TouchStroke(TouchStroke::pathFor(step, start, frame, screen), this);
    touch->start([this, touch, done = std::move(done)](TouchStroke::Outcome outcome) {
        touch->deleteLater();
        if (outcome == TouchStroke::Outcome::Untouched) return failed("nothing on screen takes a touch there");
        // A cancelled touch is only noted and the step goes on as done, since the touch itself may
        // have made its view leave.
        if (outcome == TouchStroke::Outcome::Cancelled) std::printf("  (the touch was cancelled: its view left the screen)\n");
        done ? done() : passed();
    });
}

// A hold, swipe or drag: on the view that shows the step's text (waiting for it as tapOn does), or from a point.
void FlowRunner::touchStep(const FlowStep& step, std::function<void()> done)
{
    // There is no view to measure here, so the frame is an empty one at the starting point.
    if (step.kind == Kind::DragPoint) return stroke(step, step.point, {step.point.x, step.point.y, 0, 0}, done);
    const std::string text = step.text;
    const int index = step.index;
    // `step` is captured by reference and used after this call returns; it refers into `steps_`,
    // which must therefore not change while the flow runs.
    await([text, index] { return ScreenQuery::showing(text).size() > std::size_t(index); }, kLookSeconds,
          [this, &step, text, index, done] {
              // Looked up afresh, not kept from the condition. `poll` calls this directly after
              // the condition held, so the index is still in range.
              const ScreenQuery::Spot spot = ScreenQuery::showing(text)[std::size_t(index)];
              stroke(step, spot.view->convertPointTo(spot.area.center(), nullptr),
                     spot.view->convertRectTo(spot.view->bounds(), nullptr), done);
          },
          [] { return std::string("not on screen"); });
}

// Swipes until the step's element shows, pausing after each swipe for the list to settle and load.
void FlowRunner::scrollUntilVisible(const FlowStep& step, int swipesLeft)
{
    // The element is looked for before each swipe and once more after the last, so `times: 3`
    // means up to 3 swipes and 4 looks. An element already showing passes without a swipe, and
    // `times: 0` only looks.
    RunLoopDriver::layOutWindows();
    if (!ScreenQuery::showing(step.element).empty()) return passed();
    if (swipesLeft == 0) return failed("\"" + step.element + "\" not on screen after the swipes");
    touchStep(step, [this, &step, swipesLeft] {
        QTimer::singleShot(kSettleMs, this, [this, &step, swipesLeft] { scrollUntilVisible(step, swipesLeft - 1); });
    });
}

bool FlowRunner::saveScreenshot(const std::string& name)
{
    // "menu/open" becomes "menu/open.png", and the folder "menu" is made if needed. An error in
    // making it is not reported here; the result is the hook's alone, or false without a hook.
    const auto file = screenshotFolder_ / (name.ends_with(".png") ? name : name + ".png");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    RunLoopDriver::layOutWindows();
    return hooks_.screenshot && hooks_.screenshot(file.string());
}

// The hold's screenshot is taken halfway through, while the finger is down; the step fails after the hold
// when it could not be written.
void FlowRunner::holdWithScreenshot(const FlowStep& step)
{
    // Shared because the timer and the end of the touch both use it after this function has
    // returned. It starts false, so a screenshot that was never taken fails the step too.
    auto written = std::make_shared<bool>(false);
    const std::string name = step.screenshot;
    // Half the hold in milliseconds: 1 second gives 500.
    QTimer::singleShot(static_cast<int>(step.seconds * 500), this, [this, written, name] { *written = saveScreenshot(name); });
    touchStep(step, [this, written, name] { *written ? passed() : failed("cannot write the screenshot " + name); });
}

void FlowRunner::run(const FlowStep& step)
{
    RunLoopDriver::layOutWindows();
    // Copied for the lambdas below, which run after this call has returned.
    const std::string text = step.text;
    const int index = step.index;
    switch (step.kind) {
    case Kind::TapOn: // as a person waits for a loading indicator over the place to go before tapping it
        return await(
            [text, index] {
                // The place must exist and be uncovered in the same look; the tap follows at once
                // in the same poll, so its index still holds.
                const auto spots = ScreenQuery::showing(text);
                return spots.size() > std::size_t(index) && !ScreenQuery::coveringView(spots[std::size_t(index)]);
            },
            kLookSeconds, [this, text, index] { tapOn(ScreenQuery::showing(text)[std::size_t(index)]); },
            [text, index] { return whyNotShowing(text, index); });
    case Kind::TapPoint: return ScreenQuery::tapAt(step.point) ? passed() : failed("nothing on screen takes a touch there");
    case Kind::InputText: {
        // With a `source`, the file is read only now, so it must have been written by the time
        // this step runs.
        const std::optional<std::string> typed = step.source.empty() ? std::optional(text) : lastWordOf(step.source);
        if (!typed) return failed("no word in " + step.source);
        return pressKeys(*typed) ? passed() : failed("no text input is being edited");
    }
    case Kind::PressKey: {
        ui::Responder* first = ui::Responder::firstResponder();
        if (!first) return failed("no text input is being edited");
        // Anything but "Enter" is sent as Backspace; the parser lets only these two through.
        first->pressKey({text == "Enter" ? ui::KeyPress::Key::Return : ui::KeyPress::Key::Backspace, {}});
        return passed();
    }
    case Kind::Back:
        // Does not wait: the button must be showing when the step starts.
        if (const auto button = ScreenQuery::backButton()) return tapOn(*button);
        return failed("no back button on screen: a pupil could not go back from here");
    case Kind::AssertVisible:
    case Kind::WaitFor:
        return await([text, index] { return ScreenQuery::showing(text).size() > std::size_t(index); },
                     step.kind == Kind::WaitFor ? step.seconds : kLookSeconds, [this] { passed(); }, [] { return std::string("not on screen"); });
    case Kind::WaitForEnabled:
        // One enabled place is enough when the text shows in several; `index` plays no part.
        return await([text] { return std::ranges::any_of(ScreenQuery::showing(text), ScreenQuery::isEnabled); },
                     step.seconds, [this] { passed(); },
                     [text] { return std::string(ScreenQuery::showing(text).empty() ? "not on screen" : "not enabled"); });
    case Kind::WaitForDisabled: {
        const auto disabled = std::not_fn(ScreenQuery::isEnabled);
        // A text that is not on screen does not count as disabled, because `any_of` is false for
        // an empty list.
        return await([text, disabled] { return std::ranges::any_of(ScreenQuery::showing(text), disabled); },
                     step.seconds, [this] { passed(); },
                     [text] { return std::string(ScreenQuery::showing(text).empty() ? "not on screen" : "not disabled"); });
    }
    case Kind::WaitForStill:
        return await(ScreenQuery::isStill, step.seconds, [this] { passed(); },
                     [] { return std::string("something on screen still moves"); });
    case Kind::WaitForFile:
        return await(
            [text] {
                const std::optional<std::string> path = expandedPath(text);
                // With an error code, a path that cannot be examined counts as not there yet
                // instead of throwing.
                std::error_code error;
                return path && std::filesystem::exists(*path, error);
            },
            step.seconds, [this] { passed(); }, [] { return std::string("no such file"); });
    case Kind::WaitForTime: {
        // Carries the text found by the condition to the continuation, which runs only once it
        // holds a value.
        auto seen = std::make_shared<std::optional<std::string>>();
        return await([text, seen] { return (*seen = ScreenQuery::showingTimeAtOrPast(text)).has_value(); }, step.seconds,
                     [this, seen] {
                         // The time it passed at, which a busy machine may put later than the sample's.
                         std::printf("  (shows \"%s\")\n", seen->value().c_str());
                         passed();
                     },
                     [] { return std::string("no text on screen reads that time or a later one"); });
    }
    case Kind::CreateFile: {
        const std::optional<std::string> path = expandedPath(text);
        // Opening the stream creates the file, or empties one already there. The folder must
        // exist, or the step fails.
        return path && std::ofstream(*path) ? passed() : failed("cannot create the file");
    }
    case Kind::AssertNotVisible:
        // Passes at the first look without the text, so one that has yet to appear does not hold
        // the step up.
        return await([text] { return ScreenQuery::showing(text).empty(); }, kLookSeconds, [this] { passed(); },
                     [] { return std::string("still on screen"); });
    case Kind::Wait:
        QTimer::singleShot(static_cast<int>(step.seconds * 1000), this, [this] { passed(); });
        return;
    case Kind::TakeScreenshot:
        // The screen at rest: running animations (a push, the side menu closing) get up to kSettleMs to end.
        return await([this] { return !RunLoopDriver::animationsRunning() || waiting_.elapsed() >= kSettleMs; },
                     kLookSeconds, [this, text] { saveScreenshot(text) ? passed() : failed("cannot write " + text); },
                     [] { return std::string("animations still running"); });
    case Kind::Microphone: {
        // The message when no hook is set; a hook that fails can replace it with its own.
        std::string error = "no microphone to replace";
        return hooks_.microphone && hooks_.microphone(stepFiles(step), &error) ? passed() : failed(error);
    }
    case Kind::Camera: {
        std::string error = "no camera to replace";
        return hooks_.camera && hooks_.camera(stepFiles(step), &error) ? passed() : failed(error);
    }
    case Kind::Hold:
        if (!step.screenshot.empty()) return holdWithScreenshot(step);
        return touchStep(step);
    case Kind::Swipe:
    case Kind::Drag:
    case Kind::DragPoint: return touchStep(step);
    case Kind::ScrollUntilVisible: return scrollUntilVisible(step, step.times);
    case Kind::Alert:
        // The button is looked up again for the tap, in the same poll that found it, so the result
        // can be dereferenced.
        return await([text] { return alertButton(text).has_value(); }, kLookSeconds,
                     [this, text] { ScreenQuery::tap(*alertButton(text)) ? passed() : failed("the button takes no touch"); },
                     [] { return std::string("no alert with that button"); });
    case Kind::RunFlow: return failed("the included flow was not read"); // parseFile puts its steps in place
    }
}

} // namespace qthost
