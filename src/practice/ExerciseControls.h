#pragma once

#include "practice/DisplaySteps.h"

#include <cstdint>
#include <functional>
#include <memory>

class CircularProgress;
class CircularProgressDelegate;
namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

namespace practice {

// The three controls under the current sentence of the follow-read screen — the play ring, the
// record ring and the feedback button — on the panel behind them, and how a display step of the
// practice modes shows them.
class ExerciseControls {
public:
    struct Actions {
        std::function<void()> play, record, feedback;
    };
    // What a display step reads and writes of the screen.
    struct Context {
        std::int64_t mode = 1;
        bool tablet = false;
        double ringSeconds = 0;                          // the next sweep's length
        std::shared_ptr<CircularProgressDelegate> owner;  // the delegate of a sweeping ring
    };
    ExerciseControls(bool tablet, Actions actions);

    ui::ImageView& panel() { return *panel_; }
    CircularProgress& playRing() { return *play_; }
    CircularProgress& recordRing() { return *record_; }
    ui::Button& feedbackButton() { return *feedback_; }
    std::shared_ptr<ui::ImageView> panelPtr() const { return panel_; }

    // Shows `step`; returns what it asks of the score views and whether it sets the feedback state 0.
    DisplaySteps::Score apply(const DisplaySteps::Step& step, const Context& context, bool& feedbackStateZero);
    void setFeedbackPicture(DisplaySteps::Look look, const Context& context);
    void setEnabled(bool enabled);
    // Both rings stopped and their delegates cleared (nothing reports to the screen any more).
    void stopRings();

private:
    void applyRing(CircularProgress& ring, const DisplaySteps::Control& control, const Context& context);

    std::shared_ptr<ui::ImageView> panel_;
    std::shared_ptr<CircularProgress> play_, record_;
    std::shared_ptr<ui::Button> feedback_;
};

}  // namespace practice
