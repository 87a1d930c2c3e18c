#pragma once
// Why the reader refused a picture, so the scan screen can tell the pupil what to change.
#include <cstdint>
#include <vector>

namespace acr {

// The stage at which a reading stopped.
enum class AcrRefusal {
    none,    // the card was read
    picture, // not a picture the reader can work on
    frame,   // no frame line: no card in view, or too little of it
    corners, // the four corner marks were not all found
    layout,  // the layout marks or the strips are not where a flat card has them
    unclear, // some strips cannot be told: see the unclear lists
};

struct AcrReport {
    AcrRefusal refusal = AcrRefusal::none;
    // Whether a card is in view at all: at least one corner mark was found (a frame line alone is no
    // proof: a plot's curve between its grid lines can pass for one).
    bool cardSeen = false;
    // What the picture itself shows, measured when no card, or no layout on it, was found.
    bool dark = false;      // the brightest paper is too dark
    bool washedOut = false; // ink and paper too close to white
    bool blurred = false;   // edges too soft to find the marks
    std::vector<int32_t> unclearAnswers; // question numbers (from 1) whose strips cannot be told
    std::vector<int32_t> unclearDigits;  // places (from 1) of the pupil number that cannot be told
};

} // namespace acr
