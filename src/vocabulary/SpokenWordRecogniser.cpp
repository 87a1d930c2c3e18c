/*
 * Turns a recording into cleaned text in two engine steps that share one folder. recognise()
 * compiles the options into a grammar there, runs the recording against it and passes the text
 * through cleaned(); names() then compares such a text with a word. A failed folder, compilation
 * or recognition gives an empty optional.
 */
#include "vocabulary/SpokenWordRecogniser.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "speech/GrammarText.h"

namespace {

void removeAll(std::string& text, const std::string& token)
{
    // The search resumes where the text was erased, so adjacent tokens go too. The token must not
    // be empty, or find would match it forever.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) text.erase(at, token.size());
}

} // namespace

SpokenWordRecogniser::SpokenWordRecogniser(std::shared_ptr<speech::SpeechEngines> engines) : engines_(std::move(engines)) {}

std::filesystem::path SpokenWordRecogniser::grammarFolder() { return fnd::StorageFolders::tmp() / "Data" / "Gram8dir2" / ""; }

std::filesystem::path SpokenWordRecogniser::adaptationFile() { return fnd::StorageFolders::tmp() / "recosession.jac"; }

std::optional<std::string> SpokenWordRecogniser::recognise(const std::vector<std::string>& options,
                                                           const std::string& recordingPath)
{
    const std::filesystem::path folder = grammarFolder();
    if (!fnd::StorageFolders::ensureFolder(folder)) return std::nullopt;
    const std::string data = (fnd::StorageFolders::resourceRoot() / "Data").string();
    const speech::GrammarStatus compiled =
        engines_->compileGrammar(data, speech::choiceGrammar(options), folder.string(), "Lang");
    if (compiled != speech::GrammarStatus::Compiled) {
        fnd::Log::info("vocabulary", "the options' grammar did not compile: " + speech::describe(compiled));
        return std::nullopt;
    }
    // With an error_code, remove does not throw, so recognition goes ahead even when the deletion
    // fails.
    std::error_code ignored;
    std::filesystem::remove(adaptationFile(), ignored);
    speech::Recognition heard =
        engines_->recogniseRecording(folder.string(), recordingPath, adaptationFile().string());
    if (!heard.recognised()) return std::nullopt;
    return cleaned(std::move(*heard.text));
}

std::string SpokenWordRecogniser::cleaned(std::string text)
{
    // Without a "{", find gives npos and substr keeps everything. "A_SIL+B{1" becomes "A_SIL+B",
    // then "A+B", then "A".
    text = text.substr(0, text.find('{'));
    removeAll(text, "_SIL");
    removeAll(text, "_FILL_E");
    return text.substr(0, text.find('+'));
}

bool SpokenWordRecogniser::names(const std::optional<std::string>& heard, const std::string& wordEN)
{
    return heard && !heard->empty() && *heard == speech::recognisedForm(wordEN);
}
