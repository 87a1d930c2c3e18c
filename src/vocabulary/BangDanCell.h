#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A leaderboard row: the rank on a dark square (a crown instead on a section's first row), a bar as long as
// the entry's share of the leader's value, the head picture, the name and the value.
class BangDanCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "myCell";
    // The bar's full width and the row height on this device.
    static double fullBarWidth();
    static double rowHeight();

    BangDanCell();

    ui::Label& order() { return *order_; }
    ui::ImageView& crown() { return *crown_; }
    ui::View& percentBg() { return *percentBg_; }
    ui::ImageView& headView() { return *headView_; }
    ui::Label& nickName() { return *nickName_; }
    ui::Label& score() { return *score_; }
    bool isNo1() const { return isNo1_; }
    void setIsNo1(bool no1);
    // The bar's width for `ratio` (0 to 1) of the full width.
    void setBarRatio(double ratio);

private:
    std::shared_ptr<ui::Label> order_, nickName_, score_;
    std::shared_ptr<ui::ImageView> crown_, headView_;
    std::shared_ptr<ui::View> percentBg_;
    bool isNo1_ = false;
};
