/*
 * Shows a dark rounded panel with a spinner, texts or a custom view over a host until it is
 * hidden. show() attaches the HUD and records it in a file-wide list of weak pointers, which
 * visibleHUDs() reads back. The setters only ask for a new layout; layoutSubviews() then measures
 * the texts and places everything. A direct hide, a delayed one and the end of runSteps() meet in
 * finishHide(), which does its work once because hidden_ never returns to false.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/ui/Application.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
std::vector<std::weak_ptr<ProgressHUD>>& shown()
{
    // Weak entries, so being listed does not keep a HUD alive; readers lock each one and skip the
    // dead.
    static std::vector<std::weak_ptr<ProgressHUD>> list;
    return list;
}
} // namespace

ProgressHUD::ProgressHUD(Rect frame)
    : View(frame), panel_(make<View>()), spinner_(make<ActivityIndicatorView>()), label_(make<Label>()),
      details_(make<Label>())
{
    panel_->setBackgroundColor(Color::white(0, 0.8));
    panel_->layer().cornerRadius = 10;
    for (auto* l : {label_.get(), details_.get()}) {
        l->setTextColor(Color::whiteColor());
        l->setTextAlignment(TextAlignment::Center);
        l->setNumberOfLines(0);
    }
    label_->setFont(KitTypeSizes::hudLabel());
    details_->setFont(KitTypeSizes::hudDetails());
    panel_->addSubview(spinner_);
    panel_->addSubview(label_);
    panel_->addSubview(details_);
    addSubview(panel_);
    spinner_->startAnimating();
}

std::shared_ptr<ProgressHUD> ProgressHUD::show(View* host, Mode mode, Rect region)
{
    if (!host) host = Application::shared().topmostWindow();
    // With no host and no window there is nothing to cover, so callers must be ready for null.
    if (!host) return nullptr;
    auto hud = std::shared_ptr<ProgressHUD>(new ProgressHUD(region.isEmpty() ? host->bounds() : region));
    hud->setMode(mode);
    host->addSubview(hud);
    // Dead and hidden entries are dropped here, before the new one is appended, which keeps the
    // list short and in order of showing.
    std::erase_if(shown(), [](const auto& w) { return w.expired() || w.lock()->wasHidden(); });
    shown().push_back(hud);
    hud->layoutIfNeeded();
    return hud;
}

std::vector<ProgressHUD*> ProgressHUD::visibleHUDs(const View* host)
{
    std::vector<ProgressHUD*> list;
    // The superview test matters because a HUD can be taken off its host without hide(), which
    // leaves hidden_ false.
    for (const auto& w : shown())
        if (auto hud = w.lock(); hud && !hud->hidden_ && hud->superview() && (!host || hud->superview() == host))
            list.push_back(hud.get());
    return list;
}

void ProgressHUD::setMode(Mode mode)
{
    mode_ = mode;
    spinner_->setHidden(mode != Mode::Indeterminate);
    if (custom_) custom_->setHidden(mode != Mode::CustomView);
    setNeedsLayout();
}

void ProgressHUD::setLabelText(std::string text)
{
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsText(std::string text)
{
    details_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view)
{
    if (custom_) custom_->removeFromSuperview();
    custom_ = std::move(view);
    if (custom_) panel_->addSubview(custom_);
    // Applies the current mode to the new view: set during Indeterminate, it stays hidden until
    // the mode becomes CustomView.
    setMode(mode_);
}

void ProgressHUD::setOffset(double x, double y)
{
    offset_ = {x, y};
    setNeedsLayout();
}

void ProgressHUD::layoutSubviews()
{
    constexpr double kMargin = 20;
    const double maxWidth = KitTypeSizes::hudMaxTextWidth();
    const auto& m = FontMetrics::shared();
    double width = 0, height = 0;
    // Null in Text mode, and in CustomView mode before a view is set; the texts then start at the
    // top margin.
    View* top = mode_ == Mode::Indeterminate ? spinner_.get() : mode_ == Mode::CustomView ? custom_.get() : nullptr;
    if (top) {
        width = top->frame().width();
        height = top->frame().height();
    }
    const Size text = m.sizeOf(label_->text(), label_->font(), maxWidth, 0);
    const Size detail = m.sizeOf(details_->text(), details_->font(), maxWidth, 0);
    // The widest visible part sets the width: a 40-wide spinner over a 90-wide label gives 90, and
    // a 130-wide panel with both margins.
    width = std::max({width, label_->text().empty() ? 0 : text.width, details_->text().empty() ? 0 : detail.width});
    const double panelW = std::max(width + 2 * kMargin, minimumSize.width);
    double y = kMargin;
    if (top) {
        top->setFrame({(panelW - top->frame().width()) / 2, y, top->frame().width(), top->frame().height()});
        y += top->frame().height() + (label_->text().empty() ? 0 : 8);
    }
    label_->setFrame({kMargin, y, width, label_->text().empty() ? 0 : text.height});
    y += label_->frame().height();
    details_->setFrame({kMargin, y, width, details_->text().empty() ? 0 : detail.height});
    y += details_->frame().height() + kMargin;
    height = std::max(y, minimumSize.height);
    // Keep the panel inside the host when an offset pushes it past an edge.
    const double x = std::clamp((bounds().width() - panelW) / 2 + offset_.x, 0.0, std::max(0.0, bounds().width() - panelW));
    // In a 500-high HUD a 100-high panel starts at 200; an offset of -600 gives -400, which clamps
    // to 0, the top edge. The inner max keeps the upper bound from falling below 0 for a panel
    // taller than the HUD, as std::clamp requires.
    const double top0 = std::clamp((bounds().height() - height) / 2 + offset_.y, 0.0,
                                   std::max(0.0, bounds().height() - height));
    panel_->setFrame({x, top0, panelW, height});
}

void ProgressHUD::runSteps(std::vector<Step> steps)
{
    // Shared, so that the closures of all steps use one list instead of copying the remaining
    // actions.
    auto list = std::make_shared<std::vector<Step>>(std::move(steps));
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    mainclock::after(0, [self, list] { self->runStep(list, 0); });
}

void ProgressHUD::runStep(std::shared_ptr<std::vector<Step>> steps, std::size_t index)
{
    // hide() does not cancel a scheduled step, so a HUD hidden during a pause ends its sequence
    // here.
    if (hidden_) return;
    if (index >= steps->size()) return hide(true);
    const Step& step = (*steps)[index];
    if (step.action) step.action(*this);
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    mainclock::after(step.pauseAfter, [self, steps, index] { self->runStep(steps, index + 1); });
}

void ProgressHUD::hide(bool, double delay)
{
    if (hidden_) return;
    // The latest call wins: hide(true, 5) followed by hide(true, 1) hides after one second.
    mainclock::cancel(pendingHide_);
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    if (delay <= 0) return finishHide();
    pendingHide_ = mainclock::after(delay, [self] {
        self->pendingHide_ = 0;
        self->finishHide();
    });
}

void ProgressHUD::finishHide()
{
    if (hidden_) return;
    hidden_ = true;
    // Leaving the superview may release the last other owner; this reference keeps the object
    // alive through onHidden.
    auto keep = shared_from_this();
    spinner_->stopAnimating();
    removeFromSuperview();
    // Moved to a local first, so the callback may assign onHidden without destroying the function
    // being run.
    if (auto done = std::move(onHidden)) done();
}

} // namespace ui
