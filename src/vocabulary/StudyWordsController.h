#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "core/vocabulary/RoundTally.h"
#include "core/vocabulary/StudyGameResult.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "vocabulary/SpokenAttempts.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SpokenWordRecogniser;
class TwoMinutesInfo;
class Word;
class WordRoundLayout;
class WordVoiceInput;
namespace speech {
class SpeechEngines;
}
namespace media {
class AudioPlayer;
}
namespace ui {
class Button;
}

// The two-minute word round in any of TwoMinutesInfo's modes. It starts when the round's words are ready
// ("isCompleted"), shows a word's picture and meaning with four English options, counts 120 seconds down,
// scores tapped answers (study: the word's own sound after a right answer, the next word when it ends; game
// modes: a streak of five stars worth five more seconds), and at the end fills the round's result and
// opens the study or the game result screen. In a study round with spoken answers the pupil may also hold the
// microphone, say an option and let go: the recording is recognised among the four options (10, 5 or 0 points
// by attempt; the fourth failed attempt gives the word up).
class StudyWordsController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public media::AudioPlayerDelegate,
                             public ui::AlertViewDelegate {
public:
    static constexpr int kQuitChallengeAlertTag = 233;
    static constexpr int kRoundSeconds = 120;
    static constexpr const char* kRightHandKey = "isRightHandMode";

    // `engines` recognise spoken answers (the application's own when none are given).
    explicit StudyWordsController(std::shared_ptr<speech::SpeechEngines> engines = nullptr);
    ~StudyWordsController() override;

    // Spoken answers in a study round (the study start screen's switch).
    void setIsVoiceMode(bool on) { isVoiceMode_ = on; }
    bool isVoiceMode() const { return isVoiceMode_; }
    // The score a game round plays against (the game start screen's target).
    void setTargetScore(std::string score) { targetScore_ = std::move(score); }
    const std::string& targetScore() const { return targetScore_; }
    // The "demandId" of the friend's challenge this round answers (the hub's "应战").
    void setAcceptChallenge(std::string demandId) { acceptChallenge_ = std::move(demandId); }
    const std::string& acceptChallenge() const { return acceptChallenge_; }

    const RoundTally& tally() const { return tally_; }
    int perScore() const { return perScore_; }
    std::int64_t indexOfWords() const { return tally_.position; }
    bool isCountingDown() const { return countDownTimer_ != nullptr; }
    int spokenFailures() const { return attempts_.failures(); }
    const std::shared_ptr<StudyGameResult>& loadResult() const { return loadResult_; }

    void requestTypeDidFinish(int, const RequestObject&, const RequestObject&) override {}
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;
    void alertClickedButton(ui::AlertView& alert, int buttonIndex) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<StudyWordsController> self();
    std::uint64_t mode() const;
    const std::vector<std::shared_ptr<Word>>& words() const;
    bool wordRemains() const;
    const Word& currentWord() const;

    void observeReadiness();
    void stopObserving();
    void startRound();
    void hideHud();
    void setupSubViews();
    // Whether the word on screen takes an answer. While it does not (its feedback sounds or shows) the options
    // are disabled, and look so, but for `verdict`, the option whose colour tells the verdict; an option ruled
    // out by a wrong answer stays disabled until the next word.
    void setAnswerable(bool answerable, const ui::Button* verdict = nullptr);
    bool isRuledOut(const ui::Button& option) const;
    void ruleOut(ui::Button& option);
    void countDownEvent();
    void stopCountDown();
    void answerBtnClick(ui::Button& button);
    void studyMode(ui::Button& button, bool right);
    void gameMode(ui::Button& button, bool right);
    void fiveInARow();
    void clearStars();
    void showChange(ui::Color color);
    void showTotal();
    void appendId(std::string& ids) const;
    void _nextSentence();
    void endRound();
    void backBtnClick();
    void leaveToHub(bool fromBottom);
    void initSpeakVoice();
    void btnDown();
    void btnUp();
    void btnDragUp();
    void playRecordSound();
    void checkAnswerWithVoice(const std::optional<std::string>& heard);
    void spokenWordFinished(ui::Color colour);
    void spokenAttemptFailed();
    void finishWord();
    ui::Button* optionOfWord();
    void setHandleMode(bool rightHand);
    void selectMode();
    void networkFailure();

    std::shared_ptr<media::AudioPlayer> player(const std::string& path, float volume);
    void play(std::shared_ptr<media::AudioPlayer>& slot, const std::string& path, float volume);
    float effectVolume() const;

    bool isVoiceMode_ = false;
    std::string targetScore_;
    std::string acceptChallenge_;

    std::shared_ptr<TwoMinutesInfo> round_;
    std::vector<std::shared_ptr<Word>> consolidateWords_;
    bool consolidating_ = false;
    RoundTally tally_;
    int perScore_ = 0;
    int ContinuousCount_ = 0;
    bool isRight_ = false;
    bool Answerflag_ = false;
    bool isClicked_ = false;
    std::vector<const ui::Button*> ruledOut_; // the options of the word on screen that a wrong answer faded
    bool started_ = false;
    std::shared_ptr<StudyGameResult> loadResult_;

    std::unique_ptr<WordRoundLayout> layout_;
    std::unique_ptr<SpokenWordRecogniser> recogniser_;
    std::unique_ptr<WordVoiceInput> voice_;
    SpokenAttempts attempts_;
    std::shared_ptr<fnd::Timer> countDownTimer_;
    std::shared_ptr<media::AudioPlayer> rightPlayer_, errorPlayer_, fivePlayer_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    fnd::ObserverToken readiness_;
    bool kvoCanDelete_ = false;
};
