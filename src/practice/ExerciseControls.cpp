/*
 * Builds the play ring, the record ring and the feedback button on one panel and applies display
 * steps to them. The constructor lays the controls out and leaves them hidden. After that apply()
 * takes a step, updates both rings through applyRing(), then the feedback button and the panel,
 * and hands the score request back because the score views are not held here. Parts that a step
 * leaves Unchanged keep their look. stopRings() and setEnabled() work apart from the steps.
 */
#include "practice/ExerciseControls.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/evkit/CircularProgress.h"

namespace practice {
namespace {

constexpr double kLineWidth = 6;

ui::Image picture(DisplaySteps::Look look, const ExerciseControls::Context& context)
{
    return ui::Image::named(practice::ControlPictures::name(look, context.tablet, context.mode));
}

}  // namespace

// On a phone `side` is 50 and `big` is 64, so the panel is 204 by 74. Play starts at x 10, record
// at 70 and feedback at 144, with 10 between them and at both ends. The small controls sit at y
// (64 - 50) / 2 + 5 = 12, which centres them on the big one.
ExerciseControls::ExerciseControls(bool tablet, Actions actions)
{
    const double side = tablet ? 90 : 50;
    const double big = tablet ? 110 : 64;
    panel_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, side * 2 + big + 40, big + 10});
    panel_->setUserInteractionEnabled(true);
    play_ = std::make_shared<CircularProgress>(ui::Rect{10, (big - side) / 2 + 5, side, side}, ui::Color::rgb(255, 255, 0),
                                               kLineWidth, "playProgress");
    record_ = std::make_shared<CircularProgress>(ui::Rect{side + 20, 5, big, big}, ui::Color::rgb(243, 31, 121),
                                                 kLineWidth, CircularProgress::kRecordProgressID);
    feedback_ = std::make_shared<ui::Button>(ui::Rect{side + big + 30, (big - side) / 2 + 5, side, side});
    play_->setBackgroundImage(ui::Image::named(tablet ? "PlayGray_iPad.png" : "play1.png"));
    record_->setBackgroundImage(ui::Image::named(tablet ? "RecordGray_iPad.png" : "luyin1.png"));
    feedback_->setBackgroundImage(ui::Image::named(tablet ? "FeedbackGray_iPad.png" : "fankui_gray.png"));
    for (ui::View* view : {static_cast<ui::View*>(play_.get()), static_cast<ui::View*>(record_.get()),
                           static_cast<ui::View*>(feedback_.get())})
        view->setHidden(true);
    play_->addTarget([a = actions.play](ui::Control&) { a(); }, ui::TouchUpInside);
    record_->addTarget([a = actions.record](ui::Control&) { a(); }, ui::TouchUpInside);
    feedback_->addTarget([a = actions.feedback](ui::Control&) { a(); }, ui::TouchUpInside);
    panel_->addSubview(play_);
    panel_->addSubview(record_);
    panel_->addSubview(feedback_);
}

DisplaySteps::Score ExerciseControls::apply(const DisplaySteps::Step& step, const Context& context,
                                            bool& feedbackStateZero)
{
    // Written before the `known` test, so the caller's flag is assigned even for an unknown step.
    feedbackStateZero = step.feedbackStateZero;
    if (!step.known) return DisplaySteps::Score::Unchanged;
    applyRing(*play_, step.play, context);
    applyRing(*record_, step.record, context);
    if (step.feedback != DisplaySteps::Visibility::Unchanged)
        feedback_->setHidden(step.feedback == DisplaySteps::Visibility::Hidden);
    if (step.feedbackPicture) setFeedbackPicture(*step.feedbackPicture, context);
    if (step.panel == DisplaySteps::Panel::NoPicture) panel_->setImage(std::nullopt);
    // Picture without a panelPicture changes nothing. With one, the panel is shown as well,
    // whereas NoPicture clears the image and leaves the visibility alone.
    if (step.panel == DisplaySteps::Panel::Picture && step.panelPicture) {
        panel_->setHidden(false);
        panel_->setImage(picture(*step.panelPicture, context));
        panel_->setContentMode(step.panelContentLeft ? ui::ContentMode::Left : ui::ContentMode::ScaleToFill);
    }
    return step.score;
}

void ExerciseControls::applyRing(CircularProgress& ring, const DisplaySteps::Control& control, const Context& context)
{
    using Ring = DisplaySteps::Ring;
    // An Unchanged ring ignores the control's picture too.
    if (control.ring == Ring::Unchanged) return;
    if (control.ring == Ring::Hidden || control.ring == Ring::ShownStopped) ring.setHidden(control.ring == Ring::Hidden);
    if (control.picture) ring.setBackgroundImage(picture(*control.picture, context));
    if (control.ring == Ring::Sweeps) {
        ring.setHidden(false);
        // The length is set before start() so that this sweep takes ringSeconds.
        ring.setDuration(context.ringSeconds);
        ring.start();
        ring.setDelegate(context.owner);
        return;
    }
    // The delegate is cleared first, so that stopping the ring cannot report to the screen.
    ring.setDelegate(nullptr);
    ring.stop();
}

void ExerciseControls::setFeedbackPicture(DisplaySteps::Look look, const Context& context)
{
    feedback_->setBackgroundImage(picture(look, context));
}

void ExerciseControls::setEnabled(bool enabled)
{
    play_->setUserInteractionEnabled(enabled);
    record_->setUserInteractionEnabled(enabled);
    feedback_->setUserInteractionEnabled(enabled);
}

void ExerciseControls::stopRings()
{
    for (CircularProgress* ring : {play_.get(), record_.get()}) {
        ring->setDelegate(nullptr);
        ring->stop();
    }
}

}  // namespace practice
