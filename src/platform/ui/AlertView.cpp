/*
 * Shows a message box with buttons and reports what becomes of it. Button indices are fixed in
 * make(), with cancel as 0 when there is one, while displayOrder() decides separately where each
 * stands, so callbacks do not depend on the layout. layoutBox() stacks the labels, then the
 * buttons, and centres the box. Events go to a weakly held delegate, and a click also to the
 * completion.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/OverlayWindow.h"
#include "platform/ui/ViewAnimator.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttonTitles, bool hasCancel)
    : ButtonPanel(std::move(title), std::move(message), std::move(buttonTitles)), hasCancel_(hasCancel),
      field_(ui::make<Label>())
{
    // The field is made for every alert, but layoutLabels() puts it in the box only when a text
    // field is wanted.
    field_->setBackgroundColor(Color::whiteColor());
    field_->layer().borderWidth = 0.5;
    field_->layer().borderColor = Color::gray();
    field_->setFont(KitTypeSizes::alertField());
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::optional<std::string> cancelTitle, std::vector<std::string> others)
{
    std::vector<std::string> titles;
    if (cancelTitle) titles.push_back(*cancelTitle);
    titles.insert(titles.end(), others.begin(), others.end());
    return std::shared_ptr<AlertView>(
        new AlertView(std::move(title), std::move(message), std::move(titles), cancelTitle.has_value()));
}

void AlertView::showWithCompletion(std::function<void(int)> completion)
{
    completion_ = std::move(completion);
    show();
}

void AlertView::willPresent()
{
    if (auto d = delegate_.lock()) d->alertWillPresent(*this);
}

void AlertView::clicked(int index)
{
    if (auto d = delegate_.lock()) d->alertClickedButton(*this, index);
    // Moved to a local before the call, so a callback that sets a new completion does not
    // overwrite the function that is running.
    if (auto done = std::move(completion_)) done(index);
}

void AlertView::willDismiss(int index)
{
    if (auto d = delegate_.lock()) d->alertWillDismiss(*this, index);
}

void AlertView::didDismiss(int index)
{
    if (auto d = delegate_.lock()) d->alertDidDismiss(*this, index);
}

namespace {
constexpr double kPad = 16;
}

double AlertView::layoutLabels(double width)
{
    const auto& m = FontMetrics::shared();
    double y = kPad;
    auto place = [&](Label& label) {
        // An empty label takes no height and no gap.
        if (label.text().empty()) return;
        const double h = m.sizeOf(label.text(), label.font(), width - 2 * kPad).height;
        label.setFrame({kPad, y, width - 2 * kPad, h});
        y += h + 6;
    };
    place(*titleLabel_);
    place(*messageLabel_);
    if (hasTextField_) {
        field_->setFrame({kPad, y, width - 2 * kPad, KitTypeSizes::pick(28, 40)});
        box_->addSubview(field_);
        y += KitTypeSizes::pick(36, 48);
    }
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    // Swaps the 6-point gap under the last label for full padding: a lone title 20 high leaves y
    // at 42 and returns 52, which is 16 + 20 + 16.
    return y + kPad - 6;
}

// Gives button indices from top to bottom. With cancel and two others the order is 1, 2, 0, so
// cancel stands last yet still reports index 0. Two buttons keep 0, 1, which puts cancel on the
// left.
std::vector<int> AlertView::displayOrder() const
{
    std::vector<int> order;
    const bool cancelLast = hasCancel_ && numberOfButtons() > 2;
    for (int i = cancelLast ? 1 : 0; i < numberOfButtons(); ++i) order.push_back(i);
    if (cancelLast) order.push_back(0);
    return order;
}

void AlertView::layoutBox()
{
    const double hairline = 1 / Device::current().scale();
    const double width = KitTypeSizes::alertWidth(), buttonHeight = KitTypeSizes::alertButtonHeight();
    const double top = layoutLabels(width);
    const bool pair = numberOfButtons() == 2;
    const auto order = displayOrder();
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        auto& b = buttons()[static_cast<std::size_t>(i)];
        // Two buttons share one row: at a width of 270 they start at x 0 and 135. Any other number
        // is stacked at full width, one row each.
        const double x = pair ? k * width / 2 : 0, y = pair ? top : top + k * buttonHeight;
        b->setFrame(pair ? Rect{x, y, width / 2, buttonHeight} : Rect{0, y, width, buttonHeight});
        // `i` is the button's own index, not its place `k`, so cancel stays bold wherever it
        // stands; a lone button is not bold.
        const bool bold = i == cancelButtonIndex() && numberOfButtons() > 1;
        b->titleLabel().setFont(KitTypeSizes::alertButton(bold));
        box_->addSubview(b);
        // The first button draws the line under the text across the whole box; the second of a
        // pair then draws the upright one between them, and stacked ones a line above themselves.
        if (k == 0) addHairline({0, top, width, hairline});
        else if (pair) addHairline({x, top, hairline, buttonHeight});
        else addHairline({0, y, width, hairline});
    }
    // A pair adds one row of height, a stack one per button, and no buttons none, so the box then
    // ends with its text.
    const double height = top + (pair ? buttonHeight : numberOfButtons() * buttonHeight);
    box_->setFrame({onPixel((bounds().width() - width) / 2), onPixel((bounds().height() - height) / 2), width,
                    onPixel(height)});
    addSubview(box_);
}

void AlertView::animateIn()
{
    ButtonPanel::animateIn();
    // Set before the animation begins, so the box starts invisible and a fifth too large, then
    // fades in while shrinking to its real size.
    box_->setAlpha(0);
    box_->setTransform(AffineTransform::scale(1.2, 1.2));
    ViewAnimator::shared().animate(0.25, [this] {
        box_->setAlpha(1);
        box_->setTransform(AffineTransform::identity());
    });
}

std::shared_ptr<AlertView> AlertView::showTimed(std::string message, double seconds, int tag,
                                                std::function<void(AlertView&)> closed)
{
    auto alert = make({}, std::move(message));
    alert->setTag(tag);
    alert->show();
    // The timer's callback holds the alert, so it still exists when the time is up. `closed` runs
    // then even if the alert was dismissed earlier, and it does not wait for didDismiss().
    mainclock::after(seconds, [alert, closed] {
        alert->dismissWithButtonIndex(0);
        if (closed) closed(*alert);
    });
    return alert;
}

// Alerts come in subview order, back to front, which is why topAlert() takes the last.
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    std::vector<std::shared_ptr<AlertView>> alerts;
    for (const auto& v : OverlayWindow::shared().subviews())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(v)) alerts.push_back(alert);
    return alerts;
}

AlertView* AlertView::topAlert()
{
    auto alerts = visibleAlerts();
    // The local list gives up its hold on return, so the plain pointer is good only while the
    // overlay or another owner keeps the alert.
    return alerts.empty() ? nullptr : alerts.back().get();
}

std::string AlertView::describe() const { return "AlertView \"" + title() + "\" \"" + message() + "\""; }

} // namespace ui
