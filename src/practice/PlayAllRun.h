#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace practice {

// One of the two runs beside sentence practice on the follow-read screen: play-all (the reference
// recordings of every sentence in turn, rows tinted light blue) or play-all-recordings (the pupil's
// recordings of the round in turn, rows tinted light green). A run is a toggle: its index is the
// next sentence to play and stays above 0 while the run is active or paused; resuming steps back
// one, so the interrupted sentence plays again.
class PlayAllRun {
public:
    enum class Kind { References, Recordings };

    // `recordings`: the folder of the lesson's round recordings.
    PlayAllRun(Kind kind, bool tablet, std::filesystem::path recordings)
        : kind_(kind), tablet_(tablet), recordings_(std::move(recordings)) {}

    Kind kind() const { return kind_; }
    // The sound kind its sounds carry (11 or 12).
    int soundKind() const;
    // The tint of the row being played.
    ui::Color tint() const;
    // The button's picture: playing shows the pause picture.
    std::string picture(bool playing) const;

    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }
    bool isActive() const { return index_ >= 1; }
    // The row played last (index - 1).
    std::int64_t playedRow() const { return index_ - 1; }
    // Steps back one when above 0: a resumed run repeats what was interrupted.
    void stepBack();
    // The sentence the run plays next from its index on, among `count`: play-all takes the sentence at
    // the index; play-all-recordings the first from the index on that has a recording. Null when the
    // run has nothing left.
    std::optional<std::int64_t> next(std::int64_t count) const;

    // The pupil's recording of sentence `index` (0-based) in the lesson's folder: "1-%ld.mp3".
    std::string recordingPath(std::int64_t index) const;

private:
    Kind kind_;
    bool tablet_;
    std::filesystem::path recordings_;
    std::int64_t index_ = 0;
};

}  // namespace practice
