/*
 * Runs a dictation: it plays each sentence, matches what the pupil types, reveals the sentence,
 * and finally records, uploads and shows the result. A run moves by callbacks: start() plays a
 * sound, the end of that sound leads to endSentence(), and this books either a reveal or the next
 * start() on the main loop. currentSentenceIndex_ ties the sentence list to the text model and is
 * -1 until a run begins. Play counts live in result_, while letter counts live in the model until
 * the result has been made. Pausing takes both stop(), which cancels the booked steps, and
 * stopPlayer(), which silences the sound.
 */
#include "listening/ListenViewController.h"

#include "core/AppSetting.h"
#include "core/BackButton.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/LessonListReturn.h"
#include "core/ScreenMakers.h"
#include "core/Sentence.h"
#include "core/SentenceResult.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "listening/ActivitySegment.h"
#include "listening/DictationSettingView.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using listening::DictationModel;

constexpr const char* kPageName = "ListenViewController";
constexpr const char* kStartPicture = "StartDictation.png";
constexpr const char* kPausePicture = "PauseDictation.png";

std::string resource(const std::string& name)
{
    return (fnd::StorageFolders::resourceRoot() / name).string();
}

}  // namespace

// The repeat count comes from the shared settings. A value below 1 is replaced by 3 in the
// settings object itself, so the settings view and this screen start from the same number.
ListenViewController::ListenViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson)
    : ui::ViewController(ui::LayoutRegistry::variant("ListenViewController", "_iPad", "_5", "")),
      book_(std::move(book)), lesson_(std::move(lesson)), result_(std::make_shared<Result>()),
      tablet_(ScreenHelpers::isTablet())
{
    auto& setting = *DataSource::sharedDataSource()->appSetting();
    if (setting.dicTimes < 1) setting.dicTimes = 3;
    dicTimes_ = setting.dicTimes;
    if (book_ && lesson_) DataSource::sharedDataSource()->setCurrentLesson(lesson_);
}

// Only detaches the player. stopPlayer() could make a result from here, and showResult() may call
// self(), which throws once the last shared owner is gone.
ListenViewController::~ListenViewController()
{
    cancel(timer_);
    cancel(revealWait_);
    if (audioPlayer_) audioPlayer_->setDelegate({});
}

// Needs the screen to be owned by a shared_ptr, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<ListenViewController> ListenViewController::self()
{
    return std::static_pointer_cast<ListenViewController>(shared_from_this());
}

// ---- views ----

void ListenViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // Text and control sizes double on a tablet, while side margins stay at 15. On a phone 320
    // wide the button is 64 wide and starts at (320 - 64) / 2 = 128.
    const double scale = tablet_ ? 2.0 : 1.0;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::rgb(236, 240, 243));
    auto segmentHolder = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, tablet_ ? 56.0 : 44.0});
    // addSegmentControl() finds this holder again by its tag, and without it no segment control is
    // made.
    segmentHolder->setTag(kSegmentHolderTag);
    segmentHolder->setBackgroundColor(ui::Color::whiteColor());
    const double top = segmentHolder->frame().size.height;
    lessonNameLabel_ = std::make_shared<ui::Label>(ui::Rect{15, top + 6, screen.width - 30, 24 * scale});
    lessonNameLabel_->setTextAlignment(ui::TextAlignment::Center);
    lessonNameLabel_->setFont(ui::Font::boldSystem(16 * scale));
    scoreLabel_ = std::make_shared<ui::Label>(ui::Rect{15, top + 32 * scale, screen.width - 30, 44 * scale});
    scoreLabel_->setNumberOfLines(0);
    scoreLabel_->setFont(ui::Font::system(14 * scale));
    // The counters sit after their captions on the second line of the score text.
    const double countersY = top + 53 * scale;
    // These offsets must follow the caption widths in the score text. On a phone top is 44, so the
    // counters sit at y = 44 + 53 = 97, inside the score label that spans 76 to 120.
    letterNumLabel_ = std::make_shared<ui::Label>(ui::Rect{15 + 56 * scale, countersY, 36 * scale, 20 * scale});
    letterNumLabel_->setAdjustsFontSizeToFitWidth(true);
    rightNumLabel_ = std::make_shared<ui::Label>(ui::Rect{15 + 137 * scale, countersY, 30 * scale, 20 * scale});
    rightNumLabel_->setTextColor(DictationModel::rightCounterColor());
    wrongNumLabel_ = std::make_shared<ui::Label>(ui::Rect{15 + 206 * scale, countersY, 30 * scale, 20 * scale});
    wrongNumLabel_->setTextColor(ui::Color::red());
    for (const auto& counter : {letterNumLabel_, rightNumLabel_, wrongNumLabel_})
        counter->setFont(ui::Font::system(14 * scale));
    // Leaves room for the sentence label that addSentenceLabel() puts above: it ends at 146 + 70 =
    // 216 on a phone and at 216 + 197 = 413 on a tablet. Change these numbers together.
    const double fieldY = tablet_ ? 440 : 226;
    writeField_ = std::make_shared<ui::TextField>(ui::Rect{15, fieldY, screen.width - 30, 36 * scale});
    writeField_->borderStyle = ui::TextBorderStyle::RoundedRect;
    writeField_->setBackgroundColor(ui::Color::whiteColor());
    writeField_->font = ui::Font::system(14 * scale);  // the whole hint fits
    writeField_->setName("writeField");
    const double buttonSize = 64 * scale;
    playPauseButton_ = std::make_shared<ui::Button>(
        ui::Rect{(screen.width - buttonSize) / 2, fieldY + 50 * scale, buttonSize, buttonSize});
    playPauseButton_->setName("开始");
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             segmentHolder, lessonNameLabel_, scoreLabel_, letterNumLabel_, rightNumLabel_, wrongNumLabel_,
             writeField_, playPauseButton_})
        root->addSubview(view);
    setView(root);
}

// Loads the model before the counters are shown, since their totals come from it. stop() is used
// here to put the button and the field into their idle state, so it needs the views from
// loadView().
void ListenViewController::viewDidLoad()
{
    lessonNameLabel_->setText(lesson_ ? lesson_->lessonName : std::string());
    std::vector<std::string> contents;
    if (lesson_)
        if (const auto sentences = lesson_->sentences())
            for (const auto& sentence : *sentences)
                if (sentence && !sentence->lacksReferenceRecording()) {
                    // Both lists grow together, so that index i means the same sentence in
                    // sentences_ and in the model. Skipping a sentence in just one of them would
                    // play one recording and check the text of another.
                    sentences_.push_back(sentence);
                    contents.push_back(sentence->contentString);
                }
    model_.load(contents, tablet_);
    addSentenceLabel();
    addSegmentControl();
    connectControls();
    stop();
    showCounters("?", 0);
}

void ListenViewController::addSentenceLabel()
{
    sentenceLabel_ = std::make_shared<ui::Label>(tablet_ ? ui::Rect{15, 216, 738, 197} : ui::Rect{15, 146, 290, 70});
    sentenceLabel_->setFont(ui::Font::system(tablet_ ? 36 : 16));
    sentenceLabel_->setBackgroundColor(ui::Color::whiteColor());
    sentenceLabel_->setNumberOfLines(0);
    sentenceLabel_->setTextInsets({0, 6, 0, 6});
    sentenceLabel_->setName("sentenceLabel");
    view().addSubview(sentenceLabel_);
}

void ListenViewController::addSegmentControl()
{
    ui::View* holder = view().viewWithTag(kSegmentHolderTag);
    if (!holder) return;
    // The screen holds the segment control, so a strong pointer kept in its callback would form a
    // cycle and the screen would not be released.
    std::weak_ptr<ListenViewController> weak = self();
    segmentControl_ = listening::ActivitySegment::add(*holder, tablet_, listening::ActivitySegment::kDictation, [weak] {
        if (auto s = weak.lock()) s->segmentChanged();
    });
}

void ListenViewController::connectControls()
{
    BackButton::install(*this, ui::weakAction(self(), &ListenViewController::backAction));
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("设置", ui::weakAction(self(), &ListenViewController::settingAction)));
    playPauseButton_->addTarget(ui::weakAction(self(), &ListenViewController::startPauseAction), ui::TouchUpInside);
    writeField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self()));
}

// Pairs with viewWillDisappear(): upload answers are heard just between the two calls.
void ListenViewController::viewWillAppear(bool)
{
    onDisplay_ = true;
    RequestManager::sharedRequestManager()->addDelegate(self());
    services::Analytics::current().beginLogPage(kPageName);
}

void ListenViewController::viewDidAppear(bool)
{
    if (sentenceCount() == 0) showAlert("错误", "读取课程包失败，请尝试重新下载该课程！", "好的");
}

void ListenViewController::viewWillDisappear(bool)
{
    // Cleared before stopPlayer() because leaving during the closing prompt makes the result at
    // once. The result is then still saved and uploaded, but showResult() builds no report for a
    // screen that is going away.
    onDisplay_ = false;
    RequestManager::sharedRequestManager()->removeDelegate(self());
    currentAudioTime_ = 0;
    stop();
    stopPlayer();
    dismissReport();
    services::Analytics::current().endLogPage(kPageName);
}

// ---- counters ----

void ListenViewController::showCounters(const std::string& score, std::int64_t plays)
{
    scoreLabel_->setText(
        DictationModel::scoreText(score, plays, dicTimes_, ui::Device::current().systemMajorVersion()));
    letterNumLabel_->setText(std::to_string(model_.totalLetters()));
    rightNumLabel_->setText(std::to_string(model_.rightLetters()));
    wrongNumLabel_->setText(std::to_string(model_.wrongLetters()));
}

void ListenViewController::showCounters() { showCounters("?", playsOfCurrentSentence()); }

std::int64_t ListenViewController::sentenceCount() const { return static_cast<std::int64_t>(model_.sentenceCount()); }

// Returns null for an index outside the list, which includes the -1 held before a run, so callers
// must check it.
std::shared_ptr<Sentence> ListenViewController::currentSentence() const
{
    if (currentSentenceIndex_ < 0 || currentSentenceIndex_ >= static_cast<std::int64_t>(sentences_.size()))
        return nullptr;
    return sentences_[static_cast<std::size_t>(currentSentenceIndex_)];
}

// A sentence without a stored entry counts as played 0 times.
std::int64_t ListenViewController::playsOfCurrentSentence() const
{
    const auto sentence = currentSentence();
    const auto stored = sentence ? result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID) : nullptr;
    return stored ? stored->exerciseCount : 0;
}

// Puts a new SentenceResult under the sentence's id instead of changing the old one, so nothing
// but the play count is carried in it.
void ListenViewController::setPlays(std::int64_t plays)
{
    const auto sentence = currentSentence();
    if (!sentence) return;
    auto counter = std::make_shared<SentenceResult>();
    counter->exerciseCount = plays;
    result_->setSentenceResult(counter, sentence->sentenceIndexID);
}

// ---- the run ----

void ListenViewController::setFieldActive(bool active)
{
    writeField_->setText("");
    writeField_->setEnabled(active);
    if (active) {
        writeField_->placeholder.clear();
        writeField_->textColor = ui::Color::black();
        writeField_->becomeFirstResponder();
    } else {
        writeField_->placeholder = kFieldPlaceholder;
        writeField_->placeholderColor = ui::Color::rgb(199, 199, 205);
        writeField_->resignFirstResponder();
    }
}

// Reached from the button, from the end of the opening prompt and from the timer. The first call
// of a run sets the index to 0 and plays the prompt. When that ends, the second call finds index 0
// and goes on to the sentence. After a failure the index stays, so the next press tries the same
// sentence again.
void ListenViewController::start()
{
    if (isOver_ || sentenceCount() == 0) return;
    bool prompt = false;
    if (currentSentenceIndex_ < 0) {
        currentSentenceIndex_ = 0;
        // Without its opening prompt the dictation begins with the first sentence at once.
        prompt = playSound(resource(kOpeningPromptFile), kOpeningPrompt);
    }
    if (!prompt) {
        // The sentence's files have to be obtained before its path is asked for and played.
        if (!getSentences()) {
            stop();
            showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
            return;
        }
        const auto path = EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>(currentSentence()));
        if (!path || !playSound(*path, kSentence)) {
            stop();
            playSoundErrorAlert();
            return;
        }
        // Drawn hidden just while no play has been counted. Later repeats leave the words found so
        // far on view.
        if (playsOfCurrentSentence() == 0) sentenceLabel_->setAttributedText(model_.drawHidden());
    }
    showCounters();
    playPauseButton_->setBackgroundImage(ui::Image::named(kPausePicture));
    setFieldActive(true);
    isRunning_ = true;
}

// Leaves the player and the sentence index alone: endSentence() goes on to play the closing prompt
// after it, and a paused run can resume at the same sentence. Callers that want silence also call
// stopPlayer().
void ListenViewController::stop()
{
    isRunning_ = false;
    cancel(timer_);
    cancel(revealWait_);
    playPauseButton_->setBackgroundImage(ui::Image::named(kStartPicture));
    setFieldActive(false);
}

bool ListenViewController::getSentences()
{
    const auto sentence = currentSentence();
    return sentence && sentence->getSentenceFiles();
}

// Replaces the current sound. `kind` becomes the player's tag, by which the end of the sound is
// later told apart. True means that a player was made and told to play, and false leaves
// audioPlayer_ empty.
bool ListenViewController::playSound(const std::string& path, int kind)
{
    stopPlayer();
    audioPlayer_ = media::MediaDevices::current()->makeAudioPlayer(path);
    if (!audioPlayer_) return false;
    audioPlayer_->setTag(kind);
    audioPlayer_->setDelegate(std::weak_ptr<media::AudioPlayerDelegate>(self()));
    audioPlayer_->prepareToPlay();
    audioPlayer_->setVolume(1.0f);
    // Kept because endSentence() adds the length of the recording to the pause before the next
    // play.
    currentAudioTime_ = audioPlayer_->duration();
    audioPlayer_->play();
    return true;
}

// Cutting the closing prompt counts as its end, so this call may make the result. The tag is read
// before the player is released, and the delegate is removed first so that stopping can't report
// back here.
void ListenViewController::stopPlayer()
{
    if (!audioPlayer_) return;
    const bool closingPrompt = audioPlayer_->tag() == kClosingPrompt;
    audioPlayer_->setDelegate({});
    audioPlayer_->stop();
    audioPlayer_.reset();
    if (closingPrompt) closingPromptOver();
}

void ListenViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool)
{
    // A late report from a player that has since been replaced must not move the run forward.
    if (&player != audioPlayer_.get()) return;
    switch (player.tag()) {
    case kOpeningPrompt: start(); break;
    case kSentence: sentencePlayed(); break;
    case kClosingPrompt: stopPlayer(); break;
    default: break;
    }
}

void ListenViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string&)
{
    if (&player != audioPlayer_.get()) return;
    // Read before stopPlayer(), which may destroy `player` by dropping the screen's reference to
    // it.
    const bool closingPrompt = player.tag() == kClosingPrompt;
    stopPlayer();
    if (closingPrompt) return;  // the result has been made: only its prompt failed
    stop();
    playSoundErrorAlert();
}

void ListenViewController::sentencePlayed()
{
    // The cap keeps a replay from passing the limit. With 3 plays allowed, a run paused during the
    // reveal wait and resumed plays the sentence again, and the count stays 3 instead of becoming
    // 4.
    setPlays(std::min(playsOfCurrentSentence() + 1, dicTimes_));
    showCounters();
    // A sentence completed by typing is revealed by its own wait.
    if (isRunning_ && revealWait_ == 0) endSentence();
}

// Decides what follows a play or a completed sentence. An unfinished sentence is booked for
// another play. A finished one may pass through here twice: the first pass books a wait and the
// second reveals it.
void ListenViewController::endSentence()
{
    revealWait_ = 0;
    if (currentSentenceIndex_ < 0 || currentSentenceIndex_ >= sentenceCount()) {
        stop();
        return;
    }
    const bool complete = model_.isSentenceComplete();
    const bool finished = playsOfCurrentSentence() >= dicTimes_ || complete;
    // A location of 0 or more asks for the wait, and -1 marks it as taken, so the second pass
    // falls through to the reveal. Typing sets the location again. With 3 plays allowed, the end
    // of the third play waits 3 seconds, or 0.5 if all words were typed.
    if (finished && textFieldLocation_ >= 0) {
        later(complete ? kTypedRevealWait : kUntypedRevealWait, revealWait_, &ListenViewController::endSentence);
        textFieldLocation_ = -1;
        return;
    }
    if (finished) {
        revealSentence();
        // revealSentence() has already moved the index, so 0 means it wrapped round after the last
        // sentence. With 5 sentences, index 4 becomes (4 + 1) % 5 = 0, and a lesson of one
        // sentence ends here too.
        if (currentSentenceIndex_ == 0) {
            nextSentence_ = false;
            // awaitingResult_ has to be set before the prompt is tried, or closingPromptOver()
            // would return without a result. isOver_ makes start() refuse until the button clears
            // it.
            awaitingResult_ = true;
            isOver_ = true;
            stop();
            if (!playSound(resource(kClosingPromptFile), kClosingPrompt)) closingPromptOver();
            return;
        }
    }
    // After a 5 second recording the next play starts 5 + 2 = 7 seconds later, which gives time to
    // write. After a sentence completed by typing it is 0.5 seconds, on top of the 0.5 before the
    // reveal.
    later(nextSentence_ ? kTypedRevealWait : currentAudioTime_ + kPauseBetweenPlays, timer_,
          &ListenViewController::start);
    nextSentence_ = false;
}

// The order matters: the text is drawn and the play count cleared while the index still points at
// the old sentence, and only then do index and model move on. A sound left running would have its
// end counted for the new sentence. The field stays disabled until start() opens it again.
void ListenViewController::revealSentence()
{
    // A play still going on belongs to the sentence now over.
    if (audioPlayer_ && audioPlayer_->tag() == kSentence) stopPlayer();
    sentenceLabel_->setAttributedText(model_.drawRevealed());
    setPlays(0);
    currentSentenceIndex_ = (currentSentenceIndex_ + 1) % sentenceCount();
    model_.beginSentence(static_cast<std::size_t>(currentSentenceIndex_));
    writeField_->setText("");
    writeField_->setEnabled(false);
}

// Hands the change to the model first. An ignored change has no further effect here, and a taken
// one puts the model's own text into the field and redraws the sentence.
bool ListenViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                          const std::string& text)
{
    const auto change = model_.change(range, text);
    if (change.outcome == DictationModel::Change::Outcome::Ignored) return true;
    textFieldLocation_ = static_cast<std::int64_t>(range.location);
    if (currentSentenceIndex_ < 0) currentSentenceIndex_ = 0;
    if (change.outcome == DictationModel::Change::Outcome::Taken) {
        field.setText(change.fieldText);
        sentenceLabel_->setAttributedText(model_.display());
    }
    showCounters();
    if (change.sentenceComplete && currentSentenceIndex_ < sentenceCount()) {
        // The sentence may be completed in the pause between two plays, and the repeat booked for
        // it must not start any more.
        cancel(timer_);
        nextSentence_ = true;
        endSentence();
    }
    return true;
}

// `task` must be a member of this screen: the posted call keeps a reference to it and uses it only
// after the weak pointer has been locked, when the member still exists. A task still recorded
// there is cancelled first.
void ListenViewController::later(double seconds, fnd::RunLoop::TaskId& task, void (ListenViewController::*step)())
{
    cancel(task);
    std::weak_ptr<ListenViewController> weak = self();
    const auto delay = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds));
    task = fnd::RunLoop::main()->postAfter(delay, [weak, step, &task] {
        if (auto screen = weak.lock()) {
            // Cleared before the step runs, since the step may book a new task in the same slot
            // and clearing it afterwards would lose that id.
            task = 0;
            ((*screen).*step)();
        }
    });
}

// An id of 0 means that nothing is booked, so this can be called at any time, also when no main
// loop exists.
void ListenViewController::cancel(fnd::RunLoop::TaskId& task)
{
    if (task == 0) return;
    if (auto loop = fnd::RunLoop::main()) loop->cancel(task);
    task = 0;
}

// ---- controls ----

void ListenViewController::startPauseAction()
{
    if (awaitingResult_) {
        stopPlayer();  // the closing prompt is cut: the result follows at once
        return;
    }
    // Lets a new run begin after a finished one. showResult() has set the index back to -1, so
    // that run opens with the prompt again.
    isOver_ = false;
    if (!isRunning_) {
        start();
        return;
    }
    stop();
    stopPlayer();
}

// Opening the settings pauses the run. During the closing prompt it also brings on the result,
// through stopPlayer(). The settings view is made once and reused.
void ListenViewController::settingAction()
{
    stop();
    stopPlayer();
    if (!settingView_) settingView_ = DictationSettingView::initWithDelegate(self());
    settingView_->showInView(view());
}

// Takes over the new repeat count for the plays to come. Moving the index from -1 to 0 means that
// the next start() goes straight to the first sentence.
void ListenViewController::DictationSettingViewDonePressed(DictationSettingView&)
{
    if (currentSentenceIndex_ < 0) currentSentenceIndex_ = 0;
    dicTimes_ = DataSource::sharedDataSource()->appSetting()->dicTimes;
    showCounters("?", 0);
}

void ListenViewController::segmentChanged()
{
    if (segmentControl_->selectedSegmentIndex() != 1) return;
    // Put back before leaving, so the control shows this screen's segment on return. Should the
    // change call back into this method, the check above ends it.
    segmentControl_->setSelectedSegmentIndex(0);
    auto* container = navigationController();
    if (!container) return;
    if (auto followRead = ScreenMakers::exercise(book_, lesson_)) container->pushViewController(followRead, false);
}

// Searches the stack from the top for the nearest side menu or homework hub and returns to it. If
// a shelf comes first, the target is the screen just above the shelf: with menu, shelf, lesson
// list and this screen stacked, it is the lesson list.
void ListenViewController::backAction()
{
    auto* container = navigationController();
    if (!container) return;
    // The pop may drop the stack's reference to this screen while the method is still running.
    const auto keep = shared_from_this();
    const auto& stack = container->viewControllers();
    const ui::ViewController* target = nullptr;
    for (auto it = stack.rbegin(); it != stack.rend() && !target; ++it) {
        const ui::ViewController& screen = **it;
        if (dynamic_cast<const ui::SideMenuController*>(&screen) || ScreenMakers::isHomeworkHub(screen))
            target = &screen;
        else if (ScreenMakers::isShelf(screen)) {
            if (it == stack.rbegin()) break;
            target = std::prev(it)->get();
        }
    }
    if (target && target != this) container->popToViewController(target, true);
}

// ---- the result ----

void ListenViewController::closingPromptOver()
{
    // Reading and clearing the flag in one step makes the result once per run, whichever of the
    // ways to end the prompt comes first.
    if (!std::exchange(awaitingResult_, false)) return;
    showResult();
}

// Copies the run's totals into a new record, saves and uploads it, and then resets the screen for
// another run. The score and counters have to be worked out before resetLetterCounts() clears
// their source.
void ListenViewController::showResult()
{
    auto record = std::make_shared<Result>();
    record->bookIndexID = book_ ? book_->bookIndexID : 0;
    record->lessonId = lesson_ ? lesson_->lessonId : 0;
    record->bookName = book_ ? book_->bookName : std::string();
    record->lessonName = lesson_ ? lesson_->lessonName : std::string();
    record->sentencesNum = sentenceCount();
    record->good = model_.rightLetters();
    record->bad = model_.wrongLetters();
    record->totalChar = model_.totalLetters();
    record->resultType = Result::Dictation;
    result_ = record;
    DataSource::sharedDataSource()->saveNewResult(record);
    // Set before the upload, because ownUpload() compares answers with it and would turn down one
    // that arrived earlier. It also keeps the record for another try.
    resultRepeatUpload_ = record;
    upload(record);
    if (onDisplay_) {
        dismissReport();
        resultAlertView_ = std::make_shared<ResultAlertView>(record, true);
        resultAlertView_->setDelegate(self());
        ui::NavigationController* container = navigationController();
        resultAlertView_->showInView(container ? container->view() : view());
        resultAlertView_->progressLabel().setText("成绩上传中...");
    }
    const auto score = DictationModel::score(model_.rightLetters(), model_.wrongLetters(), model_.totalLetters());
    showCounters(std::to_string(score), 0);
    currentSentenceIndex_ = -1;
    model_.resetLetterCounts();
    model_.beginSentence(0);
    // A new holder for the play counts, so that the next run doesn't write into the record just
    // saved.
    result_ = std::make_shared<Result>();
    writeField_->setText("");
    sentenceLabel_->setAttributedText(ui::AttributedText());
}

void ListenViewController::upload(const std::shared_ptr<Result>& result)
{
    if (auto transfers = CoreServices::transferCenter()) transfers->upLoadResult(result);
}

// Returns the uploaded record if the answer concerns this screen, otherwise null. The match is by
// request type and lesson id, not by object, so another result of the same lesson is accepted too.
std::shared_ptr<Result> ListenViewController::ownUpload(int type, const RequestObject& userData) const
{
    const auto record = userData.object<Result>();
    if (type != kRequestTypeListenScore2 || !record || !resultRepeatUpload_) return nullptr;
    return record->lessonId == resultRepeatUpload_->lessonId ? record : nullptr;
}

void ListenViewController::requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData)
{
    const auto record = ownUpload(type, userData);
    // A finished request alone is not taken as success: the record must also be marked as
    // uploaded.
    if (!record || !record->isResultUpload) return;
    if (resultAlertView_) {
        resultAlertView_->progressLabel().setText("成绩上传成功");
        resultAlertView_->showGoOnButton();
    } else {
        showAlert("成功", "成绩上传成功", "确定");
    }
    DataSource::sharedDataSource()->saveUserBooks();
}

void ListenViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error,
                                                       const RequestObject& userData)
{
    const auto record = ownUpload(type, userData);
    if (!record) return;
    // Marks the record as not uploaded before the pupil is told. With the report closed there is
    // no button for another try, so an alert points to the results screen instead.
    record->isResultUpload = false;
    if (!resultAlertView_) {
        showAlert("提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!", "确定");
        return;
    }
    // `error` may be null, and then the general message is shown.
    const bool noConnection = error && error->kind == RequestError::Kind::Connection;
    resultAlertView_->progressLabel().setText(noConnection && !record->isScoreResultUpload
                                                  ? "成绩上传失败，请检查网络连接"
                                                  : "成绩上传失败");
    resultAlertView_->showUploadAgainButton();
}

void ListenViewController::resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag)
{
    switch (tag) {
    case ResultAlertView::kMoreTag:
        // dismissReport() gives up the screen's hold on the report, so `report` is not used after
        // it. The upload case keeps the report open and can therefore still write to its label.
        dismissReport();
        showLessonList();
        break;
    case ResultAlertView::kCloseTag: dismissReport(); break;
    case kLeaveTag:
        dismissReport();
        // Comes last because the pop may release this screen.
        if (auto* container = navigationController()) container->popViewController(false);
        break;
    case ResultAlertView::kUploadAgainTag:
        report.progressLabel().setText("成绩上传中...");
        if (resultRepeatUpload_) upload(resultRepeatUpload_);
        break;
    default: break;
    }
}

void ListenViewController::showLessonList()
{
    auto* container = navigationController();
    if (!container) return;
    const auto keep = shared_from_this();  // the stack lets go of this screen
    LessonListReturn::replace(*container, *this, book_, true);
}

// Does nothing when no report is open, so showResult() and the leaving code can call it without
// checking.
void ListenViewController::dismissReport()
{
    if (resultAlertView_) resultAlertView_->dismiss();
    resultAlertView_.reset();
}

void ListenViewController::showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    ScreenHelpers::showAlert(title, message, button);
}

void ListenViewController::playSoundErrorAlert() { showAlert("错误", "播放声音失败!", "确定"); }
