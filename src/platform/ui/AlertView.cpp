#include "platform/ui/AlertView.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/OverlayWindow.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttonTitles, bool hasCancel)
    : ButtonPanel(std::move(title), std::move(message), std::move(buttonTitles)), hasCancel_(hasCancel),
      field_(ui::make<Label>())
{
    field_->setBackgroundColor(Color::whiteColor());
    field_->layer().borderWidth = 0.5;
    field_->layer().borderColor = Color::gray();
    field_->setFont(Font::system(14));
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
    if (auto done = std::move(completion_)) done(index);
}

void AlertView::didDismiss(int index)
{
    if (auto d = delegate_.lock()) d->alertDidDismiss(*this, index);
}

void AlertView::layoutBox()
{
    constexpr double kWidth = 270, kPad = 16, kButtonHeight = 44;
    const auto& m = FontMetrics::shared();
    double y = kPad;
    auto place = [&](Label& label) {
        if (label.text().empty()) return;
        const double h = m.sizeOf(label.text(), label.font(), kWidth - 2 * kPad).height;
        label.setFrame({kPad, y, kWidth - 2 * kPad, h});
        y += h + 6;
    };
    place(*titleLabel_);
    place(*messageLabel_);
    if (hasTextField_) {
        field_->setFrame({kPad, y, kWidth - 2 * kPad, 28});
        box_->addSubview(field_);
        y += 36;
    }
    y += kPad - 6;
    // Two buttons side by side, otherwise one per row.
    const bool pair = numberOfButtons() == 2;
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto& b = buttons()[static_cast<std::size_t>(i)];
        b->setFrame(pair ? Rect{i * kWidth / 2, y, kWidth / 2, kButtonHeight}
                         : Rect{0, y + i * kButtonHeight, kWidth, kButtonHeight});
        box_->addSubview(b);
    }
    const double height = y + (pair ? kButtonHeight : numberOfButtons() * kButtonHeight);
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    box_->setFrame({(bounds().width() - kWidth) / 2, (bounds().height() - height) / 2, kWidth, height});
    addSubview(box_);
}

std::shared_ptr<AlertView> AlertView::showTimed(std::string message, double seconds, int tag,
                                                std::function<void(AlertView&)> closed)
{
    auto alert = make({}, std::move(message));
    alert->setTag(tag);
    alert->show();
    mainclock::after(seconds, [alert, closed] {
        alert->dismissWithButtonIndex(0);
        if (closed) closed(*alert);
    });
    return alert;
}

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
    return alerts.empty() ? nullptr : alerts.back().get();
}

std::string AlertView::describe() const { return "AlertView \"" + title() + "\" \"" + message() + "\""; }

} // namespace ui
