#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/View.h"
#include "platform/ui/evkit/MyPickViewDelegate.h"

#include <memory>
#include <string>

// A pop-up over the whole of the view it is shown in that slides a time picker up from that view's bottom
// edge over a dimmed backdrop, with "取消" and "确定" buttons; confirming reports the time as "HH:mm".
// Tapping the backdrop closes it.
class MyPickView : public ui::View {
public:
    static constexpr int kPickerTag = 216;
    static constexpr double kShowDuration = 0.2;
    static constexpr double kHideDuration = 0.1;

    static std::shared_ptr<MyPickView> make();
    explicit MyPickView(ui::Rect frame);

    void setDelegate(std::weak_ptr<MyPickViewDelegate> delegate) { delegate_ = std::move(delegate); }
    ui::View& backdrop() { return *backdrop_; }
    ui::View& board() { return *board_; }
    ui::TimePicker& picker() { return *picker_; }
    ui::Button& cancelButton() { return *cancel_; }
    ui::Button& confirmButton() { return *confirm_; }

    // Takes the parent's bounds and slides the board up to the parent's bottom edge.
    void showInView(ui::View& parent);
    // Slides the board down and then removes the pop-up; the delegate is not told.
    void hide();
    // Reports the picker's time, "HH:mm" on the 24-hour clock, after starting to hide.
    void confirmAction();

    std::string describe() const override { return "MyPickView"; }

private:
    void initView();
    std::shared_ptr<ui::Button> makeButton(const std::string& title);
    double boardHeight() const;
    // Where the board stands once it has slid up: on the pop-up's bottom edge, its whole width.
    ui::Rect shownBoardFrame() const;
    // Places the backdrop over the whole pop-up, the board below its bottom edge and what the board holds.
    void place();

    std::shared_ptr<ui::View> backdrop_, board_;
    std::shared_ptr<ui::TimePicker> picker_;
    std::shared_ptr<ui::Button> cancel_, confirm_;
    std::weak_ptr<MyPickViewDelegate> delegate_;
};
