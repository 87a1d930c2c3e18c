/*
 * Collects 16-bit samples from a QAudioSource in memory and writes them out as one WAV file at the
 * end. readAvailable() is the single way in: it runs when the device has data, when the meters
 * ask, and before pausing or finishing. The source stays open across a pause, so a non-null
 * source_ in startCapture() means resuming, and the samples go on growing.
 */
#include "host/qt/media/QtAudioRecorder.h"

#include "host/qt/media/PostToMain.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <QMediaDevices>
#include <cstring>
#include <span>

namespace qthost {

QtAudioRecorder::QtAudioRecorder(std::string path, media::RecorderSettings settings)
    : media::AudioRecorder(std::move(path), settings), device_(QMediaDevices::defaultAudioInput())
{
}

QtAudioRecorder::~QtAudioRecorder()
{
    closeSource();
}

QAudioFormat QtAudioRecorder::format() const
{
    QAudioFormat format;
    format.setSampleRate(settings().sampleRate);
    format.setChannelCount(settings().channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool QtAudioRecorder::prepareToRecord()
{
    return !device_.isNull() && device_.isFormatSupported(format());
}

double QtAudioRecorder::currentTime() const
{
    // The samples of all channels are interleaved: 88,200 of them in stereo at 44,100 Hz make 1
    // second. The result drops to 0 once finishCapture() has emptied the buffer.
    return double(samples_.size()) / settings().channels / settings().sampleRate;
}

bool QtAudioRecorder::startCapture()
{
    if (source_) {  // resuming
        source_->resume();
        return source_->error() == QAudio::NoError;
    }
    if (!prepareToRecord())
        return false;
    samples_.clear();
    source_ = std::make_unique<QAudioSource>(device_, format());
    input_ = source_->start();
    if (!input_ || source_->error() != QAudio::NoError) {
        closeSource();
        return false;
    }
    QObject::connect(input_, &QIODevice::readyRead, [this] { readAvailable(); });
    QObject::connect(source_.get(), &QAudioSource::stateChanged, [this](QAudio::State) {
        // Posted rather than called directly, so that handling the failure cannot destroy the
        // source inside its own signal.
        if (source_ && source_->error() != QAudio::NoError)
            postToMain(std::static_pointer_cast<QtAudioRecorder>(shared_from_this()),
                       [](QtAudioRecorder& r) { r.failWhileRecording(); });
    });
    return true;
}

void QtAudioRecorder::pauseCapture()
{
    // Takes what the device has already buffered before it is suspended.
    readAvailable();
    if (source_)
        source_->suspend();
}

void QtAudioRecorder::readAvailable()
{
    if (!input_)
        return;
    const QByteArray bytes = input_->readAll();
    const std::size_t count = std::size_t(bytes.size()) / 2;
    const std::size_t start = samples_.size();
    samples_.resize(start + count);
    std::memcpy(samples_.data() + start, bytes.constData(), count * 2);
    // The meter gets just the samples added by this read, so none is measured twice.
    meter().feed(std::span(samples_).subspan(start));
}

bool QtAudioRecorder::finishCapture()
{
    // Must come before closeSource(), which clears input_ and would leave the last samples unread.
    readAvailable();
    closeSource();
    media::PcmAudio audio{settings().sampleRate, settings().channels, std::move(samples_)};
    samples_.clear();
    // Makes the sample count a multiple of the channel count, so that the file holds no partial
    // frame.
    audio.samples.resize(audio.frameCount() * std::size_t(audio.channels));
    try {
        media::WavFile::write(path(), audio);
        return true;
    } catch (const media::MediaError&) {
        return false;
    }
}

void QtAudioRecorder::closeSource()
{
    if (!source_)
        return;
    // Handlers go first, because stop() changes the state and would signal them. The source owns
    // the device behind input_, so that pointer is cleared along with it.
    source_->disconnect();
    if (input_)
        input_->disconnect();
    source_->stop();
    source_.reset();
    input_ = nullptr;
}

} // namespace qthost
