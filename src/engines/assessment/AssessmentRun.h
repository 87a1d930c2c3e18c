#pragma once

#include "engines/assessment/AResult.h"
#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/frontend/IntMfccOutput.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/scoring/PhoneScorer.h"
#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assess {

// One assessment, stage by stage. Every working block comes from the tracked chain that the
// caller's ChainScope opened for this call.
class AssessmentRun {
public:
    struct Arguments {
        std::string referencePath;
        std::string learnerPath;
        std::string feedbackPath;
        std::string promptFolder;
        int32_t distanceMode = 1;
        bool feedbackAudio = true;
        bool leadInCut = false;
        const char* extraWords = nullptr;
        const char* meta = nullptr;
        int32_t metaLength = 0;
    };

    explicit AssessmentRun(Arguments arguments) : args_(std::move(arguments)) {}

    // Runs every stage in order and returns the record (only returnCode set on an early failure).
    AResult run();

private:
    int16_t parseMeta();
    int16_t loadRecordings();
    int16_t condition();
    int16_t computeFeatures();
    int16_t alignAndScore();
    void diagnose();
    void writeFeedback();
    void fillWords();

    Arguments args_;
    AResult result_{};
    MetaResult* meta_ = nullptr;
    bool singleWord_ = false;
    std::vector<int32_t> lifted_;
    IntVector reference_ = nullptr;
    IntVector scaledReference_ = nullptr;
    IntVector learner_ = nullptr;
    IntVector loadedLearner_ = nullptr;
    IntVector normalisedLearner_ = nullptr;
    IntVector referenceEnergy_ = nullptr;
    IntVector learnerEnergy_ = nullptr;
    int32_t loudFrames_ = 0;
    int32_t offset_ = 0;
    IntMfccOutput* referenceFeatures_ = nullptr;
    IntMfccOutput* learnerFeatures_ = nullptr;
    SignalVerdicts verdicts_;
    AlignmentResult alignment_;
    PhoneScorer::Scores scores_;
};

}  // namespace assess
