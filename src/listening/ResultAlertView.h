#pragma once

#include "platform/ui/View.h"
#include "listening/ResultAlertViewDelegate.h"

#include <memory>
#include <string>

class CircularProgress;
class Result;
class ResultButton;
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
} // namespace ui

// The score report laid over a screen when a follow-read or dictation result is shown: the total in a static
// ring, the result's counts, for follow-read results the completeness rating, a close button and a second
// button that goes on ("更多") or uploads again ("重新上传"), and a status line that the owner writes while it
// uploads. The report sends nothing itself: it tells its delegate the pressed button's tag.
class ResultAlertView : public ui::View {
public:
    static constexpr int kMoreTag = 100;
    static constexpr int kCloseTag = 101;
    static constexpr int kUploadAgainTag = 103;
    static constexpr double kFadeDuration = 0.5;

    // The upload states of a follow-read result, as the owner reports them.
    enum class UploadState {
        Started,                  // also restarted with 103
        ScoreAccepted,            // the recordings are on their way
        Finished,
        ScoreFailedNoConnection,
        ScoreFailed,
        RecordingsFailed,
        NothingRead,              // no reading was accepted: nothing is sent
    };

    // `isExercise`: shown right after the exercise whose upload the owner runs (the second button starts as
    // "更多"); otherwise opened from a list, where a result not uploaded starts with "重新上传".
    ResultAlertView(std::shared_ptr<Result> result, bool isExercise);

    // Not retained: the owner keeps the report, not the other way round.
    void setDelegate(const std::shared_ptr<ResultAlertViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ResultAlertViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<Result>& result() const { return result_; }

    // The upload status line; its tag holds the result's number of sentences (recordings to upload).
    ui::Label& progressLabel() { return *progressLabel_; }
    ResultButton& uploadButton() { return *uploadButton_; }
    ui::Button& closeButton() { return *closeButton_; }
    CircularProgress& scoreRing() { return *ring_; }
    ui::Label& scoreLabel() { return *scoreLabel_; }
    ui::ImageView& card() { return *card_; }

    // The second button as "更多" (100) or as "重新上传" (103).
    void showGoOnButton();
    void showUploadAgainButton();
    // The status text of `state` and, when the state asks, the second button's new look.
    void showUploadState(UploadState state);
    static std::string uploadStateText(UploadState state);

    // Fades in over `view`, or out and then away.
    void showInView(ui::View& view);
    void dismiss();
    void didDismiss();
    void buttonAction(ui::Control& sender);

    std::string describe() const override { return "ResultAlertView"; }

private:
    struct Geometry;
    static const Geometry& geometry();

    void addScore();
    void addRows();
    void addRow(int row, const std::string& caption, const std::string& value, ui::Color valueColor,
                const std::string& name);
    void addCompletenessRow(int row);
    void addButtons(bool isExercise);

    std::shared_ptr<Result> result_;
    std::weak_ptr<ResultAlertViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> card_;
    std::shared_ptr<CircularProgress> ring_;
    std::shared_ptr<ui::Label> scoreLabel_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ResultButton> uploadButton_;
    std::shared_ptr<ui::Label> progressLabel_;
};
