#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class BarButtonItem;
class NavigationItem;

// The bar across the top of a navigation stack: the top controller's title (or title view) in the middle,
// its left button — or a back button, a chevron and the title of the controller below — and its right
// button, above a hairline along its bottom edge. It reads the items at each layout; a change of the shown
// item asks for one. During an animated push or pop the old title fades out and moves aside while the new
// one fades in from the other side.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr const char* kDefaultBackTitle = "返回";
    // Room left of the back button's title for its chevron.
    static constexpr double kBackChevronRoom = 16;

    struct Items {
        NavigationItem* top = nullptr;
        const NavigationItem* previous = nullptr; // the item below the top; none at the root
    };

    explicit NavigationBar(Rect frame = {});

    // Where the items come from, and what a tap on the back button does.
    void setSource(std::function<Items()> items, std::function<void()> back);

    Label& titleLabel() { return *title_; }
    // The button on the left (the left item or the back button) and on the right; hidden when unused.
    Button& leftButton() { return *left_; }
    const Button& leftButton() const { return *left_; }
    Button& rightButton() { return *right_; }
    bool showsBackButton() const { return showsBack_; }
    // The hairline along the bottom edge.
    View& hairline() { return *hairline_; }
    // The title that fades out during a push or pop; nullptr between transitions.
    Label* leavingTitle() const { return leavingTitle_.get(); }

    // A push (forward) or pop of the stack the bar shows: call before the animation block, which calls
    // moveTitles(), then endTitleTransition() when it ends.
    void beginTitleTransition(bool forward);
    void moveTitles();
    void endTitleTransition();

    void layoutSubviews() override;
    std::string describe() const override;

private:
    // Places the button for the item (hidden without one) and gives its width.
    double place(Button& button, const BarButtonItem* item, bool onLeft, double chevronRoom);

    std::function<Items()> items_;
    std::function<void()> back_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Button> left_;
    std::shared_ptr<Button> right_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<View> hairline_;
    std::shared_ptr<Label> leavingTitle_;
    double leavingShift_ = 0;
    std::weak_ptr<BarButtonItem> leftItem_;
    std::weak_ptr<BarButtonItem> rightItem_;
    bool showsBack_ = false;
};

} // namespace ui
