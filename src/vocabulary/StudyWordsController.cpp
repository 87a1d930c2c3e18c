/*
 * Runs a timed word round: once the shared word list reports itself ready, it shows one word after
 * another with four options, scores tapped or spoken answers and hands the tally to a result
 * screen. Its state is the tally, whose position selects the current word, plus flags telling
 * whether an answer is awaited and whether the last one was right. Study rounds move on when a
 * sound ends, tapped answers in other modes when a short fade ends, and both arrive at
 * _nextSentence, which shows a word, reopens the options or ends the round. Callbacks hold the
 * screen weakly, so they do nothing once it is gone.
 */
#include "vocabulary/StudyWordsController.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "core/vocabulary/Word.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"
#include "speech/RealSpeechEngines.h"
#include "vocabulary/ChallengeResultViewController.h"
#include "vocabulary/PracticeResultController.h"
#include "vocabulary/SpokenWordRecogniser.h"
#include "vocabulary/VocabularyViews.h"
#include "vocabulary/WordHubScreen.h"
#include "vocabulary/WordRoundLayout.h"
#include "vocabulary/WordVoiceInput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

const ui::Color kGreen = ui::Color::rgb(67, 160, 71);
const ui::Color kRed = ui::Color::rgb(229, 57, 53);
const char* const kNetworkFailure = "访问网络失败或网络状态不好,请退出重试";

std::string sound(const char* name) { return (fnd::StorageFolders::resourceRoot() / "wavpath" / name).string(); }

// Formats the clock with two digits on each side: 1 and 5 give "01:05". The precision in "%.2d"
// adds the leading zero.
std::string twoDigits(int minutes, int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", minutes, seconds);
    return text;
}

// The option's word: its title after the first ". ".
std::string chosenWord(const ui::Button& button)
{
    const std::string title = button.title(ui::Normal);
    // Splits at the first ". " only, so "B. apple" gives "apple" and an option that contains ". "
    // itself stays whole. A title without the separator is returned unchanged.
    const std::size_t dot = title.find(". ");
    return dot == std::string::npos ? title : title.substr(dot + 2);
}

} // namespace

// A null argument selects the real speech engines; passing others replaces the recognition behind
// the spoken answers.
StudyWordsController::StudyWordsController(std::shared_ptr<speech::SpeechEngines> engines)
    : recogniser_(std::make_unique<SpokenWordRecogniser>(engines ? std::move(engines)
                                                                 : std::make_shared<speech::RealSpeechEngines>()))
{
}

// Removes the readiness observer in case viewWillDisappear did not. Nothing here may call self(),
// because shared_from_this() no longer works while the object is being destroyed.
StudyWordsController::~StudyWordsController()
{
    stopObserving();
    if (hud_) hud_->hide(false);
}

std::shared_ptr<StudyWordsController> StudyWordsController::self()
{
    return std::static_pointer_cast<StudyWordsController>(shared_from_this());
}

// Read from the shared info on each call and not stored, so a change of currentMode takes effect
// at once, even within a round.
std::uint64_t StudyWordsController::mode() const { return TwoMinutesInfo::sharedInstance()->currentMode; }

// A consolidating round walks its own copied list, other rounds the shared one. Before the first
// startRound there is no round_, and the static empty list keeps the returned reference valid.
const std::vector<std::shared_ptr<Word>>& StudyWordsController::words() const
{
    static const std::vector<std::shared_ptr<Word>> none;
    if (consolidating_) return consolidateWords_;
    return round_ ? round_->wordsArray : none;
}

// Guards the calls to currentWord: false before a round starts and once position equals the number
// of words. The sign is tested first because a negative position would become a huge size_t.
bool StudyWordsController::wordRemains() const
{
    return tally_.position >= 0 && static_cast<std::size_t>(tally_.position) < words().size();
}

// Indexes without a check, so the position must lie inside words(); callers test wordRemains() or
// run where a word is known to be on screen. Raising position changes what it returns.
const Word& StudyWordsController::currentWord() const { return *words()[static_cast<std::size_t>(tally_.position)]; }

void StudyWordsController::loadView()
{
    layout_ = std::make_unique<WordRoundLayout>(mode() != TwoMinutesInfo::TwoMinutesModeStudy);
    setView(layout_->root);
}

// Wires the controls once per view. The spinner shown at the end stays until startRound hides it
// or the screen leaves.
void StudyWordsController::viewDidLoad()
{
    // The option handlers are stored in buttons that this screen owns through layout_; a strong
    // pointer in them would form a cycle and keep the screen alive.
    std::weak_ptr<StudyWordsController> weak = self();
    layout_->backButton->addTarget(ui::weakAction(self(), &StudyWordsController::backBtnClick), ui::TouchUpInside);
    layout_->selectModeBtn->addTarget(ui::weakAction(self(), &StudyWordsController::selectMode), ui::TouchUpInside);
    for (const auto& option : layout_->answerButtons)
        option->addTarget([weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->answerBtnClick(static_cast<ui::Button&>(control));
        }, ui::TouchUpInside);
    initSpeakVoice();
    layout_->referenceLabel->setText(TwoMinutesInfo::sharedInstance()->currentWordList);
    // The first round after loading therefore covers the whole list; startRound reads this flag
    // again for each round.
    TwoMinutesInfo::sharedInstance()->isConsolidate = false;
    hud_ = ui::ProgressHUD::show(&view());
}

// Each appearance registers for readiness and requests again, undoing what viewWillDisappear
// removed. If the list is already complete, this alone starts a new round with an empty tally.
void StudyWordsController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // The microphone, hand-mode and replay buttons share one condition: voice mode is on and the
    // round is not a game.
    const bool voice = isVoiceMode_ && mode() != TwoMinutesInfo::TwoMinutesModeGame;
    layout_->btn->setHidden(!voice);
    layout_->selectModeBtn->setHidden(!voice);
    layout_->playRecord->setHidden(!voice);
    if (voice) {
        auto defaults = fnd::UserDefaults::standard();
        // A missing key counts as right-handed, the same default that selectMode uses.
        setHandleMode(!defaults->contains(kRightHandKey) || defaults->boolean(kRightHandKey));
    }
    observeReadiness();
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void StudyWordsController::viewWillDisappear(bool)
{
    stopObserving();
    // Deaf first: the cancelled word requests must not reach a round that is leaving as failures.
    RequestManager::sharedRequestManager()->removeDelegate(self());
    RequestManager::sharedRequestManager()->cancelAllTwoMinutesRequest();
    // Cleared on leaving, so anything that needs the challenge id, such as the refusal sent in
    // alertClickedButton, must use it before the pop.
    acceptChallenge_.clear();
    voice_->stop();
    if (hud_) hud_->hide(false);
    hud_.reset();
}

// Readiness ---------------------------------------------------------------------------------------

void StudyWordsController::observeReadiness()
{
    if (kvoCanDelete_) return;
    auto info = TwoMinutesInfo::sharedInstance();
    std::weak_ptr<StudyWordsController> weak = self();
    auto onReady = [weak] {
        // The start is posted to the main loop and not run inside the notification. The change and
        // the check below may both post; the first block to run clears kvoCanDelete_ through
        // stopObserving, and the second then finds it false and returns.
        fnd::RunLoop::main()->post([weak] {
            auto screen = weak.lock();
            if (!screen || !screen->kvoCanDelete_) return;
            screen->stopObserving();
            screen->startRound();
        });
    };
    readiness_ = info->addObserver("isCompleted", [weak, onReady](const fnd::Observable::Change& change) {
        if (change.newValue == true) onReady();
    });
    kvoCanDelete_ = true;
    if (info->isCompleted()) onReady();  // as the "initial" notification does
}

// May be called repeatedly, since the flag is cleared before the removal. The instance is checked
// for null because the shared info may be gone by the time the destructor runs.
void StudyWordsController::stopObserving()
{
    if (!kvoCanDelete_) return;
    kvoCanDelete_ = false;
    if (auto info = TwoMinutesInfo::currentInstance()) info->removeObserver(readiness_);
}

// The round -----------------------------------------------------------------------------------------

void StudyWordsController::startRound()
{
    round_ = TwoMinutesInfo::sharedInstance();
    tally_ = RoundTally{};
    tally_.secondsCountDown = kRoundSeconds;
    ContinuousCount_ = 0;
    isRight_ = false;
    Answerflag_ = false;
    attempts_.reset();
    consolidating_ = round_->isConsolidate;
    consolidateWords_.clear();
    if (consolidating_) {
        // A consolidating round repeats the words reached before, as endRound stores the position
        // in exerciseIndex: with 7 reached out of 50 it takes the first 7. The index is clamped to
        // the range from 0 to the list size, so a negative or too large value cannot form a bad
        // iterator.
        const auto count = std::min<std::size_t>(round_->wordsArray.size(), static_cast<std::size_t>(std::max<std::int64_t>(round_->exerciseIndex, 0)));
        consolidateWords_.assign(round_->wordsArray.begin(), round_->wordsArray.begin() + static_cast<std::ptrdiff_t>(count));
    }
    round_->msid.clear();  // a failed upload must not let the pupil challenge with an older result
    if (!loadResult_) loadResult_ = std::make_shared<StudyGameResult>();
    loadResult_->start(fnd::DateFormatter::format(fnd::Date::now(*fnd::RunLoop::main()->clock()), "yyyy-MM-dd HH:mm:ss"),
                       round_->currentWordList);
    layout_->progressView->setProgress(1);
    layout_->timeLabel->setText(twoDigits(kRoundSeconds / 60, kRoundSeconds % 60));
    // Created only if none is running; a second repeating timer would take two seconds off per
    // second.
    if (!countDownTimer_) {
        std::weak_ptr<StudyWordsController> weak = self();
        countDownTimer_ = fnd::Timer::schedule(std::chrono::seconds(1), true, [weak] {
            if (auto screen = weak.lock()) screen->countDownEvent();
        });
    }
    // Set before the first word appears, since _nextSentence returns at once while it is false.
    started_ = true;
    if (words().empty())
        VocabularyViews::alert(kNetworkFailure, "确定", {}, 0, self());
    else
        setupSubViews();
    hideHud();
}

void StudyWordsController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// Draws the word at the current position and opens it for answers. It needs a valid position,
// which startRound and _nextSentence check first.
void StudyWordsController::setupSubViews()
{
    const Word& word = currentWord();
    static const char* const kLetters[] = {"A. ", "B. ", "C. ", "D. "};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& option = *layout_->answerButtons[i];
        // Missing options leave only the letter, so a word with three options shows a bare "D. ".
        // The ". " written here is what chosenWord splits on.
        option.setTitle(kLetters[i] + (i < word.options.size() ? word.options[i] : std::string()));
        option.setTitleColor(ui::Color::black());
        option.setAlpha(1);
    }
    // Must be emptied before setAnswerable below, or options ruled out for the previous word would
    // stay disabled for this one.
    ruledOut_.clear();
    const std::string picture = WordMediaPreloader::pictureFile(*round_, word);
    std::error_code ignored;
    // The overload with an error code does not throw; a file that is absent or cannot be checked
    // simply gives the placeholder.
    layout_->wordIcon->setImage(std::filesystem::exists(picture, ignored) ? ui::Image::fromFile(picture)
                                                                           : ui::Image::named("placeholder.png"));
    layout_->translationContent->setText("[" + std::to_string(tally_.position + 1) + "] " + word.wordCN);
    layout_->scoreLabel->setText(std::to_string(perScore_));
    layout_->scoreLabel->setAlpha(0);
    showTotal();
    int right = tally_.rightCount;
    std::int64_t practised = tally_.position;
    if (mode() == TwoMinutesInfo::TwoMinutesModeStudy) {
        const bool review = word.type == 1;
        layout_->StrengthenMemLabel->setText(review ? "强化记忆(以前记错的单词)" : "正常学习");
        right = review ? tally_.consolidateRightCount : tally_.rightCount;
        // The position counts words of both kinds, so the normal count is the remainder: at
        // position 5 with 2 consolidated words, a review word shows 2 and a normal word shows 3.
        practised = review ? tally_.consolidateCount : tally_.position - tally_.consolidateCount;
    }
    layout_->rightWordsCount->setText(std::to_string(right));
    layout_->praticeWordsCount->setText(std::to_string(practised));
    setAnswerable(true);
}

// Opens or closes the word for answers. Despite its name, isClicked_ is true while an answer is
// awaited, and the handlers test it before scoring. The verdict button may stay enabled while the
// rest are disabled, yet a tap on it is still refused; ruled-out options stay disabled in both
// cases.
void StudyWordsController::setAnswerable(bool answerable, const ui::Button* verdict)
{
    isClicked_ = answerable;
    for (const auto& option : layout_->answerButtons)
        option->setEnabled((answerable || option.get() == verdict) && !isRuledOut(*option));
}

bool StudyWordsController::isRuledOut(const ui::Button& option) const
{
    return std::ranges::find(ruledOut_, &option) != ruledOut_.end();
}

// Remembers the button by address, so that reopening the word through setAnswerable leaves it
// disabled. The addresses stay usable because the layout keeps the same four buttons from word to
// word.
void StudyWordsController::ruleOut(ui::Button& option)
{
    ruledOut_.push_back(&option);
    option.setEnabled(false);
}

// One tick per second. gameTime counts ticks and not the time left, so a round that earned one
// 5-second bonus and ran out of time ends with a gameTime 5 above kRoundSeconds.
void StudyWordsController::countDownEvent()
{
    --tally_.secondsCountDown;
    const int left = std::max(tally_.secondsCountDown, 0);
    layout_->timeLabel->setText(twoDigits(left / 60, left % 60));
    // Running out of time stops the clock but not the round: the word on screen can still be
    // answered, and _nextSentence ends the round after a right answer.
    if (tally_.secondsCountDown < 1) {
        stopCountDown();
        if (mode() != TwoMinutesInfo::TwoMinutesModeStudy) clearStars();
    }
    layout_->progressView->setProgress(static_cast<double>(left) / kRoundSeconds);
    ++tally_.gameTime;
}

void StudyWordsController::stopCountDown()
{
    if (countDownTimer_) countDownTimer_->invalidate();
    countDownTimer_.reset();
}

// Tapped answers -------------------------------------------------------------------------------------

void StudyWordsController::answerBtnClick(ui::Button& button)
{
    if (!isClicked_ || !wordRemains()) return;
    // Closed before scoring, so a second tap during the fade or the sound is not scored as another
    // answer.
    setAnswerable(false, &button);
    const bool right = chosenWord(button) == currentWord().wordEN;
    if (mode() == TwoMinutesInfo::TwoMinutesModeStudy)
        studyMode(button, right);
    else
        gameMode(button, right);
}

// A wrong tap keeps the word on screen; a right one finishes it, whether or not wrong taps came
// first. Answerflag_ carries the fact of an earlier wrong tap from one call to the next.
void StudyWordsController::studyMode(ui::Button& button, bool right)
{
    const Word& word = currentWord();
    if (!right) {
        // A penalty applies only while there are points: from 10, two wrong taps leave 5 and then
        // 0, and a third costs nothing.
        perScore_ = tally_.totalScore >= 1 ? -5 : 0;
        tally_.totalScore += perScore_;
        showChange(kRed);
        button.setTitleColor(kRed);
        ruleOut(button);
        const bool changed = perScore_ != 0;
        auto weakLabel = std::weak_ptr<ui::Label>(layout_->scoreLabel);
        ui::ViewAnimator::shared().animate(0.4, [&] {
            if (changed) layout_->scoreLabel->setAlpha(1);
            button.setAlpha(0);
        }, [weakLabel](bool) {
            if (auto label = weakLabel.lock()) label->setAlpha(0);
        });
        isRight_ = false;
        Answerflag_ = true;
        // The options are still closed here. The end of this sound calls _nextSentence, which
        // reopens them because isRight_ is false and the position has not moved.
        play(errorPlayer_, sound("error.mp3"), effectVolume());
        return;
    }
    button.setTitleColor(kGreen);
    // A right tap after a wrong one earns no points and files the word as an error. The id is
    // added here and not at the wrong tap, so several wrong taps still list it once.
    if (Answerflag_) {
        appendId(tally_.errorWordIds);
        perScore_ = 0;
    } else {
        if (word.type == 2) {
            ++tally_.rightCount;
        } else {
            ++tally_.consolidateRightCount;
            appendId(tally_.rightWordIds);
        }
        perScore_ = 10;
        tally_.totalScore += 10;
        showChange(kGreen);
        layout_->scoreLabel->setAlpha(1);
    }
    // Counts finished words whose type is not 2, right at first or not; setupSubViews subtracts
    // this from the position.
    if (word.type != 2) ++tally_.consolidateCount;
    finishWord();
}

// The word on screen is done: the next position, and the word's own sound (else the right chime) before the
// next word.
void StudyWordsController::finishWord()
{
    // Looked up before the position moves on, since currentWord() would then name the next word,
    // or none after the last.
    const std::string own = WordMediaPreloader::soundFile(*round_, currentWord());
    isRight_ = true;
    Answerflag_ = false;
    attempts_.reset();
    ++tally_.position;
    rightPlayer_ = player(own, 1.0f);
    if (!rightPlayer_) rightPlayer_ = player(sound("right.mp3"), 1.0f);
    // With neither sound playable no end callback would arrive, so the step is taken directly.
    // Both sounds use full volume, whatever the effect-sound setting.
    if (!rightPlayer_ || !rightPlayer_->play()) _nextSentence();
}

// Scores a tap outside study rounds. A wrong tap reopens the remaining options at once, without
// waiting for a sound; a right one keeps them closed until the fade below moves to the next word.
void StudyWordsController::gameMode(ui::Button& button, bool right)
{
    const bool counting = isCountingDown();
    if (right) {
        if (Answerflag_) {
            perScore_ = 0;
            appendId(tally_.errorWordIds);
        } else {
            ++tally_.rightCount;
            perScore_ = 10;
            tally_.totalScore += 10;
            showChange(kGreen);
            appendId(tally_.rightWordIds);
            // Right first answers light stars 0 to 3 in turn and raise the count to 4; the fifth
            // in a row goes to fiveInARow, which lights star 4. Once the clock has stopped, no
            // stars are given.
            if (counting && ContinuousCount_ <= 3)
                layout_->starsArray[static_cast<std::size_t>(ContinuousCount_++)]->setSelected(true);
            else if (counting && ContinuousCount_ == 4)
                fiveInARow();
        }
        button.setTitleColor(kGreen);
        isRight_ = true;
        Answerflag_ = false;
        attempts_.reset();
    } else {
        isRight_ = false;
        Answerflag_ = true;
        perScore_ = tally_.totalScore >= 1 ? -5 : 0;
        tally_.totalScore += perScore_;
        showChange(kRed);
        button.setTitleColor(kRed);
        // Ruled out before setAnswerable(true) below, which would otherwise enable the wrong
        // option again.
        ruleOut(button);
        clearStars();
        setAnswerable(true);
    }
    const bool changed = perScore_ != 0;
    std::weak_ptr<StudyWordsController> weak = self();
    ui::ViewAnimator::shared().animate(0.2, [&] {
        if (changed) layout_->scoreLabel->setAlpha(1);
        button.setAlpha(0);
    }, [weak, right](bool) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->layout_->scoreLabel->setAlpha(0);
        if (!right) return;
        // The position moves only when the fade ends, so until then currentWord() is still the
        // answered word and isClicked_ blocks further taps.
        ++screen->tally_.position;
        screen->_nextSentence();
    });
    play(right ? rightPlayer_ : errorPlayer_, sound(right ? "right.mp3" : "error.mp3"), effectVolume());
}

// Rewards five right first answers in a row with 5 more seconds, a floating "+5s" label and a fade
// of the stars. It is called only while the clock runs, because adding seconds does not restart a
// stopped timer.
void StudyWordsController::fiveInARow()
{
    tally_.secondsCountDown += 5;
    const double font = VocabularyViews::size(30, 15);
    const ui::Point at = layout_->barEnd();
    auto bonus = VocabularyViews::label({at.x, at.y, VocabularyViews::size(50, 30), VocabularyViews::size(30, 15)}, "bonus",
                                        font, kGreen);
    bonus->setText("+5s");
    bonus->setBackgroundColor(ui::Color::clear());
    view().addSubview(bonus);
    layout_->starsArray[4]->setSelected(true);
    play(fivePlayer_, sound("five.mp3"), effectVolume());
    std::weak_ptr<StudyWordsController> weak = self();
    const auto stars = layout_->starsArray;
    ui::ViewAnimator::shared().animate(0.8, [&] {
        for (const auto& star : stars) {
            star->setImage(WordRoundLayout::starPicture("star_flow"), ui::Selected);
            star->setAlpha(0.1);
        }
    }, [weak, stars, bonus](bool) {
        auto screen = weak.lock();
        // Taken off before the screen is checked, so the label goes away even if the screen did
        // not outlive the animation.
        bonus->removeFromSuperview();
        if (!screen) return;
        for (std::size_t i = static_cast<std::size_t>(screen->ContinuousCount_); i < stars.size(); ++i) {
            stars[i]->setSelected(false);
            stars[i]->setAlpha(1);
            stars[i]->setImage(WordRoundLayout::starPicture("star_higlighted"), ui::Selected);
        }
    });
    // The next right answer begins again at the first star, and five more bring another bonus.
    ContinuousCount_ = 0;
}

// The selected stars and the count are reset together, since the count is the index of the next
// star to light.
void StudyWordsController::clearStars()
{
    for (const auto& star : layout_->starsArray) star->setSelected(false);
    ContinuousCount_ = 0;
}

void StudyWordsController::showChange(ui::Color color)
{
    layout_->scoreLabel->setText(perScore_ > 0 ? "+" + std::to_string(perScore_) : std::to_string(perScore_));
    layout_->scoreLabel->setTextColor(color);
    showTotal();
}

void StudyWordsController::showTotal() { layout_->totalScoreLabel->setText(std::to_string(tally_.totalScore)); }

// Builds a comma-separated list: "7", then "7,9". It reads the current word, so it must run before
// the position is raised.
void StudyWordsController::appendId(std::string& ids) const
{
    ids += (ids.empty() ? "" : ",") + currentWord().wordID;
}

// Sounds -------------------------------------------------------------------------------------------

float StudyWordsController::effectVolume() const
{
    return DataSource::sharedDataSource()->appSetting()->isEffectSoundOn ? 1.0f : 0.0f;
}

// Returns null when the device cannot make a player for the path; callers treat that like a sound
// that fails to start. This screen is the delegate, which is how the end of a sound gets back to
// the round.
std::shared_ptr<media::AudioPlayer> StudyWordsController::player(const std::string& path, float volume)
{
    auto made = media::MediaDevices::current()->makeAudioPlayer(path);
    if (!made) return nullptr;
    made->setDelegate(std::weak_ptr<media::AudioPlayerDelegate>(self()));
    made->prepareToPlay();
    made->setVolume(volume);
    return made;
}

void StudyWordsController::play(std::shared_ptr<media::AudioPlayer>& slot, const std::string& path, float volume)
{
    // The previous sound in this slot is cut off, so quick answers do not overlap in the same
    // player.
    if (slot) slot->stop();
    slot = player(path, volume);
    if ((!slot || !slot->play()) && mode() == TwoMinutesInfo::TwoMinutesModeStudy) {
        // In a study round a sound that cannot play ends at once: the pupil may go on.
        std::weak_ptr<StudyWordsController> weak = self();
        fnd::RunLoop::main()->post([weak] {
            if (auto screen = weak.lock()) screen->_nextSentence();
        });
    }
}

void StudyWordsController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool)
{
    // Other modes advance when the fade in gameMode ends; reacting to the sound as well would call
    // _nextSentence twice for one answer.
    if (mode() == TwoMinutesInfo::TwoMinutesModeStudy) _nextSentence();
}

void StudyWordsController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const std::string&) { _nextSentence(); }

// Next word or the end -------------------------------------------------------------------------------

void StudyWordsController::_nextSentence()
{
    if (!started_) return;
    const auto n = static_cast<std::int64_t>(words().size());
    const std::int64_t i = tally_.position;
    if (i == n && !consolidating_ && !round_->isListCompleted)
        VocabularyViews::alert("单词下载失败,请退出重试", "确定", {}, 0, self());
    if (isRight_ && i < n && tally_.secondsCountDown >= 1) {
        setupSubViews();
        // Cleared once the new word is up, so a late callback reopens this word and does not draw
        // it again as if it had been answered.
        isRight_ = false;
        return;
    }
    if (i != n && (tally_.secondsCountDown != 0 || !isRight_)) {
        setAnswerable(true);
        return;
    }
    endRound();
}

void StudyWordsController::endRound()
{
    stopCountDown();
    const auto& list = words();
    // The position already points past the last finished word, so its index is one less. At
    // position 0 the first word is used, and an empty list gives type 0.
    const std::size_t last = tally_.position > 0 ? static_cast<std::size_t>(tally_.position - 1) : 0;
    tally_.lastWordType = last < list.size() ? list[last]->type : 0;
    const std::uint64_t current = mode();
    const bool challenge = current == TwoMinutesInfo::TwoMinutesModeChallenge;
    // A challenge takes its target score and demand id from the challenge record; other rounds use
    // targetScore_ and the literal "request".
    loadResult_->finish(current, tally_, challenge ? round_->challenge->score : targetScore_,
                        challenge ? round_->challenge->demandId : "request");
    round_->exerciseIndex = tally_.position;
    // From here on _nextSentence does nothing, so a sound or fade that ends late cannot push a
    // second result screen.
    started_ = false;
    setAnswerable(true);
    if (current == TwoMinutesInfo::TwoMinutesModeStudy) {
        auto result = std::make_shared<PracticeResultController>();
        result->setResult(loadResult_);
        VocabularyViews::push(*this, result);
        return;
    }
    clearStars();
    VocabularyViews::push(*this, std::make_shared<ChallengeResultViewController>(loadResult_));
}

// Spoken answers ------------------------------------------------------------------------------------

void StudyWordsController::initSpeakVoice()
{
    voice_ = std::make_unique<WordVoiceInput>(layout_->voiceBG, layout_->imageView);
    voice_->prepare();
    layout_->btn->addTarget(ui::weakAction(self(), &StudyWordsController::btnDown), ui::TouchDown);
    layout_->btn->addTarget(ui::weakAction(self(), &StudyWordsController::btnUp), ui::TouchUpInside);
    layout_->btn->addTarget(ui::weakAction(self(), &StudyWordsController::btnDragUp), ui::TouchUpOutside);
    layout_->playRecord->addTarget(ui::weakAction(self(), &StudyWordsController::playRecordSound), ui::TouchUpInside);
}

void StudyWordsController::btnDown() { voice_->press(); }

void StudyWordsController::btnDragUp() { voice_->releaseOutside(); }

void StudyWordsController::playRecordSound() { voice_->replay(); }

void StudyWordsController::btnUp()
{
    if (voice_->releaseInside() != WordVoiceInput::Release::Recognise) return;
    // Like a tap, an answer counts only while the word on screen waits for one (not during its sounds).
    if (!isClicked_ || !wordRemains()) return;
    // Closed before recognition and scoring, so a tap cannot answer the same word as well.
    setAnswerable(false);
    checkAnswerWithVoice(recogniser_->recognise(currentWord().options, WordVoiceInput::recordingPath().string()));
}

// Scores a spoken answer. attempts_ decides between a failed try, which leaves the word open, and
// a final right or wrong result, which files the word and moves on. It is given the current total,
// so it must be asked before the points are added.
void StudyWordsController::checkAnswerWithVoice(const std::optional<std::string>& heard)
{
    if (!wordRemains()) return;
    const Word& word = currentWord();
    const auto verdict = attempts_.judge(SpokenWordRecogniser::names(heard, word.wordEN), tally_.totalScore);
    if (verdict.outcome == SpokenAttempts::Outcome::Failed) {
        spokenAttemptFailed();
        return;
    }
    perScore_ = verdict.points;
    const bool right = verdict.outcome == SpokenAttempts::Outcome::Right;
    if (right && word.type == 2) {
        ++tally_.rightCount;
    } else if (right) {
        ++tally_.consolidateRightCount;
        ++tally_.consolidateCount;
        appendId(tally_.rightWordIds);
    } else {
        // A word lost by voice is finished too, so it counts as practised here, unlike a wrong
        // tap, which leaves the word open.
        if (word.type != 2) ++tally_.consolidateCount;
        appendId(tally_.errorWordIds);
    }
    tally_.totalScore += perScore_;
    spokenWordFinished(right ? kGreen : kRed);
}

// The word is done by voice: the change shown, the option naming the word coloured, the others gone.
void StudyWordsController::spokenWordFinished(ui::Color colour)
{
    showChange(colour);
    layout_->scoreLabel->setAlpha(perScore_ != 0 ? 1 : 0);
    ui::Button* named = optionOfWord();
    // A null result from optionOfWord matches no button, so all options are then disabled and
    // faded out.
    setAnswerable(false, named);
    for (const auto& option : layout_->answerButtons) {
        if (option.get() == named) option->setTitleColor(colour);
        else option->setAlpha(0);
    }
    finishWord();
}

void StudyWordsController::spokenAttemptFailed()
{
    // Leaves the word unfinished: in a study round the end of the error sound calls _nextSentence,
    // which reopens the options because this flag is false.
    isRight_ = false;
    std::vector<std::shared_ptr<ui::Button>> shown;
    for (const auto& option : layout_->answerButtons) {
        if (isRuledOut(*option)) continue;  // an option faded by a wrong tap stays faded
        option->setTitleColor(kRed);
        shown.push_back(option);
    }
    ui::ViewAnimator::shared().animate(0.4, [&] {
        for (const auto& option : shown) option->setAlpha(0);
    }, [shown](bool) {
        for (const auto& option : shown) {
            option->setTitleColor(ui::Color::black());
            option->setAlpha(1);
        }
    });
    play(errorPlayer_, sound("error.mp3"), effectVolume());
}

// Compares the titles as displayed, without their letters. Null means that no option carries the
// word.
ui::Button* StudyWordsController::optionOfWord()
{
    for (const auto& option : layout_->answerButtons)
        if (chosenWord(*option) == currentWord().wordEN) return option.get();
    return nullptr;
}

// Quitting and failures ----------------------------------------------------------------------------

void StudyWordsController::backBtnClick()
{
    // A pending challenge must be confirmed first, since leaving counts as refusing it; the answer
    // arrives in alertClickedButton.
    if (!acceptChallenge_.empty()) {
        VocabularyViews::alert("比赛中退出将被认定为拒绝挑战，是否退出", "取消", {"现在退出"}, kQuitChallengeAlertTag, self());
        return;
    }
    stopCountDown();
    leaveToHub(false);
}

// Returns to the first or the last hub screen that the navigation stack reports. Without a
// navigation controller or a hub the screen stays where it is.
void StudyWordsController::leaveToHub(bool fromBottom)
{
    auto* navigation = navigationController();
    if (!navigation) return;
    ui::ViewController* hub =
        fromBottom ? navigation->firstOfClass<WordHubScreen>() : navigation->lastOfClass<WordHubScreen>();
    if (hub) navigation->popToViewController(hub, true);
}

void StudyWordsController::alertClickedButton(ui::AlertView& alert, int buttonIndex)
{
    if (alert.tag() == kQuitChallengeAlertTag) {
        // Button 1 is the confirming choice; the cancel button leaves the challenge running.
        if (buttonIndex != 1) return;
        // Sent before the pop, because viewWillDisappear clears acceptChallenge_.
        RequestManager::sharedRequestManager()->saveInviteResult("1", acceptChallenge_);
        stopCountDown();
        auto* navigation = navigationController();
        if (!navigation) return;
        if (auto* container = navigation->lastOfClass<ui::SideMenuController>())
            navigation->popToViewController(container, true);
        return;
    }
    // Reached by alerts without the quit tag, such as those for failed downloads: their only
    // button leaves the round for the hub.
    if (buttonIndex == 0) leaveToHub(true);
}

void StudyWordsController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    // The delegate is told of failures by type, and only the two word-list requests concern this
    // round; others are ignored.
    if (type == kRequestTypeGetStudyWordsMess || type == kRequestTypeGetGameWordsMess) networkFailure();
}

void StudyWordsController::networkFailure()
{
    if (isVisible()) VocabularyViews::alert(kNetworkFailure, "确定", {}, 0, self());
}

// Hand mode --------------------------------------------------------------------------------------------

void StudyWordsController::setHandleMode(bool rightHand)
{
    // The title names the mode a press would switch to, not the current one.
    layout_->selectModeBtn->setTitle(rightHand ? "左手模式" : "右手模式");
    const double half = view().bounds().size.width / 2;
    auto& icon = *layout_->wordIcon;
    ui::Rect frame = icon.frame();
    frame.origin.x = half + (rightHand ? -20 : 20) - frame.size.width / 2;
    icon.setFrame(frame);
    auto& mic = *layout_->btn;
    ui::Rect micFrame = mic.frame();
    const double offset = layout_->voiceOffset;
    const double centreX = rightHand ? frame.maxX() + offset : frame.origin.x - offset;
    micFrame.origin.x = centreX - micFrame.size.width / 2;
    micFrame.origin.y = frame.midY() - micFrame.size.height / 2;
    mic.setFrame(micFrame);
    ui::Rect buttonFrame = layout_->selectModeBtn->frame();
    buttonFrame.origin.x = centreX - buttonFrame.size.width / 2;
    layout_->selectModeBtn->setFrame(buttonFrame);
    ui::Rect replayFrame = layout_->playRecord->frame();
    replayFrame.origin.x = centreX - replayFrame.size.width / 2;
    layout_->playRecord->setFrame(replayFrame);
}

// Flips the stored hand, applies it and saves it. With nothing stored the current mode is
// right-handed, so the first press gives left-handed.
void StudyWordsController::selectMode()
{
    auto defaults = fnd::UserDefaults::standard();
    const bool wasRightHand = !defaults->contains(kRightHandKey) || defaults->boolean(kRightHandKey);
    const bool rightHand = !wasRightHand;
    setHandleMode(rightHand);
    defaults->setValue(kRightHandKey, rightHand);
    defaults->synchronize();
}
