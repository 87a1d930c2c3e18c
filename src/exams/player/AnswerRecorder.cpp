#include "exams/player/AnswerRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDevices.h"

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

AnswerRecorder::~AnswerRecorder()
{
    cancel();
    queue_.waitUntilAllOperationsAreFinished();
}

bool AnswerRecorder::prepare(const YCExamGroupModel& group, std::int64_t itemNumber)
{
    cancel();
    recorder_.reset();
    target_ = exams::RecordingNames::target(group, itemNumber, documents_);
    if (!target_) return false;
    group_ = group;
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
    if (recorder_) recorder_->record();
}

bool AnswerRecorder::isRecording() const { return recorder_ && recorder_->isRecording(); }

void AnswerRecorder::cancel()
{
    if (isRecording()) recorder_->stop();
}

bool AnswerRecorder::stop(const Position& position, std::int64_t now)
{
    if (!isRecording() || !target_ || !group_) return false;
    recorder_->stop();
    exams::StoppedRecording stopped{*group_, *target_, owner_, position.currentGroupIndex, position.groupCount,
                                    position.eventIndex, position.rowRecords};
    if (!target_->toAmr()) {
        // The group's next window records into the same file: convert a file of this window's own.
        const fs::path own = documents_ / (target_->path.filename().string() + "." + std::to_string(++stops_));
        std::error_code error;
        fs::rename(target_->path, own, error);
        if (!error) stopped.target.path = own;
    }
    table_->conversionStarted();
    auto loop = fnd::RunLoop::main();
    queue_.addOperation([stopped, now, documents = documents_, convert = converter_, table = table_, ended = ended_,
                         loop] {
        std::optional<exams::ConvertedRecording> converted;
        try {
            converted = convert(stopped, documents, now);
        } catch (const std::exception& failure) {
            fnd::Log::error(kLogTag, std::string("A conversion failed: ") + failure.what());
        }
        table->conversionFinished(converted);
        if (loop) loop->post([ended] { if (ended) ended(); });
    });
    return true;
}
