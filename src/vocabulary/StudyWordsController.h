#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The two-minute word round. Not built yet: a title and a back button; it keeps what its openers set.
class StudyWordsController : public ui::ViewController {
public:
    StudyWordsController();

    // Spoken answers in a study round (the study start screen's switch).
    void setIsVoiceMode(bool on) { isVoiceMode_ = on; }
    bool isVoiceMode() const { return isVoiceMode_; }
    // The score a game round plays against (the game start screen's target).
    void setTargetScore(std::string score) { targetScore_ = std::move(score); }
    const std::string& targetScore() const { return targetScore_; }
    // The "demandId" of the friend's challenge this round answers (the hub's "应战").
    void setAcceptChallenge(std::string demandId) { acceptChallenge_ = std::move(demandId); }
    const std::string& acceptChallenge() const { return acceptChallenge_; }

private:
    bool isVoiceMode_ = false;
    std::string targetScore_;
    std::string acceptChallenge_;
};
