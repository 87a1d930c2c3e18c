/*
 * Opens the settings popup and the mode picker over the follow-read screen and carries out what is
 * answered there and in the tagged alerts. Both popups answer through delegates taken from the
 * screen port, while the round itself lives in the shared state, which is reset here when another
 * mode is chosen or a flagged return to the first sentence is due. Alerts are told apart by tag
 * alone, and one whose tag has no case in answerAlert is ignored.
 */
#include "practice/ExercisePopups.h"

#include "core/AppSetting.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseModeView_2.h"
#include "practice/ExercisePlayAll.h"
#include "practice/ExerciseSettingView_2.h"
#include "practice/ExerciseState.h"
#include "practice/ExerciseTerms.h"
#include "practice/ManualModeHint.h"
#include "practice/PracticeMode.h"
#include "shell/BindMobileViewController.h"

namespace practice {

void ExercisePopups::openSettings()
{
    // Saved around the pause, so that the round stands at the same step whatever
    // pauseAllWhenSetting does to it.
    const int kept = shared_.step;
    screen_.pauseAllWhenSetting();
    shared_.step = kept;
    auto popup = std::make_shared<ExerciseSettingView_2>();
    popup->setDelegate(screen_.settingDelegate());
    screen_.controller().view().addSubview(popup);
    popup->show();
}

void ExercisePopups::openModePicker()
{
    screen_.stopPlayer();
    screen_.pauseAllWhenSetting();
    auto picker = ExerciseModeView_2::sharedInstance();
    picker->setDelegate(screen_.modeDelegate());
    picker->setModeType(0);  // the picker's list does not depend on it
    screen_.controller().view().addSubview(picker);
    picker->show();
}

void ExercisePopups::answerAlert(ui::AlertView& alert, int index)
{
    switch (alert.tag()) {
    case ExerciseTerms::kLeavePlayAllAlertTag: screen_.playAllRuns().answerLeavePlayAll(shared_.playAll, index); break;
    case ExerciseTerms::kLeavePlayAllRecordAlertTag:
        screen_.playAllRuns().answerLeavePlayAll(shared_.playAllRecord, index);
        break;
    case ExerciseTerms::kClearRoundPlayAllAlertTag:
    case ExerciseTerms::kClearRoundPlayAllRecordAlertTag:
        if (index == 1)
            screen_.playAllRuns().toggleRun(alert.tag() == ExerciseTerms::kClearRoundPlayAllAlertTag
                                                ? shared_.playAll
                                                : shared_.playAllRecord);
        break;
    case ExerciseTerms::kManualModeHintAlertTag:
        // Index 1 is the extra button of the hint shown in modeChosen; the plain confirmation
        // stores no date.
        if (index == 1) ManualModeHint::saveDate(*fnd::UserDefaults::standard());
        break;
    case ExerciseTerms::kRecordPermissionAlertTag:
    case ExerciseTerms::kNoSentencesAlertTag: screen_.popScreen(); break;
    case ExerciseTerms::kDefaultPasswordAlertTag:
        if (auto* container = screen_.controller().navigationController()) {
            auto bind = std::make_shared<BindMobileViewController>();
            bind->setComeFrom("ex");
            container->pushViewController(bind, true);
        }
        break;
    default: break;
    }
}

void ExercisePopups::modeChosen(int chosen)
{
    screen_.setReadModeIndes(chosen);
    // Checked before the modes are compared, so the hint can also appear when the manual mode
    // already in force is picked again.
    if (mode::isManual(chosen) && ManualModeHint::isDue(*fnd::UserDefaults::standard()))
        ScreenHelpers::showAlert("提示", "单句和听说分离模式供自选重点练习某单句，不记录成绩和时间。", "确定",
                                 {"3天内不再提示"}, ExerciseTerms::kManualModeHintAlertTag, screen_.alertDelegate());
    // Picking the mode in force keeps the round with its scores and position.
    if (chosen != shared_.exerciseMode) startFreshRound(chosen);
    screen_.enableAudioButton(true);
    screen_.setDotColor();
}

void ExercisePopups::startFreshRound(std::int64_t chosen)
{
    ExerciseTerms::setting().readMode = chosen;
    // Clears only the running round: showResult has already put a new Result in place of a
    // finished one.
    shared_.result->clearAllSentenceResult();
    shared_.notFluentNoisy = 0;
    shared_.scoreLabel->setText("");
    shared_.scoreFaceImageView->setImage(std::nullopt);
    shared_.exerciseMode = chosen;
    shared_.result = screen_.newResult();
    shared_.currentSentenceIndex = 0;
    shared_.isFirstSentence = true;
    shared_.refuseCount = 0;
    shared_.tableView->reloadData();
    if (screen_.sentenceCount() > 0) shared_.tableView->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
}

void ExercisePopups::pickerClosed()
{
    // A one-shot request, lowered below so that the next closing leaves the round alone. Unlike
    // startFreshRound, this empties the Result in place and keeps the mode and the refusal count.
    if (!shared_.isGoToFirst) return;
    shared_.result->clearAllSentenceResult();
    shared_.currentSentenceIndex = 0;
    shared_.isFirstSentence = true;
    shared_.tableView->reloadData();
    shared_.isGoToFirst = false;
}

void ExercisePopups::settingsDone()
{
    // Row heights and texts depend on the translation setting, so the rows are measured and filled
    // again.
    shared_.tableView->reloadData();
    screen_.setDotColor();
    screen_.refreshRecordFileDir();
}

}  // namespace practice
