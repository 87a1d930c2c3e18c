/*
 * Runs the real engines behind the SpeechEngines interface by turning strings into the arguments
 * the engine calls take and their codes back into the application's types. Each of the three calls
 * first puts a guard object on the stack, so console output is redirected for exactly as long as
 * the engine runs. The console sink is shared by the whole process, so calls must not overlap or
 * nest.
 */
#include "speech/RealSpeechEngines.h"

#include "engines/assessment/Assessment.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/EngineConsole.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "platform/foundation/Log.h"

namespace speech {

namespace {

// While it lives, the engines' console lines go to the debug log instead of standard output.
class EngineLinesToDebugLog {
public:
    // Guards do not stack: the destructor installs an empty sink, not the previous one, so an
    // inner guard would end the redirection for an outer one.
    EngineLinesToDebugLog()
    {
        // Trailing newlines and spaces are cut from the view alone, so "done \n" is logged as
        // "done" and a bare line end is dropped.
        engines::setConsoleSink([](std::string_view piece) {
            while (!piece.empty() && (piece.back() == '\n' || piece.back() == ' ')) piece.remove_suffix(1);
            if (!piece.empty()) fnd::Log::debug("engine", piece);
        });
    }
    ~EngineLinesToDebugLog() { engines::setConsoleSink({}); }
    EngineLinesToDebugLog(const EngineLinesToDebugLog&) = delete;
    EngineLinesToDebugLog& operator=(const EngineLinesToDebugLog&) = delete;
};

}  // namespace

assess::AResult RealSpeechEngines::assess(const std::string& referencePath, const std::string& learnerPath,
                                          const std::string& model, const std::string& promptFolder) {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the engine runs.
    const EngineLinesToDebugLog lines;
    // The model is passed as pointer and length, so zero bytes inside it do not cut it short, as
    // they would in a C string.
    return assess::DiagnoseEmbeddedInterface1(referencePath.c_str(), learnerPath.c_str(), model.data(),
                                              static_cast<std::int32_t>(model.size()), promptFolder.c_str());
}

GrammarStatus RealSpeechEngines::compileGrammar(const std::string& dataFolder, const std::string& grammar,
                                                const std::string& outFolder, const std::string& language) {
    const EngineLinesToDebugLog lines;
    return grammarStatusFromCode(CallFlex(dataFolder.c_str(), grammar.c_str(), outFolder.c_str(), language.c_str()));
}

Recognition RealSpeechEngines::recognise(const std::string& grammarFolder, std::int32_t memorySize,
                                         const std::string& audioPath, const std::string& jacPath,
                                         const std::string& treePath) {
    const EngineLinesToDebugLog lines;
    std::optional<std::string> text;
    std::int16_t confidence = 0;
    // The engine reports through text and confidence as well as its return code. The text stays
    // empty unless the engine sets it, and fromEngine depends on that difference.
    const asr::AResult result =
        asr::sound_detect(grammarFolder, memorySize, audioPath, jacPath, treePath, text, confidence);
    Recognition recognition = Recognition::fromEngine(result.returnCode, std::move(text), confidence);
    if (!recognition.recognised()) fnd::Log::info("speech", "recognition " + describe(recognition));
    return recognition;
}

}  // namespace speech
