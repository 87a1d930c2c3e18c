#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YCAlertView;

// Hears which button of a test alert was tapped (counted from 0), after the alert has closed.
class YCAlertViewDelegate {
public:
    virtual ~YCAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(YCAlertView&, int) {}
};

// The alert box of the timed tests: a full-screen view that dims what is behind it and shows a white box with
// a title, then a message (or, for the type "upload", a progress bar with its percentage), and its buttons,
// stacked for the type "finish" and side by side otherwise. The box is laid out once, at creation.
class YCAlertView : public ui::View {
public:
    static constexpr const char* kTypeUpload = "upload";
    static constexpr const char* kTypeFinish = "finish";

    // The box's width and its running height while it is laid out; each alert keeps its own.
    struct BoxLayout {
        double contentViewWidth = 0;
        double contentViewHeight = 0;
    };

    // An alert with only its black background (no box).
    YCAlertView();
    // No title or an empty one shows none; no message shows no body (and "upload" never shows its message);
    // no button titles give an alert without buttons.
    static std::shared_ptr<YCAlertView> initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                                      std::string type, std::weak_ptr<YCAlertViewDelegate> delegate,
                                                      std::vector<std::string> buttonTitles);

    // Shows the alert over the topmost view of the key window; nothing when the key window has no subview.
    void show();
    // Hides the box, fades the background and takes the alert off the screen.
    void hide();
    // The upload bar to `value` (0..1) and "正在上传中...N%" with value × 100 rounded up.
    void changeProgrssWithValue(double value);
    // A given colour or font for the button at `index`; nothing given leaves that attribute as it is.
    void setbuttonTitleColor(std::optional<ui::Color> color, std::optional<ui::Font> font, std::size_t index);
    void buttonWithPressed(int tag);

    // The percentage shown for an upload progress value.
    static long uploadPercent(double value);

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::string& type() const { return type_; }
    std::weak_ptr<YCAlertViewDelegate> delegate;
    ui::View* backgroundView() const { return backgroundView_.get(); }
    ui::View* contentView() const { return contentView_.get(); }
    ui::View* titleView() const { return titleView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::View* bodyView() const { return bodyView_.get(); }
    ui::Label* messageLabel() const { return messageLabel_.get(); }
    ui::ProgressView* progressView() const { return progressView_.get(); }
    ui::Label* progressLabel() const { return progressLabel_.get(); }
    const std::vector<std::string>& buttonTitleArray() const { return buttonTitleArray_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }
    const BoxLayout& boxLayout() const { return box_; }

private:
    void layoutBox();
    double layoutTitle();
    double layoutUploadBody(double top);
    double layoutMessageBody(double top);
    void layoutStackedButtons(double lineTop);
    void layoutSideBySideButtons(double lineTop);
    std::shared_ptr<ui::Button> makeButton(std::size_t index, ui::Rect frame, ui::Font font);
    void addLine(ui::Rect frame);
    ui::Size textSize(const std::optional<std::string>& text, const ui::Font& font) const;

    std::optional<std::string> title_, message_;
    std::string type_;
    BoxLayout box_;
    std::shared_ptr<ui::View> backgroundView_, contentView_, titleView_, bodyView_;
    std::shared_ptr<ui::Label> titleLabel_, messageLabel_, progressLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::vector<std::string> buttonTitleArray_;
    std::vector<std::shared_ptr<ui::Button>> buttonArray_;
};
