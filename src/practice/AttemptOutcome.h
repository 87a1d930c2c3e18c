#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SentenceResult;

namespace practice {

// What the follow-read screen does after one attempt was scored.
struct AttemptOutcome {
    struct Alert {
        std::string title;
        std::string message;
        std::string button;
    };
    // An alert to show; practice then stops and no sentence result was stored.
    std::optional<Alert> alert;
    // The sentence result stored in the round's result, when one was.
    std::shared_ptr<SentenceResult> stored;
    // The engine's status and score as stored (a refused attempt: -1 and 0).
    int returnCode = 0;
    int sentenceScore = 0;
    // The score label: its new text (nothing keeps it as it is) and colour.
    std::optional<std::string> scoreText;
    ui::Color scoreColor;
    // To add to the round's fluency penalty.
    double fluencyPenalty = 0.0;
    // Attempts refused as off-script in a row, this one included.
    std::int64_t refuseCount = 0;
    bool refused = false;
};

}  // namespace practice
