/*
 * Keeps audio players in a map keyed by material and creates each on its first play. Playing,
 * pausing and stopping look the player up by key and leave the current key, lesson and screen
 * values alone. initPlayerWithLesson and restartPlayer change both sides together, stopping the
 * old key's player before the key is replaced.
 */
#include "listening/AVAudioTool.h"

#include "core/Lesson.h"
#include "core/StoragePaths.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"

AVAudioTool& AVAudioTool::sharedAudio()
{
    // The instance is never deleted, so its players are not torn down during static destruction at
    // exit.
    static AVAudioTool* const instance = new AVAudioTool();
    return *instance;
}

AVAudioTool::AVAudioTool() : lesson_(std::make_shared<Lesson>())
{
    if (auto devices = media::MediaDevices::current()) {
        devices->audioSession().setCategory(media::AudioSession::Category::SoloAmbient);
        devices->audioSession().setActive(true);
    }
}

void AVAudioTool::reset()
{
    for (auto& [key, player] : audioPlayerDict)
        player->stop();
    audioPlayerDict.clear();
    playingMusicFileName_.reset();
    lesson_ = std::make_shared<Lesson>();
    currentTime = duration = 0;
    value = 0;
}

std::string AVAudioTool::keyOf(const Lesson& lesson)
{
    // Both ids are printed as signed 32-bit numbers: book 12, lesson 3 gives "12_3", which is both
    // the map key and the base name of the MP3.
    return std::to_string(static_cast<std::int32_t>(lesson.bookIndexID)) + "_" +
           std::to_string(static_cast<std::int32_t>(lesson.lessonId));
}

std::string AVAudioTool::fileOfKey(const std::string& key)
{
    return EVGetPathWithType(EVPathTypeExamMP3Dir).value_or("") + "/" + key + ".mp3";
}

AVAudioTool::PlayerPtr AVAudioTool::playMusic(const std::string& key)
{
    if (key.empty())
        return nullptr;
    PlayerPtr player;
    if (auto found = audioPlayerDict.find(key); found != audioPlayerDict.end()) {
        player = found->second;
    } else {
        auto devices = media::MediaDevices::current();
        player = devices ? devices->makeAudioPlayer(fileOfKey(key)) : nullptr;
        // The player is stored only after preparing succeeds, so a key that failed is tried afresh
        // on the next call.
        if (!player || !player->prepareToPlay())
            return nullptr;
        audioPlayerDict[key] = player;
    }
    if (!player->isPlaying())
        player->play();
    return player;
}

void AVAudioTool::pauseMusic(const std::string& key)
{
    auto found = audioPlayerDict.find(key);
    if (found != audioPlayerDict.end() && found->second->isPlaying())
        found->second->pause();
}

void AVAudioTool::stopMusic(const std::string& key)
{
    auto found = audioPlayerDict.find(key);
    if (found == audioPlayerDict.end())
        return;
    if (found->second->isPlaying())
        found->second->stop();
    // This drops only the registry's share; a caller still holding the pointer keeps the player
    // object alive.
    audioPlayerDict.erase(found);
}

AVAudioTool::PlayerPtr AVAudioTool::currentPlayingAudioPlayer() const
{
    // The map is ordered by key as text, so if several players run, "10_1" is found before "9_1".
    for (const auto& [key, player] : audioPlayerDict)
        if (player->isPlaying())
            return player;
    return nullptr;
}

AVAudioTool::PlayerPtr AVAudioTool::currentAudioPlayer() const
{
    return audioPlayerDict.empty() ? nullptr : audioPlayerDict.begin()->second;
}

void AVAudioTool::setPlayingMusicFileName(std::optional<std::string> name)
{
    if (name)
        playingMusicFileName_ = std::move(name);
}

void AVAudioTool::restartPlayer()
{
    if (playingMusicFileName_)
        stopMusic(*playingMusicFileName_);
    playingMusicFileName_ = "";
    lesson_.reset();
    currentTime = duration = 0;
    value = 0;
}

void AVAudioTool::initPlayerWithLesson(const std::shared_ptr<Lesson>& lesson)
{
    if (lesson) {
        lesson_ = lesson;
        // The old player goes first, so choosing the same lesson again builds a new player from
        // the file instead of reusing the stored one.
        if (playingMusicFileName_)
            stopMusic(*playingMusicFileName_);
        playingMusicFileName_ = keyOf(*lesson);
        PlayerPtr player = playMusic(*playingMusicFileName_);
        // playMusic starts playback, so the player is paused and rewound at once to wait at the
        // beginning.
        if (player) {
            player->pause();
            player->setCurrentTime(0);
        }
        duration = player ? player->duration() : 0;
    }
    currentTime = 0;
    value = 0;
}
