/*
 * Plays a movie through QMediaPlayer and keeps its latest picture for whoever draws it. Handlers
 * for Qt's signals note the new state at once and post the delegate calls to the main run loop, so
 * a delegate never runs inside a signal. Frames may come from another thread, so picture_ is
 * reached under pictureMutex_. play() opens a new round in which the finish is reported once,
 * whether it comes from the end, stop() or an error.
 */
#include "host/qt/media/QtMoviePlayer.h"

#include "host/qt/media/PostToMain.h"
#include "host/qt/media/VideoFrameBgra.h"

#include <QUrl>
#include <QVideoFrame>

namespace qthost {

QtMoviePlayer::QtMoviePlayer(const std::string& url) : media::MoviePlayer(url)
{
    player_.setAudioOutput(&output_);
    player_.setVideoSink(&sink_);
    connectSignals();
}

QtMoviePlayer::~QtMoviePlayer()
{
    // Handlers are removed before stop(), whose state change would otherwise reach self() while
    // the object is being destroyed.
    sink_.disconnect();
    player_.disconnect();
    player_.stop();
}

// Works only while a shared_ptr owns the player; without one shared_from_this() throws.
std::shared_ptr<QtMoviePlayer> QtMoviePlayer::self()
{
    return std::static_pointer_cast<QtMoviePlayer>(shared_from_this());
}

void QtMoviePlayer::connectSignals()
{
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged,
                     [this](QMediaPlayer::MediaStatus status) { onStatus(status); });
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, [this](QMediaPlayer::PlaybackState) {
        postToMain(self(), [](QtMoviePlayer& p) {
            p.notify([&p](media::MoviePlayerDelegate& d) { d.moviePlayerPlaybackStateDidChange(p); });
        });
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred,
                     [this](QMediaPlayer::Error, const QString& error) { finishLater(error.toStdString()); });
    // The sink may signal on the backend's thread.
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& frame) {
        if (!frame.isValid())
            return;
        if (auto picture = toBgra(frame)) {
            // The conversion is already done, so the lock covers no more than the swap of the
            // pointer.
            std::lock_guard lock(pictureMutex_);
            picture_ = std::move(picture);
        }
        if (auto me = std::static_pointer_cast<QtMoviePlayer>(weak_from_this().lock()))
            postToMain(me, [](QtMoviePlayer& p) { p.onFirstPicture(); });
    });
}

std::shared_ptr<const media::CameraFrame> QtMoviePlayer::currentPicture() const
{
    // The caller gets its own reference, so the picture stays valid when a newer frame replaces
    // it.
    std::lock_guard lock(pictureMutex_);
    return picture_;
}

void QtMoviePlayer::prepareToPlay()
{
    // Setting the source again would load the movie anew and lose the position, so play() after a
    // pause must not repeat it.
    if (prepared_)
        return;
    prepared_ = true;
    player_.setSource(QUrl(QString::fromStdString(url()), QUrl::TolerantMode));
}

void QtMoviePlayer::play()
{
    // Lets finishLater() report again after an earlier finish.
    finished_ = false;
    prepareToPlay();
    player_.play();
}

void QtMoviePlayer::pause()
{
    player_.pause();
}

void QtMoviePlayer::stop()
{
    // Read before stop(), which changes the state. A movie still loading counts as active, so
    // stopping it is reported too; stopping an idle player is not.
    const bool active = player_.playbackState() != QMediaPlayer::StoppedState || player_.mediaStatus() == QMediaPlayer::LoadingMedia;
    player_.stop();
    if (active)
        finishLater({});
}

media::MoviePlayer::PlaybackState QtMoviePlayer::playbackState() const
{
    switch (player_.playbackState()) {
    case QMediaPlayer::PlayingState:
        return PlaybackState::Playing;
    case QMediaPlayer::PausedState:
        return PlaybackState::Paused;
    default:
        return PlaybackState::Stopped;
    }
}

void QtMoviePlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    int load = LoadUnknown;
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
        load = LoadPlayable | LoadPlaythroughOK;
    else if (status == QMediaPlayer::BufferingMedia)
        load = LoadPlayable;
    else if (status == QMediaPlayer::StalledMedia)
        load = LoadStalled;
    if (status == QMediaPlayer::EndOfMedia)
        finishLater({});
    else if (status == QMediaPlayer::InvalidMedia)
        finishLater(player_.errorString().toStdString());
    // LoadedMedia followed by BufferedMedia gives the same flags and one notification. EndOfMedia
    // matches none of the cases above and would reset the state to LoadUnknown, so it leaves here.
    if (load == loadState_ || status == QMediaPlayer::EndOfMedia)
        return;
    loadState_ = load;
    postToMain(self(), [](QtMoviePlayer& p) {
        p.notify([&p](media::MoviePlayerDelegate& d) { d.moviePlayerLoadStateDidChange(p); });
    });
}

void QtMoviePlayer::onFirstPicture()
{
    // Posted for each valid frame, but ready_ is never cleared, so the delegate hears of it once
    // in the player's life.
    if (ready_)
        return;
    ready_ = true;
    notify([this](media::MoviePlayerDelegate& d) { d.moviePlayerReadyForDisplayDidChange(*this); });
}

void QtMoviePlayer::finishLater(std::string error)
{
    // An error comes both as a signal and as a media status: report it once.
    if (finished_)
        return;
    finished_ = true;
    postToMain(self(), [error = std::move(error)](QtMoviePlayer& p) {
        p.notify([&p, &error](media::MoviePlayerDelegate& d) { d.moviePlayerDidFinish(p, error); });
    });
}

} // namespace qthost
