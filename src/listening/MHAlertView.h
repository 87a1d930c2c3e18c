#pragma once

#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui

class MHAlertView;

// Keys of an alert box's content; any of them may be missing.
inline constexpr const char* NSAlertViewTitleName = "NSTitleName";
inline constexpr const char* NSAlertViewMessage = "NSMessage";
inline constexpr const char* NSAlertViewOtherMessage = "NSOtherMessage";
inline constexpr const char* NSAlertViewcancelName = "NScancelName";
inline constexpr const char* NSAlertViewconfirmName = "NSconfirmName";

class MHAlertViewDelegate {
public:
    virtual ~MHAlertViewDelegate() = default;
    // The pressed button's tag: 0 cancel, 1 confirm.
    virtual void alertViewDidClickButtonAtIndex(MHAlertView&, int) {}
};

// An alert box drawn by the application: a title (with a small picture when it reads "播放完毕"), a message, a
// second message below a line and up to two buttons, laid out from the content texts. Shown over the topmost
// window with a short fade; a button tells the delegate and closes the box.
class MHAlertView : public ui::View {
public:
    using Content = std::map<std::string, std::string>;
    static constexpr double kFadeSeconds = 0.5;

    static std::shared_ptr<MHAlertView> make(Content content, std::weak_ptr<MHAlertViewDelegate> delegate);

    const Content& contentDictionary() const { return content_; }
    void setContentDictionary(Content content);
    void setDelegate(std::weak_ptr<MHAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    ui::View& containerView() { return *container_; }
    ui::Label& titleLabel() { return *title_; }
    ui::Label& message() { return *message_; }
    ui::Label& otherMessage() { return *otherMessage_; }
    ui::Button& cancelBtn() { return *cancel_; }
    ui::Button& confirmBtn() { return *confirm_; }
    // The "playover" picture beside the title, or null.
    ui::View* playoverView() const { return playover_.get(); }

    void show();
    void dismiss();

    MHAlertView();

private:
    void press(ui::Button& button);
    // Places `label` with `text` fitted to `width`, centred, its top at `top`; gives its bottom.
    double place(ui::Label& label, const std::string& text, double width, double top);

    Content content_;
    std::weak_ptr<MHAlertViewDelegate> delegate_;
    std::shared_ptr<ui::View> container_;
    std::shared_ptr<ui::Label> title_, message_, otherMessage_;
    std::shared_ptr<ui::View> divider_;
    std::shared_ptr<ui::Button> cancel_, confirm_;
    std::shared_ptr<ui::View> playover_;
};
