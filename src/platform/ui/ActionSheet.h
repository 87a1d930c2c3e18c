#pragma once

#include "platform/ui/ButtonPanel.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButton(ActionSheet&, int) {}
    virtual void actionSheetDidDismiss(ActionSheet&, int) {}
};

// A sheet of choices sliding up from the bottom (and down again when closed): a small grey title, the destructive button first (index 0,
// when given, in the platform's red), the other buttons next, parted by hairlines, in one rounded group
// inset from the screen's edges, and the cancel button last, bold, in a rounded group of its own. On a
// tablet the sheet is as wide as on a phone and stands in the middle of the screen.
class ActionSheet : public ButtonPanel {
public:
    static std::shared_ptr<ActionSheet> make(std::string title, std::optional<std::string> cancelTitle,
                                             std::optional<std::string> destructiveTitle,
                                             std::vector<std::string> otherTitles);

    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    std::function<void(int index)> onClick;
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }

    static ActionSheet* topSheet();
    std::string describe() const override { return "ActionSheet \"" + title() + "\""; }

protected:
    void layoutBox() override;
    void animateIn() override;
    void animateOut() override;
    void clicked(int index) override;
    void didDismiss(int index) override;

private:
    ActionSheet(std::string title, std::vector<std::string> titles, int cancelIndex, int destructiveIndex);
    // A rounded white group behind the box's rows from `frame`.
    std::shared_ptr<View> addGroup(Rect frame);
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int cancelIndex_;
    int destructiveIndex_;
};

} // namespace ui
