/*
 * Holds the position and looks of a run through a lesson's sentences. Asking for the next sentence
 * does not move the index; the caller does that with setIndex.
 */
#include "practice/PlayAllRun.h"

#include "practice/AttemptScorer.h"

#include <filesystem>

namespace practice {

int PlayAllRun::soundKind() const
{
    return kind_ == Kind::References ? 11 : 12;
}

ui::Color PlayAllRun::tint() const
{
    return kind_ == Kind::References ? ui::Color::rgb(193, 240, 255) : ui::Color::rgb(188, 255, 201);
}

std::string PlayAllRun::picture(bool playing) const
{
    if (kind_ == Kind::References) {
        if (tablet_) return playing ? "PauseButton_iPad.png" : "PlayButton_iPad.png";
        return playing ? "quanwenbofang_blue.png" : "quanwenbofang_gray.png";
    }
    if (tablet_) return playing ? "PauseRecord_iPad.png" : "PlayRecord_iPad.png";
    return playing ? "genduquanfang_blue.png" : "genduquanfang_gray.png";
}

void PlayAllRun::stepBack()
{
    if (index_ > 0) --index_;
}

std::optional<std::int64_t> PlayAllRun::next(std::int64_t count) const
{
    if (kind_ == Kind::References) return index_ < count ? std::optional(index_) : std::nullopt;
    // Sentences without a recording are skipped: from index 1, with files for 0 and 3 only and a
    // count of 5, the result is 3.
    for (std::int64_t k = index_; k < count; ++k) {
        std::error_code error;
        // With the error_code overload a failed check counts as no recording instead of throwing.
        if (std::filesystem::is_regular_file(recordingPath(k), error)) return k;
    }
    return std::nullopt;
}

std::string PlayAllRun::recordingPath(std::int64_t index) const
{
    return (recordings_ / AttemptScorer::mp3Name(index)).string();
}

}  // namespace practice
