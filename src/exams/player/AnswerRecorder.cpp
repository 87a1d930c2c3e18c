/*
 * Records the spoken answers of a test, one window at a time, and hands each usable recording to a
 * conversion. prepare() ends the window still open, then sets target, group, length and recorder
 * for the new one; record() starts it and close() ends it. Both endings run through
 * closeOpenWindow(), which either queues a conversion or reports the item unanswered. Conversions
 * run on queue_ and work on copies, so they share only the recordings table with the main thread.
 */
#include "exams/player/AnswerRecorder.h"

#include "exams/player/UnansweredItems.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDevices.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "AnswerRecorder";

media::RecorderSettings settingsFor(const exams::RecordingTarget& target)
{
    auto settings = target.toAmr() ? media::RecorderSettings::speech() : media::RecorderSettings::highQuality(1);
    settings.meteringEnabled = true;
    return settings;
}

} // namespace

AnswerRecorder::AnswerRecorder(fs::path documents, exams::AnswerOwner owner, std::shared_ptr<RecordingsTable> table,
                               ConversionEnded ended)
    : documents_(std::move(documents)), owner_(std::move(owner)), table_(std::move(table)), ended_(std::move(ended)),
      converter_(&exams::RecordingConversion::convert)
{
}

// Drops the open window, then blocks until the queued conversions are through, so their results
// are in the table on return. The `ended` calls they posted hold their own copy of the callback
// and may still run later.
AnswerRecorder::~AnswerRecorder()
{
    cancel();
    queue_.waitUntilAllOperationsAreFinished();
}

bool AnswerRecorder::prepare(Window window, double seconds, const YCExamGroupModel& group, std::int64_t itemNumber,
                            const Position& position, std::int64_t now)
{
    // Must come first: ending the old window reads recorder_, target_, group_, seconds_ and item_,
    // which the lines below overwrite.
    closeOpenWindow(position, now);
    recorder_.reset();
    target_ = exams::RecordingNames::target(group, itemNumber, documents_);
    if (!target_) return false;
    group_ = group;
    window_ = window;
    seconds_ = seconds;
    item_ = UnansweredItems::label(group, itemNumber).value_or(group.groupName);
    auto devices = media::MediaDevices::current();
    devices->audioSession().setCategory(media::AudioSession::Category::PlayAndRecord);
    std::string error;
    recorder_ = devices->makeAudioRecorder(target_->path.string(), settingsFor(*target_), &error);
    if (!recorder_) {
        fnd::Log::error(kLogTag, "创建录音机对象时发生错误，错误信息：" + error);
        return false;
    }
    recorder_->setMeteringEnabled(true);
    recorder_->prepareToRecord();
    return true;
}

void AnswerRecorder::record()
{
    if (recorder_ && window_) recorder_->record();
}

bool AnswerRecorder::isRecording() const { return recorder_ && recorder_->isRecording(); }

double AnswerRecorder::recordedSeconds() const { return isRecording() ? recorder_->currentTime() : 0.0; }

// For 10 s this gives max(9, 5) = 9, for 1.5 s max(0.5, 0.75) = 0.75; the two rules meet at 2 s,
// where both give 1.
double AnswerRecorder::minimumSeconds(double seconds) { return std::max(seconds - 1.0, seconds / 2.0); }

void AnswerRecorder::cancel()
{
    if (isRecording()) recorder_->stop();
    window_ = nullptr;
}

bool AnswerRecorder::close(Window window, const Position& position, std::int64_t now)
{
    if (!window || window != window_) return false;
    closeOpenWindow(position, now);
    return true;
}

void AnswerRecorder::closeOpenWindow(const Position& position, std::int64_t now)
{
    if (!window_) return;
    // Cleared before anything else, so a second close() of this window returns false and cannot
    // convert twice.
    window_ = nullptr;
    if (!isRecording() || !target_ || !group_) {
        if (isRecording()) recorder_->stop();
        leaveUnanswered("ended before it recorded");
        return;
    }
    // Read before stop(): recordedSeconds() answers 0 once the recorder no longer runs.
    const double recorded = recordedSeconds();
    recorder_->stop();
    if (recorded < minimumSeconds(seconds_)) {
        std::error_code error;
        fs::remove(target_->path, error);
        char why[80];
        std::snprintf(why, sizeof why, "recorded %.2f s of its %.0f s", recorded, seconds_);
        leaveUnanswered(why);
        return;
    }
    exams::StoppedRecording stopped{*group_, *target_, owner_, position.currentGroupIndex, position.groupCount,
                                    position.eventIndex, position.rowRecords, item_, seconds_};
    if (!target_->toAmr()) {
        // The group's next window records into the same file: convert a file of this window's own.
        const fs::path own = documents_ / (target_->path.filename().string() + "." + std::to_string(++stops_));
        std::error_code error;
        fs::rename(target_->path, own, error);
        if (!error) stopped.target.path = own;
    }
    convert(std::move(stopped), now);
}

void AnswerRecorder::leaveUnanswered(const std::string& why)
{
    fnd::Log::error(kLogTag, "A recording window " + why + ": " + item_);
    table_->unanswered(item_);
}

void AnswerRecorder::convert(exams::StoppedRecording stopped, std::int64_t now)
{
    // Entered before the operation is queued, because conversionFinished() ignores an item it does
    // not find in the list.
    table_->conversionStarted(stopped.item);
    auto loop = fnd::RunLoop::main();
    queue_.addOperation([stopped = std::move(stopped), now, documents = documents_, convert = converter_,
                         table = table_, ended = ended_, loop] {
        // Stays empty when the converter throws, which the table counts as a failed conversion.
        std::optional<exams::ConvertedRecording> converted;
        try {
            converted = convert(stopped, documents, now);
        } catch (const std::exception& failure) {
            fnd::Log::error(kLogTag, std::string("A conversion failed: ") + failure.what());
        }
        // Done before the post, so pending() no longer counts this conversion when the listener
        // runs.
        table->conversionFinished(converted, stopped.item);
        if (loop) loop->post([ended] { if (ended) ended(); });
    });
}
