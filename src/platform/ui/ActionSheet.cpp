#include "platform/ui/ActionSheet.h"

#include "platform/ui/OverlayWindow.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, std::vector<std::string> titles, int cancelIndex, int destructiveIndex)
    : ButtonPanel(std::move(title), {}, std::move(titles)), cancelIndex_(cancelIndex),
      destructiveIndex_(destructiveIndex)
{
}

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::optional<std::string> cancelTitle,
                                               std::optional<std::string> destructiveTitle,
                                               std::vector<std::string> otherTitles)
{
    std::vector<std::string> titles;
    if (destructiveTitle) titles.push_back(*destructiveTitle);
    titles.insert(titles.end(), otherTitles.begin(), otherTitles.end());
    if (cancelTitle) titles.push_back(*cancelTitle);
    const int cancel = cancelTitle ? static_cast<int>(titles.size()) - 1 : -1;
    return std::shared_ptr<ActionSheet>(
        new ActionSheet(std::move(title), std::move(titles), cancel, destructiveTitle ? 0 : -1));
}

void ActionSheet::clicked(int index)
{
    if (auto d = delegate_.lock()) d->actionSheetClickedButton(*this, index);
    if (onClick) onClick(index);
}

void ActionSheet::didDismiss(int index)
{
    if (auto d = delegate_.lock()) d->actionSheetDidDismiss(*this, index);
}

void ActionSheet::layoutBox()
{
    constexpr double kRow = 44;
    const double width = bounds().width();
    double y = 0;
    if (!title().empty()) {
        titleLabel_->setFrame({0, 0, width, kRow});
        titleLabel_->setFont(Font::system(13));
        box_->addSubview(titleLabel_);
        y = kRow;
    }
    for (std::size_t i = 0; i < buttons().size(); ++i) {
        auto& b = buttons()[i];
        if (static_cast<int>(i) == cancelIndex_) y += 8;
        if (static_cast<int>(i) == destructiveIndex_) b->setTitleColor(Color::red());
        b->setFrame({0, y, width, kRow});
        box_->addSubview(b);
        y += kRow;
    }
    box_->layer().cornerRadius = 0;
    box_->setFrame({0, bounds().height() - y, width, y});
    addSubview(box_);
}

ActionSheet* ActionSheet::topSheet()
{
    const auto& views = OverlayWindow::shared().subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (auto* sheet = dynamic_cast<ActionSheet*>(it->get())) return sheet;
    return nullptr;
}

} // namespace ui
