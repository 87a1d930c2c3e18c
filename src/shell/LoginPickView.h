#pragma once

#include "platform/ui/View.h"
#include "shell/LoginPickViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class PickerView;
} // namespace ui

// The bottom sheet of the login screen's directory: a toolbar strip with "完成" above a one-column wheel.
// Shown over everything in the key window; only "完成" removes it.
class LoginPickView : public ui::View {
public:
    // The toolbar strip's height: taller on a tablet, where "完成" is set in its larger type.
    static double stripHeight();
    // The wheel's natural height.
    static constexpr double kPickerHeight = 216;
    // How far below the screen's bottom the sheet lies without a navigation container.
    static constexpr double kLoweredBy = 50;
    static constexpr const char* kDoneTitle = "完成";
    static constexpr double kHairline = 0.5;

    // initPickviewWithArray:isHaveNavControler: the rows and the placement flag (true: the sheet's bottom
    // on the screen's bottom; false: 50 points lower).
    LoginPickView(std::vector<std::string> listArray, bool isHaveNavControler);

    void setDelegate(std::weak_ptr<LoginPickViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Adds the sheet to the key window, above everything.
    void showWithPickView();
    // "完成": tells the delegate, then takes the sheet away.
    void doneClick();

    const std::vector<std::string>& listArray() const { return listArray_; }
    // The last row the wheel stopped on; nothing until it was turned.
    const std::optional<LoginPickViewDelegate::Choice>& dic() const { return dic_; }
    bool isHaveNavControler() const { return isHaveNavControler_; }
    double pickViewH() const { return pickViewH_; }
    ui::PickerView& pickView() { return *pickView_; }
    ui::View& toolbar() { return *toolbar_; }
    ui::Button& doneButton() { return *doneButton_; }

private:
    void setFrameWith(bool isHaveNavControler);
    void wheelStopped(int row);

    std::vector<std::string> listArray_;
    bool isHaveNavControler_;
    double pickViewH_ = kPickerHeight;
    std::optional<LoginPickViewDelegate::Choice> dic_;
    std::weak_ptr<LoginPickViewDelegate> delegate_;
    std::shared_ptr<ui::View> toolbar_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::PickerView> pickView_;
};
