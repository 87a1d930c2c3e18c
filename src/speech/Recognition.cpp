/*
 * Turns the recogniser's raw code, text and confidence into one status, and a status into a log
 * line. The order of the tests in fromEngine decides the status, since a code and a text can
 * arrive together.
 */
#include "speech/Recognition.h"

#include "engines/recogniser/asr/session/SoundDetect.h"

namespace speech {

// Running out of room is tested first because its text is the failure text, which would otherwise
// give SearchFailed and count as judged. After that a text outweighs the code: words with another
// non-zero code are still Recognised, while without text code 0 gives NoWords and another code
// CouldNotRun.
Recognition Recognition::fromEngine(std::int32_t code, std::optional<std::string> text, std::int16_t confidence)
{
    Recognition r;
    r.code = code;
    r.confidence = confidence;
    // Words read out stand even when the recogniser fails to release its instance afterwards (a non-zero code).
    if (code == asr::kSearchOutOfRoom)
        r.status = RecognitionStatus::OutOfRoom;  // its text is the failure text
    else if (text)
        r.status = *text == asr::kFailureText ? RecognitionStatus::SearchFailed : RecognitionStatus::Recognised;
    else
        r.status = code != 0 ? RecognitionStatus::CouldNotRun : RecognitionStatus::NoWords;
    // The move comes last because the status tests above still read the text.
    r.text = std::move(text);
    return r;
}

std::string describe(const Recognition& recognition)
{
    const std::string numbers =
        " (code " + std::to_string(recognition.code) + ", confidence " + std::to_string(recognition.confidence) + ")";
    switch (recognition.status) {
    case RecognitionStatus::Recognised: return "recognised" + numbers;
    case RecognitionStatus::NoWords: return "refused: the search gave no words" + numbers;
    case RecognitionStatus::SearchFailed: return "refused: the search did not reach the grammar's end" + numbers;
    case RecognitionStatus::CouldNotRun:
        return "refused: the grammar, the recording or the recogniser's memory could not be opened" + numbers;
    case RecognitionStatus::OutOfRoom:
        return "refused: the search ran out of room for the grammar, the recording was not judged" + numbers;
    }
    // Reached only by a status value outside the enumeration.
    return "unknown" + numbers;
}

}  // namespace speech
