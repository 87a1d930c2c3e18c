#pragma once

#include "dubbing/YCShareView.h"

#include <memory>

namespace ui {
class ScrollView;
}

// The share menu of a gallery screen, written once for the lists and the work page: parked at (−107, −87)
// while closed, opened beside a share button (scrolling the list when it would pass the bottom), and the
// touch filter that lets a tap close it without acting.
class YCSharePopup {
public:
    // The menu's distance below its button (a negative gap lays it over the button's bottom).
    static constexpr double kGap = 10;

    explicit YCSharePopup(ui::View& owner);

    YCShareView& view() { return *view_; }
    bool isOpen() const;
    void hide();
    // Opens the menu `gap` below `button` (a frame in the owner's view) for `model`, or closes it when open.
    void toggle(ui::Rect button, ui::ScrollView* list, const YCVoiceModel& model, double gap = kGap);

    // The tap recogniser's question: whether it takes a touch on `touched`. With the menu open, a touch on
    // anything but the menu's buttons closes it; a touch on an untitled button or a picture also marks the
    // events of this touch as refused.
    bool shouldReceiveTouch(const ui::View* touched);
    bool isNeedRefuse() const { return isNeedRefuse_; }

private:
    ui::View& owner_;
    std::shared_ptr<YCShareView> view_;
    bool isNeedRefuse_ = false;
};
