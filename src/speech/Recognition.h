#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace speech {

// How a recognition ended.
enum class RecognitionStatus {
    Recognised,    // the search reached the grammar's end and named words
    NoWords,       // the search ran but its words could not be read out
    SearchFailed,  // the search ended before the grammar's end (the recogniser's "_FILL {0 |0} <0>")
    CouldNotRun,   // the grammar, the recording or the recogniser's memory could not be opened
    OutOfRoom,     // the search ran out of room for the grammar: the recording was not judged
};

// What the recogniser reports for one recording.
struct Recognition {
    std::optional<std::string> text;  // the recognised words joined; the failure text when the search failed
    std::int16_t confidence = 0;      // -200 with a real word, -400 without, -3000 on failure
    RecognitionStatus status = RecognitionStatus::CouldNotRun;
    std::int32_t code = 0;  // the recogniser's return code (0 when it ran, asr::kSearchOutOfRoom out of room)

    bool recognised() const { return status == RecognitionStatus::Recognised; }
    // Whether the recogniser judged the recording at all: a recognition that could not run, or whose search
    // ran out of room, says nothing about what was spoken.
    bool judged() const { return status != RecognitionStatus::CouldNotRun && status != RecognitionStatus::OutOfRoom; }

    // The record for what the recogniser reported: its return code, text and confidence.
    static Recognition fromEngine(std::int32_t code, std::optional<std::string> text, std::int16_t confidence);
};

// One line for the log: why the recording was refused (or that it was recognised).
std::string describe(const Recognition& recognition);

}  // namespace speech
