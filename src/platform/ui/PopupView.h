#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

// A panel over a 0.5 black shade. A tap on the shade outside the panel closes it; the panel's own touches
// stay with the panel. Opening fades the shade in; closing fades out and then removes the pop-up.
class PopupView : public View, public GestureRecognizerDelegate {
public:
    static constexpr double kAnimationDuration = 0.3;

    static std::shared_ptr<PopupView> make(std::shared_ptr<View> panel);

    View& panel() { return *panel_; }
    // Shows over `host` (the topmost window when null), centred unless the panel already has a place.
    void show(View* host = nullptr, bool animated = true);
    void dismiss(bool animated = true, std::function<void()> completion = {});
    bool closesOnOutsideTap = true;
    // Runs when a tap outside closes the pop-up.
    std::function<void()> onOutsideTap;

    bool gestureShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override;
    std::string describe() const override { return "PopupView"; }

private:
    explicit PopupView(std::shared_ptr<View> panel);
    std::shared_ptr<View> panel_;
    bool dismissing_ = false;
};

} // namespace ui
