#pragma once

#include "listening/ResultAlertView.h"
#include "practice/PlayAllRun.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class Result;
namespace media {
class AudioPlayer;
class AudioRecorder;
}  // namespace media
namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

namespace practice {

// What the follow-read screen and its roles share of the round in progress: the mode and the step
// the screen is at, the sentence, the sounds and recordings, the scored round and its upload, and
// the views whose content the roles change.
struct ExerciseState {
    ExerciseState(bool tablet, const std::filesystem::path& recordings)
        : tablet(tablet), playAll(PlayAllRun::Kind::References, tablet, recordings),
          playAllRecord(PlayAllRun::Kind::Recordings, tablet, recordings)
    {
    }

    bool tablet = false;
    std::shared_ptr<Result> result;
    std::shared_ptr<Result> resultRepeatUpload;
    // The stored round whose report waits for its zip and the lesson-end prompt, and the upload
    // state the report starts with.
    std::shared_ptr<Result> awaitingReport;
    ResultAlertView::UploadState pendingUploadState = ResultAlertView::UploadState::Started;
    bool lessonEndPromptPlaying = false;
    std::shared_ptr<ResultAlertView> resultAlertView;
    std::int64_t exerciseMode = 1;
    std::int64_t currentSentenceIndex = -1;
    bool isFirstSentence = true;
    // The step of the mode's step machine.
    int step = 0;
    bool isRunning = false;
    bool isPause = false;
    // A play-all was interrupted by a popup: the picker's closing goes back to the first sentence.
    bool isGoToFirst = false;
    bool isRecording = false;
    bool enterFlag = false;
    bool isRepeatExercise = false;
    bool isHideFeedbackButton = false;
    int playState = 0, recordState = 0, feedbackState = 0;
    double currentAudioTime = 0;
    std::string goOnEffectSound;
    double notFluentNoisy = 0;
    std::int64_t refuseCount = 0;
    // The stop cue's attempt waits to be scored (exactly once, when the cue ends or is cut).
    bool attemptPending = false;
    std::string recordedFile;
    std::map<std::string, std::string> recodPathDictionary;
    std::string zipName, zipFile;
    std::shared_ptr<media::AudioPlayer> audioPlayer;
    std::shared_ptr<media::AudioRecorder> recorder;
    std::shared_ptr<ui::TableView> tableView;
    // The score of the current sentence: at first the screen's own, then those of its row.
    std::shared_ptr<ui::Label> scoreLabel;
    std::shared_ptr<ui::ImageView> scoreFaceImageView;
    PlayAllRun playAll, playAllRecord;
};

}  // namespace practice
