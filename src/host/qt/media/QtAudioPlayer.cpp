/*
 * Plays one sound file through QMediaPlayer, counting the repeats itself. Qt's signals update the
 * duration and detect the end or a failure; the end and the delegate's error call are posted to
 * the main run loop, so they run after the signal handler has returned. playing_ holds what the
 * caller asked for and decides whether an end or error still matters.
 */
#include "host/qt/media/QtAudioPlayer.h"

#include "host/qt/media/PostToMain.h"

#include <QUrl>
#include <algorithm>

namespace qthost {

QtAudioPlayer::QtAudioPlayer(const std::string& path, double knownDuration)
    : media::AudioPlayer(path), duration_(knownDuration)
{
    player_.setAudioOutput(&output_);
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    connectSignals();
}

QtAudioPlayer::~QtAudioPlayer()
{
    // Disconnecting first keeps stop() from signalling handlers that call shared_from_this(),
    // which throws once the last owner is gone.
    player_.disconnect();
    player_.stop();
}

void QtAudioPlayer::connectSignals()
{
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && playing_)
            postToMain(std::static_pointer_cast<QtAudioPlayer>(shared_from_this()), [](QtAudioPlayer& p) { p.reachEnd(); });
        else if (status == QMediaPlayer::InvalidMedia)
            fail(player_.errorString());
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred,
                     [this](QMediaPlayer::Error, const QString& error) { fail(error); });
    QObject::connect(&player_, &QMediaPlayer::durationChanged, [this](qint64 ms) {
        // Without a positive length the duration read from the file's header stays.
        if (ms > 0)
            duration_ = double(ms) / 1000.0;
    });
}

bool QtAudioPlayer::play()
{
    if (player_.error() != QMediaPlayer::NoError)
        return false;
    // The count is loaded when playback begins, not when play() is repeated during it.
    if (!playing_)
        passesLeft_ = numberOfLoops();
    playing_ = true;
    player_.play();
    return true;
}

void QtAudioPlayer::pause()
{
    playing_ = false;
    player_.pause();
}

void QtAudioPlayer::stop()
{
    // Qt's stop rewinds; the kit's stop keeps the position.
    const qint64 position = player_.position();
    playing_ = false;
    player_.pause();
    player_.setPosition(position);
}

double QtAudioPlayer::currentTime() const
{
    return double(player_.position()) / 1000.0;
}

void QtAudioPlayer::setCurrentTime(double seconds)
{
    const double clamped = duration_ > 0 ? std::clamp(seconds, 0.0, duration_) : std::max(0.0, seconds);
    player_.setPosition(qint64(clamped * 1000.0));
}

void QtAudioPlayer::volumeDidChange()
{
    output_.setVolume(volume());
}

void QtAudioPlayer::reachEnd()
{
    // A pause may have come between the posting of this call and its run.
    if (!playing_)
        return;
    // With 1 loop the first end rewinds and lowers the count to 0, and the second finishes; a
    // negative count repeats without end.
    if (passesLeft_ != 0) {
        if (passesLeft_ > 0)
            --passesLeft_;
        player_.setPosition(0);
        player_.play();
        return;
    }
    playing_ = false;
    notifyFinished(true);
}

void QtAudioPlayer::fail(const QString& error)
{
    const bool wasPlaying = playing_;
    // Cleared at once, so an error that arrives both as a signal and as InvalidMedia is reported a
    // single time.
    playing_ = false;
    if (!wasPlaying)
        return;
    postToMain(std::static_pointer_cast<QtAudioPlayer>(shared_from_this()),
               [message = error.toStdString()](QtAudioPlayer& p) { p.notifyDecodeError(message); });
}

} // namespace qthost
