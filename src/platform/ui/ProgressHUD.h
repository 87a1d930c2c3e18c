#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

// A progress panel over a view: spinner and label, text only, or a custom view, centred with an offset.
// It covers its host view and takes its touches while shown; hide() may wait on the clock.
class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, Text, CustomView };

    // Shows a HUD over `host` (the topmost window when null), covering `region` of it (all of it when empty).
    static std::shared_ptr<ProgressHUD> show(View* host, Mode mode = Mode::Indeterminate, Rect region = {});
    // The HUDs shown over `host` (any host when null), oldest first.
    static std::vector<ProgressHUD*> visibleHUDs(const View* host = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    void setLabelText(std::string text);
    const std::string& labelText() const { return label_->text(); }
    void setDetailsText(std::string text);
    const std::string& detailsText() const { return details_->text(); }
    void setCustomView(std::shared_ptr<View> view);
    // Moves the panel from the centre, e.g. y −600 to pin it to the top edge.
    void setOffset(double x, double y);

    // Work in timed steps instead of a sleeping worker: each step's action runs on the main loop, then the HUD
    // waits the step's pause on the clock before the next; after the last pause the HUD hides.
    struct Step {
        std::function<void(ProgressHUD&)> action;
        double pauseAfter = 0;
    };
    void runSteps(std::vector<Step> steps);

    // The panel is at least this big.
    Size minimumSize;

    // Hides after `delay` seconds on the clock (at once when 0); onHidden runs after removal.
    void hide(bool animated, double delay = 0);
    bool wasHidden() const { return hidden_; }
    std::function<void()> onHidden;

    std::string describe() const override { return "ProgressHUD \"" + labelText() + "\""; }
    void layoutSubviews() override;

private:
    explicit ProgressHUD(Rect frame);
    void finishHide();
    void runStep(std::shared_ptr<std::vector<Step>> steps, std::size_t index);

    Mode mode_ = Mode::Indeterminate;
    std::shared_ptr<View> panel_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> label_, details_;
    std::shared_ptr<View> custom_;
    Point offset_;
    bool hidden_ = false;
    fnd::RunLoop::TaskId pendingHide_ = 0;
};

} // namespace ui
