#pragma once

#include "dubbing/YCOwnerVoiceRow.h"
#include "platform/ui/CollectionViewCell.h"

// A tile of a dubber's works on tablets (345 × 320): the cover from the work's `urlPath` (tap: play), film
// name and date, comments, praise with its unfolding "+1", and the share button.
class YCOwnerVoiceiPadCell : public ui::CollectionViewCell, public YCOwnerVoiceRow {
public:
    static constexpr const char* kIdentifier = "YCOwnerVoiceiPadCell";
    static constexpr double kWidth = 345, kHeight = 320;

    YCOwnerVoiceiPadCell();

    void setContentWithModel(const YCVoiceModel& model);
    // The "+1" unfolds to 21 points over 1.5 s with the praised picture; then it folds and the count rises.
    void showPraise();
    void playAction();
    void praiseiPadAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);
};
