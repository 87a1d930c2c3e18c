#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

class Lesson;
namespace media {
class AudioPlayer;
}

// The process-wide registry of the players of listening materials: one player per material key
// ("bookIndexID_lessonId"), playing the material's MP3 in the account's listening folder; the current
// material and where its player screen stood (time, duration, slider value). Main thread only.
class AVAudioTool {
public:
    using PlayerPtr = std::shared_ptr<media::AudioPlayer>;

    // The one instance, created on first use: no players, no current key, a blank lesson, zeros; the audio
    // session is set to solo ambient and made active.
    static AVAudioTool& sharedAudio();

    // The key's player (made from the key's MP3 file when there is none), playing; null for an empty key or
    // a file that cannot be opened (then nothing is stored).
    PlayerPtr playMusic(const std::string& key);
    void pauseMusic(const std::string& key);
    // Stops the key's player and drops it.
    void stopMusic(const std::string& key);
    PlayerPtr currentPlayingAudioPlayer() const;
    PlayerPtr currentAudioPlayer() const;
    // Stops the current material's player; no material is current afterwards (key "", no lesson, zeros).
    void restartPlayer();
    // Makes the material current, its player paused at 0 (the previous current player is dropped). Null
    // only resets the time and the slider value.
    void initPlayerWithLesson(const std::shared_ptr<Lesson>& lesson);

    // The MP3 file of a material key in the signed-in account's listening folder.
    static std::string fileOfKey(const std::string& key);
    static std::string keyOf(const Lesson& lesson);

    const std::optional<std::string>& playingMusicFileName() const { return playingMusicFileName_; }
    // Null keeps the key; restartPlayer clears it.
    void setPlayingMusicFileName(std::optional<std::string> name);
    const std::shared_ptr<Lesson>& lesson() const { return lesson_; }
    void setLesson(std::shared_ptr<Lesson> lesson) { lesson_ = std::move(lesson); }
    double currentTime = 0;
    double duration = 0;
    float value = 0;
    std::map<std::string, PlayerPtr> audioPlayerDict;

    // Forgets every player and the current material (tests start each from a fresh registry).
    void reset();

private:
    AVAudioTool();

    std::optional<std::string> playingMusicFileName_;
    std::shared_ptr<Lesson> lesson_;
};
