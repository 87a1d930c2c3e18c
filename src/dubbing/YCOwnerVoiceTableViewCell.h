#pragma once

#include "dubbing/YCOwnerVoiceRow.h"
#include "platform/ui/TableViewCell.h"

// A row of a dubber's works on phones: the film's cover (tap: play), name and date, the comment count, the
// praise button and count with its "+1", and the share button.
class YCOwnerVoiceTableViewCell : public ui::TableViewCell, public YCOwnerVoiceRow {
public:
    static constexpr const char* kIdentifier = "YCOwnerVoiceTableViewCell";
    static constexpr double kHeight = 280;

    YCOwnerVoiceTableViewCell();

    void setContentWithModel(const YCVoiceModel& model);
    // The "+1" drops from (191, 205) to (191, 230) in a second; the praised picture and one more praise.
    void showPraise();
    void playAction();
    void praiseAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);
};
