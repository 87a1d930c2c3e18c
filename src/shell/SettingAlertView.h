#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class ViewController;
} // namespace ui

// A small white popup with a title, a content text, an action button and a close button, over a grey cover
// that catches taps. The settings screen shows its help text with it.
class SettingAlertView : public ui::View {
public:
    // Creates the popup, shows it on `screen` and gives it an empty click block for the caller to replace.
    static std::shared_ptr<SettingAlertView> showMessage(const std::string& title, const std::string& content,
                                                         const std::string& buttonTitle, ui::ViewController& screen);
    static std::shared_ptr<SettingAlertView> make(const std::string& title, const std::string& content,
                                                  const std::string& buttonTitle);

    // Places the popup over the topmost screen presented from `screen`, at the centre of its view.
    void show(ui::ViewController& screen);
    void ClickBtnEvent();
    void dismissAlert();

    std::function<void()> clickBlock;
    std::function<void()> dismissBlock;
    ui::Label& alertTitleLable() { return *title_; }
    ui::Label& alerContentLable() { return *content_; }
    ui::Button& ClickBtn() { return *button_; }
    ui::Button& closeButton() { return *close_; }
    ui::View* cover() const { return cover_.get(); }

    std::string describe() const override { return "SettingAlertView"; }

private:
    explicit SettingAlertView(ui::Rect frame);
    void build(const std::string& title, const std::string& content, const std::string& buttonTitle);

    std::shared_ptr<ui::Label> title_, content_;
    std::shared_ptr<ui::Button> button_, close_;
    std::shared_ptr<ui::View> cover_;
};
