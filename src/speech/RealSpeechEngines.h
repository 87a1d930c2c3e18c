#pragma once

#include "speech/SpeechEngines.h"

namespace speech {

// The engines of the application: the assessment engine, the grammar compiler and the recogniser.
class RealSpeechEngines : public SpeechEngines {
public:
    assess::AResult assess(const std::string& referencePath, const std::string& learnerPath, const std::string& model,
                           const std::string& promptFolder) override;
    GrammarStatus compileGrammar(const std::string& dataFolder, const std::string& grammar,
                                 const std::string& outFolder, const std::string& language) override;
    // Logs why when the recording is refused.
    Recognition recognise(const std::string& grammarFolder, std::int32_t memorySize, const std::string& audioPath,
                          const std::string& jacPath, const std::string& treePath) override;
};

}  // namespace speech
