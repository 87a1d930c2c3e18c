/*
 * Holds what players share: the clamped volume, and the relaying of finish, error and interruption
 * events to a weakly held delegate. Relaying uses shared_from_this(), so a player must be owned by
 * a shared_ptr.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>

namespace media {

AudioPlayer::AudioPlayer(std::string path)
    : path_(std::move(path)),
      interruptions_([this] { return isPlaying(); }, [this](bool began) { relayInterruption(began); })
{
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    volumeDidChange();
}

void AudioPlayer::notifyFinished(bool successfully)
{
    auto self = shared_from_this();  // the delegate may drop the player
    if (auto delegate = delegate_.lock())
        delegate->audioPlayerDidFinishPlaying(*this, successfully);
}

void AudioPlayer::notifyDecodeError(const std::string& error)
{
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->audioPlayerDecodeErrorDidOccur(*this, error);
}

void AudioPlayer::relayInterruption(bool began)
{
    auto self = shared_from_this();
    // Pausing comes first, so the delegate is told about a player that has already been asked to
    // pause.
    if (began)
        pause();
    if (auto delegate = delegate_.lock()) {
        if (began)
            delegate->audioPlayerBeginInterruption(*this);
        else
            delegate->audioPlayerEndInterruption(*this);
    }
}

} // namespace media
