#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class Sentence;

namespace practice {

struct ExerciseState;

// What every role of the follow-read screen reads of it: the state of the round they share and the lesson's
// sentences, and a step put off on the main loop. The role faces below build on it; the screen implements them.
class LessonPort {
public:
    virtual ~LessonPort() = default;

    virtual ExerciseState& shared() = 0;
    virtual std::shared_ptr<Sentence> sentenceAt(std::int64_t index) const = 0;
    virtual std::int64_t sentenceCount() const = 0;
    // Runs `step` `seconds` later on the main loop, only while the screen (and so the role) lives and is on display.
    virtual void later(double seconds, std::function<void()> step) = 0;
};

}  // namespace practice
