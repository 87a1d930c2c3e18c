#pragma once

#include "platform/ui/ButtonPanel.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertClickedButton(AlertView&, int) {}
    // Before the alert shows: its labels may be restyled.
    virtual void alertWillPresent(AlertView&) {}
    // Before the alert leaves the screen, and after it has faded out.
    virtual void alertWillDismiss(AlertView&, int) {}
    virtual void alertDidDismiss(AlertView&, int) {}
};

// A non-blocking alert: title, message, a cancel button at index 0 (when given) and the other buttons after
// it. Two buttons stand side by side, cancel on the left; more stand in a column with cancel at the bottom;
// cancel is bold; hairlines part the message from the buttons and the buttons from each other. The box fades
// and shrinks into place. It answers through its delegate or a completion block with the button index. An alert without buttons
// stays until dismissed in code. Alerts on screen are listed newest last.
class AlertView : public ButtonPanel {
public:
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           std::optional<std::string> cancelTitle = std::nullopt,
                                           std::vector<std::string> otherTitles = {});

    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Shows the alert; `completion` hears the index of the pressed button.
    void showWithCompletion(std::function<void(int index)> completion);
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }

    // A one-line text field inside the alert, asked for before show().
    void setHasTextField(bool has) { hasTextField_ = has; }
    bool hasTextField() const { return hasTextField_; }
    const std::string& fieldText() const { return field_->text(); }
    void setFieldText(std::string text) { field_->setText(std::move(text)); }
    Label& fieldView() { return *field_; }

    // A titleless, buttonless alert holding `message` that closes itself after `seconds` on the clock;
    // `closed` then runs with the alert, whose tag tells the screen what to do next.
    static std::shared_ptr<AlertView> showTimed(std::string message, double seconds, int tag,
                                                std::function<void(AlertView&)> closed = {});

    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static AlertView* topAlert();
    std::string describe() const override;

protected:
    void layoutBox() override;
    void willPresent() override;
    void animateIn() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    AlertView(std::string title, std::string message, std::vector<std::string> buttonTitles, bool hasCancel);
    double layoutLabels(double width);
    // The button indexes from the top (or the left) down.
    std::vector<int> displayOrder() const;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::function<void(int)> completion_;
    bool hasCancel_;
    bool hasTextField_ = false;
    std::shared_ptr<Label> field_;
};

} // namespace ui
