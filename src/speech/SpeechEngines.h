#pragma once

#include "engines/assessment/AResult.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "speech/GrammarStatus.h"
#include "speech/Recognition.h"

#include <cstdint>
#include <string>

namespace speech {

// The two speech engines as the scoring of an attempt uses them. The engines keep global state:
// call them on the main thread only.
class SpeechEngines {
public:
    virtual ~SpeechEngines() = default;

    // Scores the learner recording against the reference with the sentence's model bytes; writes
    // "feedback.wav" beside the learner recording. The prompt folder ends with a separator.
    virtual assess::AResult assess(const std::string& referencePath, const std::string& learnerPath,
                                   const std::string& model, const std::string& promptFolder) = 0;
    // Compiles the grammar into outFolder (which exists).
    virtual GrammarStatus compileGrammar(const std::string& dataFolder, const std::string& grammar,
                               const std::string& outFolder, const std::string& language) = 0;
    // The recording recognised against the compiled grammar: its text, confidence and how it ended.
    virtual Recognition recognise(const std::string& grammarFolder, std::int32_t memorySize,
                                                 const std::string& audioPath, const std::string& jacPath,
                                                 const std::string& treePath) = 0;
    // The same with the memory size and tree the application runs the recogniser with.
    Recognition recogniseRecording(const std::string& grammarFolder, const std::string& audioPath,
                                   const std::string& jacPath)
    {
        return recognise(grammarFolder, asr::kApplicationMemorySize, audioPath, jacPath, asr::kApplicationTreeName);
    }
};

}  // namespace speech
