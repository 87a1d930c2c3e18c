#pragma once

#include "listening/ListenExerciseCell.h"
#include "listening/ListenMenu.h"
#include "listening/ListenSelfReport.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class Lesson;
class Result;
namespace fnd {
class Timer;
}
namespace media {
class AudioPlayer;
}
namespace ui {
class Button;
class Label;
class ProgressHUD;
class Slider;
class TableView;
} // namespace ui

// The pupil's listening materials and their player: one row per downloaded material, a small player above
// (name, book, position, length, seek slider, play/pause, back five seconds, restart, menu). What plays and
// where it stood lives in AVAudioTool, so the screen finds it again when it returns. At the end of a material
// of an exam book the pupil reports how it went; the answer is stored and sent to the school. From the menu the
// pupil organises the list or scans a link; a scanned link is confirmed when the screen is back and downloaded
// with a box over the screen. The menu and the link (ListenMenu) and the report (ListenSelfReport) are roles
// of their own.
class ListenExerciseController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public media::AudioPlayerDelegate,
                                 public ListenExerciseCellDelegate {
public:
    static constexpr int kSubmitAlertTag = ListenSelfReport::kSubmitAlertTag;
    static constexpr int kFailAlertTag = ListenSelfReport::kFailAlertTag;
    static constexpr int kConfirmAlertTag = ListenMenu::kConfirmAlertTag;
    static constexpr double kBackSeconds = 5;

    ListenExerciseController();
    ~ListenExerciseController() override;

    // Controls.
    ui::Label& startLabel() { return view(), *startLabel_; }
    ui::Label& totalTimeLabel() { return view(), *totalTimeLabel_; }
    ui::Label& bookLabel() { return view(), *bookLabel_; }
    ui::Label& lessonLabel() { return view(), *lessonLabel_; }
    ui::Slider& slider() { return view(), *slider_; }
    ui::Button& playOrPauseBtn() { return view(), *playOrPauseBtn_; }
    ui::Button& resetPlayingBtn() { return view(), *resetPlayingBtn_; }
    ui::Button& backFiveSecondsBtn() { return view(), *backFiveSecondsBtn_; }
    ui::Button& menuBtn() { return view(), *menuBtn_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::View& emptyInfoView() { return view(), *emptyInfoView_; }
    ui::Label& contentLabel() { return view(), *contentLabel_; }
    ui::Label& infoLabel() { return view(), *infoLabel_; }
    ui::Label& hintLabel() { return view(), *hintLabel_; }
    const std::optional<std::string>& playingMusicFileName() const { return playingMusicFileName_; }
    bool hasProgressTimer() const { return progressTimer_ != nullptr; }
    const std::shared_ptr<Result>& result() const;
    MHAlertView* submitAlert() const { return report_ ? report_->submitAlert() : nullptr; }
    MHAlertView* failAlert() const { return report_ ? report_->failAlert() : nullptr; }
    ui::ProgressHUD* hud() const { return report_ ? report_->hud() : nullptr; }
    // A scanned link waiting for its confirm.
    const std::optional<std::string>& downloadUrl() const;
    LinkDownload& linkDownload() { return view(), menu_->linkDownload(); }

    // Actions.
    void startOrPauseClick();
    void backFiveSeconds();
    void resetPlaying();
    void dragSliderAction();
    void popMenuClick();
    void pop();

    // Table
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void didDeselectRow(ui::TableView& table, ui::IndexPath path) override;

    // Player and row reports.
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(media::AudioPlayer& player) override;
    void listenExerciseCellDidClickUnStickBtn(ListenExerciseCell& cell, ui::Button& button, ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ListenExerciseController> self();
    void buildPlayer(ui::View& root, double width);
    void buildEmptyInfo(ui::View& root, double top, double width, double height);
    void setupSubViews();
    void setupPlayingInfo();
    void savePlayingInfo();
    void startPlayingSound();
    void resetPlayingSound();
    void setControlsEnabled(bool enabled);
    void adoptCurrentPlayer();
    void addProgressTimer();
    void removeProgressTimer();
    void updateCurrentProgress();
    void playerFinish();
    void linkDownloadDone();

    std::optional<std::string> playingMusicFileName_;
    std::shared_ptr<media::AudioPlayer> currentPlayingAudioPlayer_;
    std::shared_ptr<fnd::Timer> progressTimer_;
    double durationTemp_ = 0;
    std::shared_ptr<ListenSelfReport> report_;
    std::shared_ptr<ListenExerciseCell> measuringCell_;
    std::shared_ptr<ListenMenu> menu_;

    std::shared_ptr<ui::Label> startLabel_, totalTimeLabel_, bookLabel_, lessonLabel_, hintLabel_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Button> playOrPauseBtn_, resetPlayingBtn_, backFiveSecondsBtn_, menuBtn_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> emptyInfoView_;
    std::shared_ptr<ui::Label> contentLabel_, infoLabel_;
};
