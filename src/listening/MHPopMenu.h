#pragma once

#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <string>

class MHPopMenu;
namespace ui {
class Label;
}

class MHPopMenuDelegate {
public:
    virtual ~MHPopMenuDelegate() = default;
    virtual void popMenuDidClickMenu1(MHPopMenu&) {}
    virtual void popMenuDidClickMenu2(MHPopMenu&) {}
    virtual void popMenuDidClickMenu3(MHPopMenu&) {}
};

// A drop-down menu of three rows at the top right of the screen. A tap or a sideways swipe on the background
// closes it without telling the delegate; a row tap greys the row and, a moment later, closes the menu and
// reports the row. The second row works only while the pupil has listening materials.
class MHPopMenu : public ui::View {
public:
    static constexpr double kCloseDelay = 0.08;

    MHPopMenu(std::string menu1, std::string menu2, std::string menu3);

    void setMenu1Title(std::string title);
    void setMenu2Title(std::string title);
    void setMenu3Title(std::string title);
    void setDelegate(std::weak_ptr<MHPopMenuDelegate> delegate) { delegate_ = std::move(delegate); }

    ui::View& popmenu() { return *box_; }
    ui::Label& row(int index) { return *rows_[static_cast<std::size_t>(index)]; }

    void layoutSubviews() override;

private:
    void tapRow(int index);
    void tapBgView();
    static bool hasMaterials();

    std::weak_ptr<MHPopMenuDelegate> delegate_;
    std::shared_ptr<ui::View> box_;
    std::array<std::shared_ptr<ui::Label>, 3> rows_;
    std::shared_ptr<ui::View> divider_, secDivider_;
};
