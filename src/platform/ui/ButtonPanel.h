#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UserInfo.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The common part of alerts and action sheets: a shaded full-screen overlay with a box of labels and
// buttons, shown in the overlay window. A pressed button reports its index and closes the panel; the panel
// can also be closed in code. Subclasses lay out the box, bring it in on the clock and notify their
// delegates.
class ButtonPanel : public View {
public:
    ~ButtonPanel() override;

    std::any userData;

    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    std::string buttonTitle(int index) const;
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    Label& titleLabel() { return *titleLabel_; }
    Label& messageLabel() { return *messageLabel_; }
    View& box() { return *box_; }
    bool isVisible() const { return visible_; }
    // The button at `index` once shown, else nullptr.
    Button* button(int index) const;

    void show();
    // A user's press of button `index`: clicked, then closed.
    void pressButton(int index);
    // Closes the panel in code as if `index` had been chosen, without a click. It leaves the overlay at once;
    // when animated the host still paints it fading out for a moment.
    void dismissWithButtonIndex(int index, bool animated = true);

protected:
    ButtonPanel(std::string title, std::string message, std::vector<std::string> buttonTitles);
    // Builds the box for the current titles; called by show().
    virtual void layoutBox() = 0;
    // Called once the box is laid out, before the panel is first painted.
    virtual void willPresent() {}
    // Brings the laid-out box on screen on the clock; the shade fades in.
    virtual void animateIn();
    // Takes the box off screen on the clock after the panel has left the overlay; the shade fades out.
    virtual void animateOut();
    // A grey line one device pixel thick, added to the box.
    void addHairline(Rect frame);
    // A coordinate on the nearest whole device pixel.
    static double onPixel(double points);
    virtual void clicked(int) {}
    // Before the panel leaves the screen, and once it has faded out (at once when not animated), as on the
    // platform.
    virtual void willDismiss(int) {}
    virtual void didDismiss(int) {}
    std::vector<std::shared_ptr<Button>>& buttons() { return buttons_; }
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::shared_ptr<View> box_;

private:
    std::string title_, message_;
    std::vector<std::string> buttonTitles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool visible_ = false;
};

} // namespace ui
