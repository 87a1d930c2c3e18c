#pragma once

// The spoken attempts at the word on screen: a right answer is worth 10 points at the first attempt, 5 at the
// second and 0 after that; the fourth failed attempt gives the word up, costing 5 points when the total has any.
class SpokenAttempts {
public:
    enum class Outcome {
        Right,   // the word is finished; `points` are won
        Failed,  // the pupil may try the same word again
        GivenUp, // the word is finished as wrong; `points` (0 or -5) change the total
    };
    struct Verdict {
        Outcome outcome;
        int points;
    };

    static constexpr int kAttemptsBeforeGivingUp = 4;

    // Judges one attempt against the round's total so far; a finished word starts the count again.
    Verdict judge(bool right, int totalScore);
    // A word finished otherwise (by a tap), or a new round.
    void reset() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    int failures_ = 0;
};
