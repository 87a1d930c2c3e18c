#pragma once

#include "cardscan/screens/scanQRDelegate.h"
#include "core/request/RequestManagerDelegate.h"
#include "listening/ListenExerciseCell.h"
#include "listening/MHAlertView.h"
#include "listening/MHPopMenu.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class Lesson;
class LinkDownload;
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
// with a box over the screen.
class ListenExerciseController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public media::AudioPlayerDelegate,
                                 public ListenExerciseCellDelegate,
                                 public MHPopMenuDelegate,
                                 public MHAlertViewDelegate,
                                 public RequestManagerDelegate,
                                 public scanQRDelegate,
                                 public ui::AlertViewDelegate {
public:
    static constexpr int kSubmitAlertTag = 1;
    static constexpr int kFailAlertTag = 0;
    static constexpr int kConfirmAlertTag = 2;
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
    const std::shared_ptr<Result>& result() const { return result_; }
    MHAlertView* submitAlert() const { return submitAlert_.lock().get(); }
    MHAlertView* failAlert() const { return failAlert_.lock().get(); }
    ui::ProgressHUD* hud() const { return hud_.lock().get(); }
    // A scanned link waiting for its confirm.
    const std::optional<std::string>& downloadUrl() const { return downloadUrl_; }
    LinkDownload& linkDownload() { return view(), *linkDownload_; }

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

    // Player, row, menu, alert and request reports.
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(media::AudioPlayer& player) override;
    void listenExerciseCellDidClickUnStickBtn(ListenExerciseCell& cell, ui::Button& button, ui::IndexPath path) override;
    void popMenuDidClickMenu1(MHPopMenu& menu) override;
    void popMenuDidClickMenu2(MHPopMenu& menu) override;
    void popMenuDidClickMenu3(MHPopMenu& menu) override;
    void alertViewDidClickButtonAtIndex(MHAlertView& alert, int index) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void comeFromScanWithInfo(const std::string& info) override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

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
    void showSelfReport();
    void submitAnswer(const std::string& answer);
    void showUploadFailure();
    void confirmScannedLink();
    void linkDownloadDone();

    std::optional<std::string> playingMusicFileName_;
    std::shared_ptr<media::AudioPlayer> currentPlayingAudioPlayer_;
    std::shared_ptr<fnd::Timer> progressTimer_;
    double durationTemp_ = 0;
    std::shared_ptr<Result> result_;
    std::weak_ptr<MHAlertView> submitAlert_, failAlert_;
    std::weak_ptr<ui::ProgressHUD> hud_;
    std::shared_ptr<ListenExerciseCell> measuringCell_;
    std::optional<std::string> downloadUrl_;
    std::shared_ptr<LinkDownload> linkDownload_;

    std::shared_ptr<ui::Label> startLabel_, totalTimeLabel_, bookLabel_, lessonLabel_, hintLabel_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Button> playOrPauseBtn_, resetPlayingBtn_, backFiveSecondsBtn_, menuBtn_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> emptyInfoView_;
    std::shared_ptr<ui::Label> contentLabel_, infoLabel_;
};
