#pragma once

#include "speech/SpeechEngines.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Recognises a spoken answer of the word round among the word's four options: the options become the grammar
// "start(_S). _S --->   A | B | C | D  | _FILL." (each cleaned by the one grammar cleaner), compiled into
// "Data/Gram8dir2/" of the temporary folder from the resources' "Data" and "Lang"; "recosession.jac" is
// deleted before every recognition so that no adaptation carries over from one attempt to the next.
class SpokenWordRecogniser {
public:
    explicit SpokenWordRecogniser(std::shared_ptr<speech::SpeechEngines> engines);

    // The cleaned text heard in the recording, or nothing when the grammar did not compile or the
    // recogniser gave no text. Runs the engines on the calling (main) thread.
    std::optional<std::string> recognise(const std::vector<std::string>& options, const std::string& recordingPath);

    // The recogniser's text cut before its first "{", without "_SIL" and "_FILL_E", cut before its first "+".
    static std::string cleaned(std::string text);
    // Whether the heard text names `wordEN` (compared as the recogniser names an option: its words
    // without blanks). No text, or an empty one, is never right.
    static bool names(const std::optional<std::string>& heard, const std::string& wordEN);

    static std::filesystem::path grammarFolder();
    static std::filesystem::path adaptationFile();

private:
    std::shared_ptr<speech::SpeechEngines> engines_;
};
