#pragma once

#include "practice/LessonPort.h"
#include "practice/PlayerPort.h"

#include <memory>
#include <string>

namespace media {
class AudioPlayerDelegate;
}  // namespace media

namespace practice {

class ExercisePlayAll;
class ExerciseRoundEnd;
class ExerciseSteps;
class SentenceRound;

// What the screen's sounds (ExerciseSounds: playing one, and where each kind's end leads) need of it.
class SoundsPort : public LessonPort, public PlayerPort {
public:
    virtual std::weak_ptr<media::AudioPlayerDelegate> playerDelegate() = 0;
    virtual std::string resource(const std::string& name) const = 0;
    virtual void resetPractice() = 0;
    // Stops everything before a popup opens over the screen.
    virtual void pauseAllWhenSetting() = 0;
    virtual void recordProgressAction() = 0;
    // The tap that begins a sentence: the record ring in the recitation modes, else the play ring.
    virtual void tapStartingRing() = 0;
    virtual ExercisePlayAll& playAllRuns() = 0;
    virtual ExerciseRoundEnd& roundEnd() = 0;
    virtual ExerciseSteps& steps() = 0;
    virtual SentenceRound& round() = 0;
};

}  // namespace practice
